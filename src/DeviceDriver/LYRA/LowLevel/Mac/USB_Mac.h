#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DeviceDriver/LYRA/LowLevel/USB.h"
#include "DeviceDriver/LYRA/LowLevel/UsbPlatform.h"

namespace Corvana::DeviceDriver::LYRA::LowLevel {

/// Usb on every system that UsbPlatform runs on.
class UsbMac : public Usb {
public:
    void GetNumberOfDevices(short& count) override;
    /// Not available: always fails.
    std::vector<std::string> GetDevicePathNames() override;
    /// Not available: always fails.
    void Open(const std::string& serialNumber) override;
    void Open(short index) override;
    void Close() override;
    void DeviceIo(short request, unsigned long value, unsigned long index, char direction,
                  char* buffer, short length) override;
    void Read(short pipe, unsigned char* buffer, long* length) override;
    void Write(short pipe, const unsigned char* buffer, long length) override;
    void Abort(short pipe) override;
    void GetSerialNumber(char* buffer) override;

private:
    static int FindUsbDevice(UsbPlatform& platform, short index, long productId);
    UsbPlatform& OpenInterface() const;
    int GetDescriptor(std::uint8_t type, std::uint8_t index, std::uint16_t language, void* buffer,
                      std::uint16_t length) const;
    int GetStringDescriptor(std::uint8_t index, char* buffer) const;
    static void ConvertDeviceDescription(char* buffer, std::uint16_t length);

    static inline int closing = 0;           ///< 1 while any object's Close runs.
    std::unique_ptr<UsbPlatform> interface;  ///< Null while closed.
};

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
