find_package(Threads REQUIRED)
find_package(Boost 1.70 REQUIRED CONFIG)

find_path(LIBUSB_INCLUDE_DIR libusb.h PATH_SUFFIXES libusb-1.0 REQUIRED)
find_library(LIBUSB_LIBRARY usb-1.0 REQUIRED)

# The virtual instrument defines libusb's calls itself, so it takes the header alone.
add_library(libusb::headers INTERFACE IMPORTED)
target_include_directories(libusb::headers INTERFACE ${LIBUSB_INCLUDE_DIR})

add_library(libusb::libusb INTERFACE IMPORTED)
target_link_libraries(libusb::libusb INTERFACE libusb::headers ${LIBUSB_LIBRARY})
