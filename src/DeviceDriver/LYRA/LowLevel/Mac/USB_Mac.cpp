/*
 * Opens a USB device on the Mac, moves data through control requests and pipes, and reads the
 * device's serial number. The interface pointer holds the open state: Open fills it once the
 * device is found and claimed, Close empties it, and the transfers reach it through OpenInterface,
 * which throws while it is empty. Counting devices uses a temporary platform object and leaves an
 * open device alone. The descriptor helpers report a failed transfer as -1, which GetSerialNumber
 * turns into an exception.
 */
#include "DeviceDriver/LYRA/LowLevel/Mac/USB_Mac.h"

#include <array>
#include <utility>

#include "DeviceDriver/LYRA/LowLevel/Convert.h"
#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::DeviceDriver::LYRA::LowLevel {

using Corvana::Utilities::Exceptions::OSException;
using Corvana::Utilities::Tools::SmartPointer;

namespace {

constexpr std::uint16_t kVendorId = VELA_USB_VENDOR_ID;
constexpr std::uint16_t kProductId = VELA_USB_PRODUCT_ID;

// From this index on, the search only counts.
constexpr short kCountOnly = 128;

// Bit 7 of these request types gives the direction, set for device to host; 0x40 marks a vendor
// request.
constexpr std::uint8_t kVendorOut = 0x40;
constexpr std::uint8_t kVendorIn = 0xC0;
constexpr std::uint8_t kStandardIn = 0x80;
constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kDeviceDescriptor = 1;
constexpr std::uint8_t kStringDescriptor = 3;
constexpr std::uint16_t kEnglishUs = 0x0409;
constexpr int kDeviceDescriptorBytes = 18;
constexpr int kSerialNumberIndexByte = 16;
constexpr int kDescriptorHeadBytes = 2;

}  // namespace

SmartPointer<Usb> Usb::CreateInstance() {
    return SmartPointer<Usb>(new UsbMac);
}

void UsbMac::GetNumberOfDevices(short& count) {
    UsbPlatform platform;
    // An index at the count-only limit makes the search return before it opens a device.
    count = static_cast<short>(FindUsbDevice(platform, kCountOnly, kProductId));
}

std::vector<std::string> UsbMac::GetDevicePathNames() {
    throw OSException("GetDevicePathNames not yet implemented", VELA_HERE);
}

void UsbMac::Open(const std::string& /*serialNumber*/) {
    throw OSException("Open with serialNumber not yet implemented", VELA_HERE);
}

void UsbMac::Open(short index) {
    // A second call keeps the interface already held, even for another index; switching devices
    // takes a Close first.
    if (interface) return;

    // Built in a local pointer and moved over only after the claim, so a failed attempt leaves the
    // object closed.
    auto platform = std::make_unique<UsbPlatform>();
    FindUsbDevice(*platform, index, kProductId);
    // For an ordinary index FindUsbDevice has already thrown by now. From 128 on it just counts,
    // and this test catches that case.
    if (!platform->HasInterface()) throw OSException("Unable to find device", VELA_HERE);
    if (!platform->ClaimInterface()) throw OSException("Unable to open interface", VELA_HERE);
    interface = std::move(platform);
}

// Leads the platform up to the interface of the device with this index, or returns the count.
int UsbMac::FindUsbDevice(UsbPlatform& platform, short index, long productId) {
    if (!platform.Start()) throw OSException("Couldn't create a master IOKit Port", VELA_HERE);
    if (!platform.FindDevices(kVendorId, static_cast<std::uint16_t>(productId))) {
        throw OSException("Can't create a USB Service iterator", VELA_HERE);
    }
    // Has to stand before the range check, which would reject such an index unless that many
    // devices were attached.
    if (index >= kCountOnly) return platform.DeviceCount();

    if (index < 0 || index >= platform.DeviceCount()) {
        throw OSException("No device found", VELA_HERE);
    }
    if (!platform.OpenDevice(index)) {
        throw OSException("Couldn't create a device interface", VELA_HERE);
    }
    if (!platform.ReadConfiguration(index)) {
        throw OSException("Unable to get interface iterator", VELA_HERE);
    }
    if (!platform.HasInterface()) throw OSException("Unable to get interface service", VELA_HERE);
    return 0;
}

void UsbMac::Close() {
    // Closing twice does nothing, nor does a call that arrives while a release is still running.
    if (closing != 0 || !interface) return;

    closing = 1;
    // The result is kept until the state is cleared, so even a failed release leaves the object
    // closed and ready for another Open.
    const bool released = interface->ReleaseInterface();
    interface.reset();
    closing = 0;
    if (!released) throw OSException("Unable to close interface", VELA_HERE);
}

UsbPlatform& UsbMac::OpenInterface() const {
    if (!interface) throw OSException("Device not open", VELA_HERE);
    return *interface;
}

