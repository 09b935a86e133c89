// libusb's synchronous calls, on the virtual bus. Contexts, lists, descriptors and handles are
// allocated as libusb's are, so that a sanitizer finds those that a host leaks or uses too long.
// Every call that does more than read a field accounts its time to the instrument.

#include <libusb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>

#include "virtual/Bus.h"
#include "virtual/EntryTime.h"

using Virtual::UsbPort;

struct libusb_context {};

struct libusb_device {
    /// Null for the root hub, which is listed first and cannot be opened.
    std::shared_ptr<UsbPort> port;
    // The port's connection number when the device was listed. A device object stands for that one
    // connection, not for whatever is plugged into the port later.
    int connection = 0;
    std::uint8_t address = 1;
    // The first reference belongs to the list's receiver; each open handle adds one.
    int references = 1;

    bool IsPresent() const { return port && port->Connection() == connection; }
};

struct libusb_device_handle {
    libusb_device* device;
    // Consulted only when an interface is claimed or released.
    bool detachesKernelDriver = false;

    // The state belongs to the port, so handles opened through different device objects of one
    // port see each other's claims and the same kernel driver.
    UsbPort::HostState& Host() const { return device->port->host; }
    bool HasClaimed() const { return Host().claimant == this; }
};

namespace {

// Holds the whole tree of descriptors in one allocation. The pointers inside lead to its own
// members, so a copy would still point into the original.
struct Configuration : libusb_config_descriptor {
    libusb_interface onlyInterface;
    libusb_interface_descriptor setting;
    std::array<libusb_endpoint_descriptor, 2> endpoints;
};

/// libusb's descriptor records begin with the wire's fields, in the wire's order and widths.
template <typename Record>
std::span<const std::uint8_t> Unpack(std::span<const std::uint8_t> wire, Record& record) {
    // A descriptor's first byte is its own length. It must fit both the record and the remaining
    // bytes; the span returned begins at the next descriptor.
    std::memcpy(&record, wire.data(), wire[0]);
    return wire.subspan(wire[0]);
}

// For calls that concern no particular device: one port that fails is enough.
bool Fails(const char* call) {
    return std::ranges::any_of(Virtual::Bus::Ports(),
                               [&](const auto& port) { return port->Fails(call); });
}

/// What every call on a handle checks first.
int Check(const libusb_device_handle* handle, const char* call, int interface = 0) {
    // The order decides which error a host sees: a device that is gone comes before an injected
    // failure, and that before a wrong interface number. Interface 0 is the only one.
    if (!handle->device->IsPresent()) return LIBUSB_ERROR_NO_DEVICE;
    if (handle->device->port->Fails(call)) return LIBUSB_ERROR_IO;
    return interface == 0 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int CheckClaimed(const libusb_device_handle* handle, const char* call, int interface = 0) {
    if (const int error = Check(handle, call, interface)) return error;
    return handle->HasClaimed() ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int ErrorOf(UsbPort::Status status) {
    switch (status) {
        case UsbPort::Status::kDone:
            return LIBUSB_SUCCESS;
        case UsbPort::Status::kNoDevice:
            return LIBUSB_ERROR_NO_DEVICE;
        case UsbPort::Status::kTimedOut:
            return LIBUSB_ERROR_TIMEOUT;
        case UsbPort::Status::kStalled:
            return LIBUSB_ERROR_PIPE;
        default:
            return LIBUSB_ERROR_IO;
    }
}

// `call` is the name of the public function, so that a failure can be set for each of the two
// callers separately. Presence is not checked: a device unplugged since it was listed still gets
// past this point.
int Describe(const libusb_device* device, const char* call, libusb_config_descriptor** result) {
    if (!device->port || device->port->Fails(call)) return LIBUSB_ERROR_IO;
    const auto wire = device->port->ConfigurationDescriptor();
    auto* configuration = new Configuration{};
    auto rest = Unpack<libusb_config_descriptor>(wire, *configuration);
    rest = Unpack(rest, configuration->setting);
    // Relies on the wire holding the configuration, one interface setting and two endpoints, in
    // this order with nothing between them.
    for (auto& endpoint : configuration->endpoints) {
        rest = Unpack(rest, endpoint);
        // Words are little-endian on the wire, but libusb hands them out in the host's byte order.
        endpoint.wMaxPacketSize = libusb_le16_to_cpu(endpoint.wMaxPacketSize);
    }
    configuration->wTotalLength = libusb_le16_to_cpu(configuration->wTotalLength);
    configuration->setting.endpoint = configuration->endpoints.data();
    configuration->onlyInterface = {&configuration->setting, 1};
    configuration->interface = &configuration->onlyInterface;
    *result = configuration;
    return LIBUSB_SUCCESS;
}

}  // namespace

int libusb_init(libusb_context** context) {
    const Virtual::EntryTime::Scope accounted;
    if (Fails(__func__)) return LIBUSB_ERROR_OTHER;
    // A null pointer asks for libusb's default context, for which nothing is allocated here.
    if (context) *context = new libusb_context;
    return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context* context) {
    const Virtual::EntryTime::Scope accounted;
    delete context;
}

const char* libusb_error_name(int error) {
    static constexpr std::array kNames{"LIBUSB_SUCCESS",
                                       "LIBUSB_ERROR_IO",
                                       "LIBUSB_ERROR_INVALID_PARAM",
                                       "LIBUSB_ERROR_ACCESS",
                                       "LIBUSB_ERROR_NO_DEVICE",
                                       "LIBUSB_ERROR_NOT_FOUND",
                                       "LIBUSB_ERROR_BUSY",
                                       "LIBUSB_ERROR_TIMEOUT",
                                       "LIBUSB_ERROR_OVERFLOW",
                                       "LIBUSB_ERROR_PIPE",
                                       "LIBUSB_ERROR_INTERRUPTED",
                                       "LIBUSB_ERROR_NO_MEM",
                                       "LIBUSB_ERROR_NOT_SUPPORTED"};
    // The names stand in the order of the codes, so -4 finds entry 4, "LIBUSB_ERROR_NO_DEVICE".
    // Positive numbers and those below -12 get the fallback.
    return error <= 0 && error > -std::ssize(kNames) ? kNames[-error] : "LIBUSB_ERROR_OTHER";
}

const char* libusb_strerror(int error) {
    return libusb_error_name(error);
}

ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
    const Virtual::EntryTime::Scope accounted;
    if (Fails(__func__)) return LIBUSB_ERROR_NO_MEM;
    const auto& ports = Virtual::Bus::Ports();
    // Two more than the ports, for the root hub and the closing null. The parentheses zero the
    // array, so the list ends properly even if some ports are empty.
    auto* devices = new libusb_device*[ports.size() + 2]();
    std::uint8_t count = 0;
    devices[count++] = new libusb_device;
    for (const auto& port : ports) {
        if (!port->IsPluggedIn()) continue;
        // The count has already moved on when it becomes the address: the hub keeps 1 and the
        // first device gets 2. Sharing the port keeps it alive as long as the device object.
        auto* device = devices[count++] = new libusb_device{port, port->Connection()};
        device->address = count;
    }
    *list = devices;
    // Counts the root hub but not the closing null.
    return count;
}

void libusb_free_device_list(libusb_device** list, int unrefDevices) {
    const Virtual::EntryTime::Scope accounted;
    // Without `unrefDevices` only the array goes, and the host still owes one unref for each
    // device.
    for (libusb_device** device = list; unrefDevices && list && *device; ++device) {
        libusb_unref_device(*device);
    }
    delete[] list;
}

libusb_device* libusb_ref_device(libusb_device* device) {
    ++device->references;
    return device;
}

void libusb_unref_device(libusb_device* device) {
    // An open handle has its own reference, so a device outlives the list it came from.
    if (device && --device->references == 0) delete device;
}

std::uint8_t libusb_get_bus_number(libusb_device*) {
    return 1;
}

std::uint8_t libusb_get_device_address(libusb_device* device) {
    return device->address;
}

int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) {
    const Virtual::EntryTime::Scope accounted;
    *descriptor = {};
    // The root hub has no port to ask; all but its class stays zero.
    if (!device->port) {
        descriptor->bDeviceClass = LIBUSB_CLASS_HUB;
        return LIBUSB_SUCCESS;
    }
    if (device->port->Fails(__func__)) return LIBUSB_ERROR_IO;
    Unpack(device->port->DeviceDescriptor(), *descriptor);
    for (auto* word : {&descriptor->bcdUSB, &descriptor->idVendor, &descriptor->idProduct,
                       &descriptor->bcdDevice}) {
        *word = libusb_le16_to_cpu(*word);
    }
    return LIBUSB_SUCCESS;
}

