#pragma once

#include <string>
#include <vector>

#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::DeviceDriver::LYRA::LowLevel {

/// The instrument as a USB device. Every failure is an OSException. Pipes are numbered from 1 in
/// the order in which the device's first interface lists its endpoints.
class Usb {
public:
    /// A new, closed object of the platform's implementation.
    static Corvana::Utilities::Tools::SmartPointer<Usb> CreateInstance();

    virtual ~Usb() = default;

    /// Counts the attached instruments without opening any.
    virtual void GetNumberOfDevices(short& count) = 0;
    virtual std::vector<std::string> GetDevicePathNames() = 0;

    virtual void Open(const std::string& serialNumber) = 0;
    /// Opens the instrument with this index, 0 to 127. Does nothing when already open.
    virtual void Open(short index) = 0;
    /// Leaves the object closed even when it fails.
    virtual void Close() = 0;

    /// One vendor control request; direction 0 is from host to device.
    virtual void DeviceIo(short request, unsigned long value, unsigned long index, char direction,
                          char* buffer, short length) = 0;
    /// One bulk transfer. The length holds the capacity before, and the bytes received after.
    virtual void Read(short pipe, unsigned char* buffer, long* length) = 0;
    /// One bulk transfer of all the bytes.
    virtual void Write(short pipe, const unsigned char* buffer, long length) = 0;
    /// Brings a stalled pipe back into service.
    virtual void Abort(short pipe) = 0;

    /// Writes the serial number as terminated 7-bit text into a buffer of at least 256 bytes.
    virtual void GetSerialNumber(char* buffer) = 0;
};

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
