#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace Corvana::DeviceDriver::LYRA::LowLevel {

/// The SETUP packet of a control transfer.
struct UsbRequest {
    std::uint8_t type = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;
};

/// The way from the bus to the first interface of one device, on libusb's synchronous calls.
///
/// Take the steps in the order of their declaration; each is false when it failed. The destructor
/// undoes those that were taken. No transfer waits longer than a second.
///
/// An interface can be claimed only once, so the platforms of this process that open the same
/// device share its handle and claim: the last of them to let go gives the interface back. A
/// handle whose device has gone is not shared. For one thread at a time.
class UsbPlatform {
public:
    UsbPlatform() = default;
    ~UsbPlatform();
    UsbPlatform(const UsbPlatform&) = delete;
    UsbPlatform& operator=(const UsbPlatform&) = delete;

    bool Start();
    /// Opens nothing.
    bool FindDevices(std::uint16_t vendorId, std::uint16_t productId);
    int DeviceCount() const { return static_cast<int>(devices.size()); }
    /// Joins the handle of another platform that holds the device, if there is one.
    bool OpenDevice(int index);
    /// Learns the first interface, if there is one, and its endpoints.
    bool ReadConfiguration(int index);
    bool HasInterface() const { return interfaceNumber.has_value(); }
    /// Takes the interface from a kernel driver that holds it, unless a sharer already has.
    bool ClaimInterface();
    /// Lets go of the interface and the handle; the last sharer gives the interface back to the
    /// kernel driver.
    bool ReleaseInterface();

    /// Transfers give the number of bytes moved, or nothing when they failed or timed out.
    std::optional<int> Control(const UsbRequest& request, unsigned char* data);
    std::optional<int> ReadPipe(std::uint8_t pipe, unsigned char* buffer, int capacity);
    std::optional<int> WritePipe(std::uint8_t pipe, const unsigned char* data, int length);
    bool ClearPipeStall(std::uint8_t pipe);

private:
    struct Connection;

    std::optional<std::uint8_t> Endpoint(std::uint8_t pipe) const;
    std::optional<int> Bulk(std::uint8_t pipe, int direction, unsigned char* data, int length);

    std::shared_ptr<libusb_context> context;  ///< Also kept by the connections opened in it.
    libusb_device** bus = nullptr;
    std::vector<libusb_device*> devices;  ///< Those of the bus that match.
    std::shared_ptr<Connection> connection;
    std::optional<int> interfaceNumber;
    std::vector<std::uint8_t> endpoints;
};

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