int libusb_get_active_config_descriptor(libusb_device* device, libusb_config_descriptor** result) {
    const Virtual::EntryTime::Scope accounted;
    return Describe(device, __func__, result);
}

int libusb_get_config_descriptor(libusb_device* device, std::uint8_t index,
                                 libusb_config_descriptor** result) {
    const Virtual::EntryTime::Scope accounted;
    // Index 0 is the sole configuration, though its value is 1 in the calls that get and set it.
    return index == 0 ? Describe(device, __func__, result) : LIBUSB_ERROR_NOT_FOUND;
}

void libusb_free_config_descriptor(libusb_config_descriptor* configuration) {
    const Virtual::EntryTime::Scope accounted;
    // The cast restores the type that `Describe` allocated, so the interface, setting and
    // endpoints go with it. The pointer must come from there.
    delete static_cast<Configuration*>(configuration);
}

int libusb_open(libusb_device* device, libusb_device_handle** handle) {
    const Virtual::EntryTime::Scope accounted;
    // The root hub ends here, before its null port is used. Unlike in `Check`, an injected failure
    // comes before absence.
    if (!device->port || device->port->Fails(__func__)) return LIBUSB_ERROR_ACCESS;
    if (!device->IsPresent()) return LIBUSB_ERROR_NO_DEVICE;
    *handle = new libusb_device_handle{libusb_ref_device(device)};
    ++device->port->host.openHandles;
    return LIBUSB_SUCCESS;
}