void UsbMac::DeviceIo(short request, unsigned long value, unsigned long index, char direction,
                      char* buffer, short length) {
    UsbPlatform& platform = OpenInterface();
    // The setup fields are narrow: the request keeps its low 8 bits, the others their low 16, so a
    // value of 0x12345 goes out as 0x2345. A direction of 0 sends the buffer, other directions
    // fill it.
    const UsbRequest setup{direction == 0 ? kVendorOut : kVendorIn,
                           static_cast<std::uint8_t>(request), static_cast<std::uint16_t>(value),
                           static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(length)};
    // The length is tested first, so a negative one, already wrapped in setup, does not reach the
    // device.
    if (length < 0 || !platform.Control(setup, reinterpret_cast<unsigned char*>(buffer))) {
        throw OSException("Device IO failed", VELA_HERE);
    }
}

// On entry length is the buffer's capacity, on return the number of bytes received; it keeps its
// value when the read fails.
void UsbMac::Read(short pipe, unsigned char* buffer, long* length) {
    const auto received = OpenInterface().ReadPipe(static_cast<std::uint8_t>(pipe), buffer,
                                                   static_cast<int>(*length));
    if (!received) throw OSException("Device read failed", VELA_HERE);
    *length = *received;
}

void UsbMac::Write(short pipe, const unsigned char* buffer, long length) {
    const auto sent = OpenInterface().WritePipe(static_cast<std::uint8_t>(pipe), buffer,
                                                static_cast<int>(length));
    // A failed transfer leaves sent empty, which compares unequal to a number, so this one test
    // covers failures and short writes.
    if (sent != length) throw OSException("Device write failed", VELA_HERE);
}

// Transfers are synchronous, so none is ever pending; clearing the stall also resets the pipe.
void UsbMac::Abort(short pipe) {
    if (!OpenInterface().ClearPipeStall(static_cast<std::uint8_t>(pipe))) {
        throw OSException("Device abort failed", VELA_HERE);
    }
}

// The caller's buffer must hold 256 bytes: a descriptor's length fits in one byte, so up to 255
// arrive, and a terminator follows.
void UsbMac::GetSerialNumber(char* buffer) try {
    std::array<std::uint8_t, kDeviceDescriptorBytes> device{};
    if (GetDescriptor(kDeviceDescriptor, 0, 0, device.data(), kDeviceDescriptorBytes) !=
        kDeviceDescriptorBytes) {
        throw OSException("Device IO failed", VELA_HERE);
    }
    // String 0 is the list of languages.
    const std::uint8_t index = device[kSerialNumberIndexByte];
    if (index == 0) throw OSException("Device has no serial number", VELA_HERE);

    const int length = GetStringDescriptor(index, buffer);
    if (length < 0) throw OSException("Device IO failed", VELA_HERE);
    buffer[length] = '\0';
    ConvertDeviceDescription(buffer, static_cast<std::uint16_t>(length));
}
VELA_CATCH_CHAIN

// The bytes received, or -1.
int UsbMac::GetDescriptor(std::uint8_t type, std::uint8_t index, std::uint16_t language,
                          void* buffer, std::uint16_t length) const try {
    // The descriptor type goes into the high byte of the value and the index into the low one:
    // string 3 is asked for as 0x0303.
    const UsbRequest setup{kStandardIn, kGetDescriptor,
                           static_cast<std::uint16_t>(type << 8 | index), language, length};
    return OpenInterface().Control(setup, static_cast<unsigned char*>(buffer)).value_or(-1);
}
VELA_CATCH_CHAIN

// The descriptor's length, or -1 unless all of it arrived.
int UsbMac::GetStringDescriptor(std::uint8_t index, char* buffer) const try {
    std::array<std::uint8_t, kDescriptorHeadBytes> head{};
    // The first request fetches the head just for its length byte, so that the second can ask for
    // exactly that many bytes.
    if (GetDescriptor(kStringDescriptor, index, kEnglishUs, head.data(), head.size()) < 1) {
        return -1;
    }
    const std::uint8_t length = head[0];
    if (length == 0) return 0;
    return GetDescriptor(kStringDescriptor, index, kEnglishUs, buffer, length) == length ? length
                                                                                         : -1;
}
VELA_CATCH_CHAIN

// From little-endian UTF-16 behind the head to 7-bit text with \uXXXX escapes, in place.
void UsbMac::ConvertDeviceDescription(char* buffer, std::uint16_t length) try {
    if (length <= kDescriptorHeadBytes) return;

    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    std::string text;
    // A lone last byte is left out. The bytes are read as unsigned so that values from 0x80 up do
    // not turn negative in the shift.
    for (int i = kDescriptorHeadBytes; i + 1 < length; i += 2) {
        const int unit = bytes[i] | bytes[i + 1] << 8;
        if (unit < 0x80) {
            text += static_cast<char>(unit);
        } else {
            text += "\\u" + CConvert().Get4ByteHexStr(unit);
        }
    }
    // Two bytes become one character or an escape of six, so the text can outgrow its source. A
    // 22-byte descriptor of ten characters has room for two escapes (20 characters) but not for
    // three (25). Equal sizes are refused too, which leaves a byte for the terminator.
    if (text.size() >= length) throw OSException("Serial number text too long", VELA_HERE);
    buffer[text.copy(buffer, text.size())] = '\0';
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
