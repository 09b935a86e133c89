/*
 * Plays the device's end of a USB connection, with faults that can be set to strike at a chosen
 * transfer. Control and bulk transfers both start in `BeginTransfer`, which fires the faults now
 * due, counts the transfer and decides whether it goes on. What gets through is answered from the
 * descriptors here or handed to the bridge. A failed transfer or a lost read happens once, while
 * silence, a hang or an unplugged cable lasts until `LiftFaults`.
 */
#include "virtual/UsbPort.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "virtual/Bridge.h"

namespace Virtual {
namespace {

constexpr int kToHost = 0x80;
constexpr int kVendorRequest = 0x40;
constexpr int kGetDescriptor = 6;
constexpr std::uint8_t kVendorSpecific = 0xFF;
constexpr std::uint8_t kBulk = 2;

// The values are those of the USB standard and count up from 1, so the order matters.
enum DescriptorType : std::uint8_t { kDevice = 1, kConfiguration, kString, kInterface, kEndpoint };
// The same numbers stand in the descriptors and select the text in `Descriptor`.
enum StringIndex : std::uint8_t { kLanguages, kManufacturer, kProduct, kSerialNumber };

constexpr std::uint8_t Low(int value) {
    return static_cast<std::uint8_t>(value);
}

constexpr std::uint8_t High(int value) {
    return static_cast<std::uint8_t>(value >> 8);
}

Bytes StringDescriptor(const std::string& text) {
    // The first byte is the length in bytes, with two per letter: four letters give 10. It is a
    // single byte, so a text can have at most 126 letters.
    Bytes descriptor{static_cast<std::uint8_t>(2 + 2 * text.size()), kString};
    for (const char letter : text) {
        descriptor.push_back(Low(letter));
        descriptor.push_back(0);
    }
    return descriptor;
}

}  // namespace

// Setup, defects and bridge are kept by reference and must outlive the port.
UsbPort::UsbPort(const Setup& setup, const Defects& defects, Bridge& bridge)
    : host{.kernelDriver = setup.kernelDriver},
      m_setup(setup),
      m_defects(defects),
      m_bridge(bridge) {}

// clang-format off
Bytes UsbPort::DeviceDescriptor() const {
    // The leading 18 is the descriptor's own length and has to match the bytes listed. Two-byte
    // values go low byte first.
    return {18, kDevice, 0x00, 0x02, 0, 0, 0, 8,
            Low(VELA_USB_VENDOR_ID), High(VELA_USB_VENDOR_ID),
            Low(VELA_USB_PRODUCT_ID), High(VELA_USB_PRODUCT_ID),
            0x00, 0x04, kManufacturer, kProduct, kSerialNumber, 1};
}

Bytes UsbPort::ConfigurationDescriptor() const {
    // 32 is the total of the four descriptors, 9 + 9 + 7 + 7, and has to change with them.
    return {9, kConfiguration, 32, 0, 1, 1, 0, 0x80, 45,
            9, kInterface, 0, 0, 2, kVendorSpecific, kVendorSpecific, kVendorSpecific, kProduct,
            7, kEndpoint, m_setup.endpointIn, kBulk, Bridge::kPacketSize, 0, 0,
            7, kEndpoint, m_setup.endpointOut, kBulk, Bridge::kPacketSize, 0, 0};
}
// clang-format on

Bytes UsbPort::Descriptor(int type, int index) const {
    if (type == kDevice) return DeviceDescriptor();
    if (type == kConfiguration) return ConfigurationDescriptor();
    if (type != kString) return {};
    switch (index) {
        case kLanguages:
            return {4, kString, 0x09, 0x04};
        case kManufacturer:
            return StringDescriptor("Corvana");
        case kProduct:
            return StringDescriptor("LYRA");
        case kSerialNumber:
            return StringDescriptor(std::to_string(m_setup.serialNumber));
    }
    return {};
}

UsbPort::Result UsbPort::Control(const ControlRequest& request, std::span<std::uint8_t> data,
                                 Time timeout) {
    if (const Status status = BeginTransfer(timeout); status != Status::kDone) return {status};

    // Dropping the direction bit lets 0x40 and 0xC0 both count as vendor requests.
    if ((request.requestType & ~kToHost) == kVendorRequest) {
        controlRequests.push_back(request);
        if (request.requestType & kToHost) {
            std::ranges::fill(data, 0);
        } else {
            m_bridge.Control(request);
        }
        return {Status::kDone, data.size()};
    }

    const bool wantsDescriptor =
        request.requestType == kToHost && request.request == kGetDescriptor;
    // The high byte of the value is the descriptor's type and the low byte its index: 0x0302 asks
    // for string 2, the product. An unknown one comes back empty and stalls.
    const Bytes reply = Descriptor(High(request.value), Low(request.value));
    if (!wantsDescriptor || reply.empty()) return {Status::kStalled};
    // A host may ask for less than the whole, such as the first 9 bytes of the configuration to
    // learn its total length.
    const std::size_t length = std::min(reply.size(), data.size());
    std::copy_n(reply.begin(), length, data.begin());
    return {Status::kDone, length};
}

UsbPort::Result UsbPort::Bulk(std::uint8_t endpoint, std::span<std::uint8_t> data, Time timeout) {
    const Status status = BeginTransfer(timeout);
    // A failed read still reads from the bridge, but the caller is told of no bytes. A failed
    // write never reaches the bridge.
    if (status == Status::kFailed && endpoint == m_setup.endpointIn) m_bridge.Read(data);
    if (status != Status::kDone) return {status};

    if (endpoint == m_setup.endpointIn) return Read(data);
    if (endpoint != m_setup.endpointOut) return {Status::kFailed};
    m_bridge.Write(data);
    return {Status::kDone, data.size()};
}

UsbPort::Result UsbPort::Read(std::span<std::uint8_t> buffer) {
    const std::size_t length = m_bridge.Read(buffer);
    // `m_loseNext` is used up only by a read that carries more than the status bytes, so idle
    // polls leave it pending. The caller then sees a read with nothing but status.
    const bool lost =
        length > Bridge::kStatusSize && (m_silent || std::exchange(m_loseNext, false));
    return {Status::kDone, lost ? Bridge::kStatusSize : length};
}

UsbPort::Status UsbPort::BeginTransfer(Time timeout) {
    // Faults strike before the count goes up: one armed with 3 at count 10 lets transfers through
    // at 10, 11 and 12 and strikes the next.
    StrikeDueFaults();
    ++m_transfers;
    if (!m_pluggedIn) return Status::kNoDevice;
    if (m_hanging) {
        // A time-out of zero means waiting without limit, which simulated time cannot do, so the
        // program stops here.
        if (timeout == Time::zero()) {
            std::fputs("A transfer without a time-out would hang for ever.\n", stderr);
            std::abort();
        }
        Clock::Advance(timeout);
        return Status::kTimedOut;
    }
    // Reading the flag also clears it. It stays pending while the device is unplugged or hanging,
    // as those return earlier.
    return std::exchange(m_failNext, false) ? Status::kFailed : Status::kDone;
}

void UsbPort::Arm(BusFault fault, std::uint64_t afterTransfers) {
    if (afterTransfers == 0) return Strike(fault);
    m_armed.push_back({fault, m_transfers + afterTransfers});
}

void UsbPort::StrikeDueFaults() {
    for (const ArmedFault& armed : m_armed) {
        // The count passes through each value once, so equality fires a fault once even though it
        // stays in the list until `LiftFaults`.
        if (armed.transfer == m_transfers) Strike(armed.fault);
    }
}

void UsbPort::Strike(BusFault fault) {
    m_failNext |= fault == BusFault::kFailedTransfer;
    m_loseNext |= fault == BusFault::kLostRead;
    m_silent |= fault == BusFault::kSilence;
    m_hanging |= fault == BusFault::kHang;
    if (fault != BusFault::kUnplug) return;

    // The bridge lives on the bus's power, the rest of the instrument on its own.
    m_bridge.PowerOff();
    m_pluggedIn = false;
    // The old claim ends with the old connection, and the kernel driver is back as it was at the
    // start. `openHandles` is left alone.
    ++m_connection;
    host.claimant = nullptr;
    host.kernelDriver = m_setup.kernelDriver;
}

void UsbPort::LiftFaults() {
    // This has to look at the flags before they are cleared below.
    if (m_silent || !m_pluggedIn) m_bridge.Purge();
    m_armed.clear();
    m_pluggedIn = true;
    m_failNext = m_loseNext = m_silent = m_hanging = false;
}

}  // namespace Virtual