// Closing ends a claim, but gives nothing back to the kernel.
void libusb_close(libusb_device_handle* handle) {
    const Virtual::EntryTime::Scope accounted;
    if (!handle) return;
    // A claim held by another handle stays untouched.
    if (handle->HasClaimed()) handle->Host().claimant = nullptr;
    // Must precede the unref, which may delete the device through which `Host` reaches the port.
    --handle->Host().openHandles;
    libusb_unref_device(handle->device);
    delete handle;
}

libusb_device* libusb_get_device(libusb_device_handle* handle) {
    return handle->device;
}

int libusb_get_configuration(libusb_device_handle* handle, int* configuration) {
    const Virtual::EntryTime::Scope accounted;
    *configuration = 1;
    // The configuration has been written by now, so the host finds 1 there even when this returns
    // an error.
    return Check(handle, __func__);
}

int libusb_set_configuration(libusb_device_handle* handle, int configuration) {
    const Virtual::EntryTime::Scope accounted;
    if (const int error = Check(handle, __func__)) return error;
    // Even the handle's own claim makes the device busy.
    if (handle->Host().claimant || handle->Host().kernelDriver) return LIBUSB_ERROR_BUSY;
    return configuration == 1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_kernel_driver_active(libusb_device_handle* handle, int interface) {
    const Virtual::EntryTime::Scope accounted;
    if (const int error = Check(handle, __func__, interface)) return error;
    // 1 or 0 for the driver; errors are negative.
    return handle->Host().kernelDriver;
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int interface) {
    const Virtual::EntryTime::Scope accounted;
    if (const int error = Check(handle, __func__, interface)) return error;
    if (!handle->Host().kernelDriver) return LIBUSB_ERROR_NOT_FOUND;
    handle->Host().kernelDriver = false;
    return LIBUSB_SUCCESS;
}

int libusb_attach_kernel_driver(libusb_device_handle* handle, int interface) {
    const Virtual::EntryTime::Scope accounted;
    if (const int error = Check(handle, __func__, interface)) return error;
    if (handle->Host().claimant || handle->Host().kernelDriver) return LIBUSB_ERROR_BUSY;
    // The driver comes back only for a device that the kernel knows; for others the state stays
    // false and the call reports LIBUSB_ERROR_NOT_FOUND.
    handle->Host().kernelDriver = handle->device->port->IsKnownToKernel();
    return handle->Host().kernelDriver ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable) {
    handle->detachesKernelDriver = enable != 0;
    return LIBUSB_SUCCESS;
}

int libusb_claim_interface(libusb_device_handle* handle, int interface) {
    const Virtual::EntryTime::Scope accounted;
    if (const int error = Check(handle, __func__, interface)) return error;
    UsbPort::HostState& host = handle->Host();
    // Claiming again through the same handle succeeds.
    if (host.claimant && !handle->HasClaimed()) return LIBUSB_ERROR_BUSY;
    // Without automatic detaching, the host has to detach the driver itself before it claims.
    if (host.kernelDriver && !handle->detachesKernelDriver) return LIBUSB_ERROR_BUSY;
    host.kernelDriver = false;
    host.claimant = handle;
    return LIBUSB_SUCCESS;
}

int libusb_release_interface(libusb_device_handle* handle, int interface) {
    const Virtual::EntryTime::Scope accounted;
    if (const int error = CheckClaimed(handle, __func__, interface)) return error;
    // Has to come before attaching, which answers LIBUSB_ERROR_BUSY while there is a claimant.
    handle->Host().claimant = nullptr;
    // The result is dropped: the release has succeeded even if no driver can be attached.
    if (handle->detachesKernelDriver) libusb_attach_kernel_driver(handle, interface);
    return LIBUSB_SUCCESS;
}

int libusb_set_interface_alt_setting(libusb_device_handle* handle, int interface, int setting) {
    const Virtual::EntryTime::Scope accounted;
    if (const int error = CheckClaimed(handle, __func__, interface)) return error;
    return setting == 0 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_clear_halt(libusb_device_handle* handle, unsigned char) {
    const Virtual::EntryTime::Scope accounted;
    return CheckClaimed(handle, __func__);
}

int libusb_reset_device(libusb_device_handle* handle) {
    const Virtual::EntryTime::Scope accounted;
    return Check(handle, __func__);
}

int libusb_control_transfer(libusb_device_handle* handle, std::uint8_t requestType,
                            std::uint8_t request, std::uint16_t value, std::uint16_t index,
                            unsigned char* data, std::uint16_t length, unsigned timeoutMs) {
    const Virtual::EntryTime::Scope accounted;
    // Control transfers need no claimed interface, unlike bulk transfers.
    if (const int error = Check(handle, __func__)) return error;
    const auto result = handle->device->port->Control(
        {requestType, request, value, index}, {data, length}, std::chrono::milliseconds(timeoutMs));
    const int error = ErrorOf(result.status);
    // Success is reported as the number of bytes moved, so 0 is a valid result and not an error.
    return error ? error : static_cast<int>(result.length);
}

int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                         int length, int* transferred, unsigned timeoutMs) {
    const Virtual::EntryTime::Scope accounted;
    // Cleared first, so that the early returns below report no bytes.
    if (transferred) *transferred = 0;
    // A negative length would become a huge size in the cast below.
    if (length < 0) return LIBUSB_ERROR_INVALID_PARAM;
    if (const int error = CheckClaimed(handle, __func__)) return error;
    const auto result = handle->device->port->Bulk(
        endpoint, {data, static_cast<std::size_t>(length)}, std::chrono::milliseconds(timeoutMs));
    // Set whatever the status, so a host also learns how much was moved before a timeout.
    if (transferred) *transferred = static_cast<int>(result.length);
    return ErrorOf(result.status);
}

int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, std::uint8_t index,
                                       unsigned char* text, int capacity) {
    const Virtual::EntryTime::Scope accounted;
    constexpr std::uint16_t kEnglish = 0x0409;
    // String 0 is the table of languages, not a text, and the closing zero needs at least one
    // byte.
    if (index == 0 || capacity < 1) return LIBUSB_ERROR_INVALID_PARAM;
    std::array<unsigned char, 255> wire;
    // An inline function of libusb's header that calls `libusb_control_transfer`, so presence and
    // injected failures are checked there, under that name.
    const int length = libusb_get_string_descriptor(handle, index, kEnglish, wire.data(), 255);
    if (length < 0) return length;
    // Two bytes of header precede two bytes per letter: 14 bytes hold 14 / 2 - 1 = 6 letters. With
    // a capacity of 4, three of them fit before the closing zero.
    const int letters = std::min(length / 2 - 1, capacity - 1);
    for (int i = 0; i < letters; ++i) {
        // Takes the low byte of each UTF-16 unit: letter 1 comes from byte 4.
        text[i] = wire[2 + 2 * i];
    }
    text[letters] = 0;
    return letters;
}
