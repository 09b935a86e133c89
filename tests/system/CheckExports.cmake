# cmake -DLIBRARY=... -DHEADER=... -DNM=... -DREADELF=... -P CheckExports.cmake

file(READ ${HEADER} header)
string(REGEX MATCHALL "VELA_[A-Za-z]+\\(" declared "${header}")
list(TRANSFORM declared REPLACE "\\(" "")
list(SORT declared)
list(LENGTH declared count)

execute_process(COMMAND ${NM} --dynamic --defined-only ${LIBRARY}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^ \n]+\n" exported "${symbols}")
list(TRANSFORM exported STRIP)
list(SORT exported)

if(NOT count EQUAL 18 OR NOT exported STREQUAL declared)
    message(FATAL_ERROR "The header declares\n  ${declared}\nand the library exports\n  ${exported}")
endif()

execute_process(COMMAND ${READELF} --dynamic ${LIBRARY}
    OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
foreach(entry "SONAME[^\n]*\\[libNimbo_Vela\\.so\\.1\\]" "NEEDED[^\n]*\\[libusb-1\\.0\\.so")
    if(NOT dynamic MATCHES "${entry}")
        message(FATAL_ERROR "No entry matches ${entry} in\n${dynamic}")
    endif()
endforeach()
