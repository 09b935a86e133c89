# Installs the build into a new prefix and builds examples/read_chart.c against that install alone,
# once through the CMake package and once through pkg-config, then reads the demo chart with both.
# cmake -DBUILD=... -DSOURCE=... -DWORK=... -DLIBDIR=... -DCC=... -DGENERATOR=... -DPRELOAD=...
#       -P InstallTest.cmake

function(run)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        message(FATAL_ERROR "${ARGV}\nfailed with ${failed}:\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

foreach(file include/Nimbo_Vela/Nimbo_Vela.h ${LIBDIR}/libNimbo_Vela.so.1
        ${LIBDIR}/pkgconfig/Nimbo_Vela.pc ${LIBDIR}/cmake/Nimbo_Vela/Nimbo_VelaConfig.cmake
        ${LIBDIR}/cmake/Nimbo_Vela/Nimbo_VelaConfigVersion.cmake lib/udev/rules.d/70-nimbo-vela.rules)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "The install lacks ${file}")
    endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
if(installed MATCHES "virtual|test|gtest")
    message(FATAL_ERROR "The install holds more than the product:\n${installed}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE}/examples -B ${WORK}/cmake -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK}/cmake)

set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
# Every path is written from the prefix, which is where the file was installed.
foreach(variable prefix libdir includedir)
    run(pkg-config --variable=${variable} Nimbo_Vela)
    string(STRIP "${output}" path)
    file(REAL_PATH "${path}" path)
    set(${variable}_found ${path})
endforeach()
file(REAL_PATH ${prefix} real_prefix)
if(NOT prefix_found STREQUAL real_prefix OR NOT libdir_found STREQUAL "${real_prefix}/${LIBDIR}"
   OR NOT includedir_found STREQUAL "${real_prefix}/include")
    message(FATAL_ERROR "The pkg-config file's paths miss the prefix ${real_prefix}: "
                        "${prefix_found}, ${libdir_found}, ${includedir_found}")
endif()
run(pkg-config --cflags --libs Nimbo_Vela)
separate_arguments(flags UNIX_COMMAND "${output}")
run(${CC} -std=c99 -Wall -Wextra -Werror ${SOURCE}/examples/read_chart.c ${flags} -lm
    -Wl,-rpath,${prefix}/${LIBDIR} -o ${WORK}/read_chart_pkgconfig)

foreach(program ${WORK}/cmake/read_chart ${WORK}/read_chart_pkgconfig)
    run(${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD} ${program})
    if(NOT output MATCHES "Measured 12 of 12 rows\\..*\nrow column +L\\*")
        message(FATAL_ERROR "${program} read no chart:\n${output}")
    endif()
    run(ldd ${program})
    if(NOT output MATCHES "libNimbo_Vela\\.so\\.1 => ${prefix}/")
        message(FATAL_ERROR "${program} does not use the installed library:\n${output}")
    endif()
endforeach()
