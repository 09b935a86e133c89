#include "DeviceDriver/LYRA/LowLevel/UsbPlatform.h"

#include <libusb.h>

#include <memory>

namespace Corvana::DeviceDriver::LYRA::LowLevel {

namespace {

// The bridge answers within 16 ms, and a scan fills the largest read in less than half a second.
constexpr unsigned int kTransferTimeoutMs = 1000;

}  // namespace

UsbPlatform::~UsbPlatform() {
    if (claimed) ReleaseInterface();
    if (handle != nullptr) libusb_close(handle);
    if (bus != nullptr) libusb_free_device_list(bus, 1);
    if (started) libusb_exit(context);
}

bool UsbPlatform::Start() {
    started = libusb_init(&context) == LIBUSB_SUCCESS;
    return started;
}

bool UsbPlatform::FindDevices(std::uint16_t vendorId, std::uint16_t productId) {
    libusb_device** list = nullptr;
    const auto count = libusb_get_device_list(context, &list);
    if (count < 0) return false;

    bus = list;
    for (int i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(bus[i], &descriptor) == LIBUSB_SUCCESS &&
            descriptor.idVendor == vendorId && descriptor.idProduct == productId) {
            devices.push_back(bus[i]);
        }
    }
    return true;
}

bool UsbPlatform::OpenDevice(int index) {
    libusb_device_handle* opened = nullptr;
    if (libusb_open(devices.at(index), &opened) != LIBUSB_SUCCESS) return false;
    handle = opened;
    return true;
}

bool UsbPlatform::ReadConfiguration(int index) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(devices.at(index), &config) != LIBUSB_SUCCESS) {
        return false;
    }
    const std::unique_ptr<libusb_config_descriptor, decltype(&libusb_free_config_descriptor)> owner(
        config, &libusb_free_config_descriptor);

    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& first = config->interface[0].altsetting[0];
        interfaceNumber = first.bInterfaceNumber;
        for (int i = 0; i < first.bNumEndpoints; ++i) {
            endpoints.push_back(first.endpoint[i].bEndpointAddress);
        }
    }
    return true;
}

bool UsbPlatform::ClaimInterface() {
    // Not every system can detach drivers; where it matters, the claim fails.
    libusb_set_auto_detach_kernel_driver(handle, 1);
    claimed = libusb_claim_interface(handle, interfaceNumber.value()) == LIBUSB_SUCCESS;
    return claimed;
}

bool UsbPlatform::ReleaseInterface() {
    claimed = false;
    return interfaceNumber && libusb_release_interface(handle, *interfaceNumber) == LIBUSB_SUCCESS;
}

std::optional<int> UsbPlatform::Control(const UsbRequest& request, unsigned char* data) {
    const int moved =
        libusb_control_transfer(handle, request.type, request.request, request.value, request.index,
                                data, request.length, kTransferTimeoutMs);
    if (moved < 0) return std::nullopt;
    return moved;
}

std::optional<int> UsbPlatform::ReadPipe(std::uint8_t pipe, unsigned char* buffer, int capacity) {
    return Bulk(pipe, LIBUSB_ENDPOINT_IN, buffer, capacity);
}

std::optional<int> UsbPlatform::WritePipe(std::uint8_t pipe, const unsigned char* data,
                                          int length) {
    return Bulk(pipe, LIBUSB_ENDPOINT_OUT, const_cast<unsigned char*>(data), length);
}

bool UsbPlatform::ClearPipeStall(std::uint8_t pipe) {
    const auto endpoint = Endpoint(pipe);
    return endpoint && libusb_clear_halt(handle, *endpoint) == LIBUSB_SUCCESS;
}

std::optional<std::uint8_t> UsbPlatform::Endpoint(std::uint8_t pipe) const {
    if (pipe < 1 || pipe > endpoints.size()) return std::nullopt;
    return endpoints[pipe - 1];
}

std::optional<int> UsbPlatform::Bulk(std::uint8_t pipe, int direction, unsigned char* data,
                                     int length) {
    // libusb takes the direction from the endpoint, and would send a buffer meant for reading.
    const auto endpoint = Endpoint(pipe);
    if (!endpoint || (*endpoint & LIBUSB_ENDPOINT_DIR_MASK) != direction || length < 0) {
        return std::nullopt;
    }
    int moved = 0;
    const int result =
        libusb_bulk_transfer(handle, *endpoint, data, length, &moved, kTransferTimeoutMs);
    if (result != LIBUSB_SUCCESS) return std::nullopt;
    return moved;
}

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
