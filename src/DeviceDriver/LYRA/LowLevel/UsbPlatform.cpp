#include "DeviceDriver/LYRA/LowLevel/UsbPlatform.h"

#include <libusb.h>

#include <memory>
#include <utility>
#include <vector>

namespace Corvana::DeviceDriver::LYRA::LowLevel {

namespace {

// The bridge answers within 16 ms, and a scan fills the largest read in less than half a second.
constexpr unsigned int kTransferTimeoutMs = 1000;

}  // namespace

/// An open handle, the claim of its interface, and the platforms that use them.
struct UsbPlatform::Connection {
    /// Bus number and device address: no two attached devices share them.
    using Place = std::pair<std::uint8_t, std::uint8_t>;

    Connection(std::shared_ptr<libusb_context> openedIn, libusb_device_handle* opened,
               Place placeOnBus)
        : context(std::move(openedIn)), handle(opened), place(placeOnBus) {}
    ~Connection() {
        if (claimed) Release();
        libusb_close(handle);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Release() {
        claimed = false;
        return libusb_release_interface(handle, interfaceNumber) == LIBUSB_SUCCESS;
    }

    /// Whether the handle still reaches its device, which a device plugged in anew may have
    /// replaced at the same address. The system answers that without a transfer.
    bool Reaches() const {
        return libusb_kernel_driver_active(handle, interfaceNumber) != LIBUSB_ERROR_NO_DEVICE;
    }

    /// The claimed connection to the device at this place, if one is held and still reaches it.
    static std::shared_ptr<Connection> Held(Place place) {
        std::erase_if(Claimed(), [](const auto& known) { return known.expired(); });
        for (const std::weak_ptr<Connection>& known : Claimed()) {
            if (auto held = known.lock(); held->place == place && held->Reaches()) return held;
        }
        return nullptr;
    }

    static std::vector<std::weak_ptr<Connection>>& Claimed() {
        static std::vector<std::weak_ptr<Connection>> claimed;
        return claimed;
    }

    const std::shared_ptr<libusb_context> context;  ///< Outlives the handle, which belongs to it.
    libusb_device_handle* const handle;
    const Place place;
    int interfaceNumber = 0;
    bool claimed = false;
};

UsbPlatform::~UsbPlatform() {
    connection.reset();
    if (bus != nullptr) libusb_free_device_list(bus, 1);
}

bool UsbPlatform::Start() {
    libusb_context* started = nullptr;
    if (libusb_init(&started) != LIBUSB_SUCCESS) return false;
    context.reset(started, &libusb_exit);
    return true;
}

bool UsbPlatform::FindDevices(std::uint16_t vendorId, std::uint16_t productId) {
    libusb_device** list = nullptr;
    const auto count = libusb_get_device_list(context.get(), &list);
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
    libusb_device* device = devices.at(index);
    const Connection::Place place{libusb_get_bus_number(device), libusb_get_device_address(device)};
    connection = Connection::Held(place);
    if (connection) return true;

    libusb_device_handle* opened = nullptr;
    if (libusb_open(device, &opened) != LIBUSB_SUCCESS) return false;
    connection = std::make_shared<Connection>(context, opened, place);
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
    if (connection->claimed) return true;
    // Not every system can detach drivers; where it matters, the claim fails.
    libusb_set_auto_detach_kernel_driver(connection->handle, 1);
    connection->interfaceNumber = interfaceNumber.value();
    if (libusb_claim_interface(connection->handle, connection->interfaceNumber) != LIBUSB_SUCCESS) {
        return false;
    }
    connection->claimed = true;
    Connection::Claimed().push_back(connection);
    return true;
}

bool UsbPlatform::ReleaseInterface() {
    const std::shared_ptr<Connection> released = std::exchange(connection, nullptr);
    if (!released || !released->claimed) return false;
    return released.use_count() > 1 || released->Release();
}

std::optional<int> UsbPlatform::Control(const UsbRequest& request, unsigned char* data) {
    const int moved =
        libusb_control_transfer(connection->handle, request.type, request.request, request.value,
                                request.index, data, request.length, kTransferTimeoutMs);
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
    return endpoint && libusb_clear_halt(connection->handle, *endpoint) == LIBUSB_SUCCESS;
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
    const int result = libusb_bulk_transfer(connection->handle, *endpoint, data, length, &moved,
                                            kTransferTimeoutMs);
    if (result != LIBUSB_SUCCESS) return std::nullopt;
    return moved;
}

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
