/*
 * Plays the USB serial chip between the host and the firmware. Before each request it lets the
 * firmware run up to the present, so that effects fall at the right moment. Written bytes reach
 * the firmware only while the line settings fit, and its output comes back cut into packets with
 * status bytes.
 */
#include "virtual/Bridge.h"

#include <algorithm>

namespace Virtual {
namespace {

enum Request { kReset = 0, kModemControl = 1, kBaudRate = 3, kDataFormat = 4 };

// 3 MHz / (2 + 3/8)
constexpr int kBaudDivisor = 2;
constexpr int kBaudFraction = 1;
// 8 data bits, no parity, 2 stop bits
constexpr int kFormat = 0x1008;
constexpr int kDtrOn = 0x0001;
// A request without this bit leaves DTR alone: 0x0101 turns it on, 0x0100 turns it off, and 0x0001
// does nothing.
constexpr int kDtrChanges = 0x0100;

constexpr std::uint8_t kModemStatus = 0x31;
constexpr std::uint8_t kLineStatus = 0x60;

}  // namespace

void Bridge::Control(const ControlRequest& request) {
    m_firmware.RunUntil(Clock::Now());
    switch (request.request) {
        case kReset:
            Purge();
            break;
        case kModemControl:
            if (request.value & kDtrChanges) SetDtr(request.value & kDtrOn);
            break;
        case kBaudRate:
            // The divisor is split over both fields, so both must match. A wrong rate raises no
            // error; the bytes are just lost.
            m_baudRateFits = request.value == kBaudDivisor && request.index == kBaudFraction;
            break;
        case kDataFormat:
            m_formatFits = request.value == kFormat;
            break;
    }
}

void Bridge::Write(std::span<const std::uint8_t> bytes) {
    m_firmware.RunUntil(Clock::Now());
    if (IsTuned()) m_firmware.Receive(bytes);
}

std::size_t Bridge::Read(std::span<std::uint8_t> buffer) {
    // Time passes before the firmware runs, so a reply produced during the wait is still part of
    // this read.
    Clock::Advance(kLatency);
    m_firmware.RunUntil(Clock::Now());
    Bytes fresh = m_firmware.TakeOutput();
    if (!IsTuned()) fresh.clear();
    if (onReply) onReply(fresh);
    m_arrived.insert(m_arrived.end(), fresh.begin(), fresh.end());

    std::size_t length = 0;
    std::size_t taken = 0;
    // The first packet is sent even without payload, so an empty read returns two bytes. With 100
    // bytes waiting, the packets are 64 and 40 bytes long.
    while (buffer.size() - length >= kStatusSize && (length == 0 || taken < m_arrived.size())) {
        buffer[length++] = kModemStatus;
        buffer[length++] = kLineStatus;
        const std::size_t payload =
            std::min({kPacketSize - kStatusSize, m_arrived.size() - taken, buffer.size() - length});
        std::copy_n(m_arrived.begin() + taken, payload, buffer.begin() + length);
        taken += payload;
        length += payload;
    }
    // What did not fit into the buffer waits for the next read.
    m_arrived.erase(m_arrived.begin(), m_arrived.begin() + taken);
    return length;
}

void Bridge::Purge() {
    m_firmware.RunUntil(Clock::Now());
    m_firmware.TakeOutput();
    m_arrived.clear();
}

void Bridge::PowerOff() {
    Purge();
    SetDtr(false);
    m_baudRateFits = m_formatFits = false;
}

void Bridge::SetDtr(bool on) {
    // Only a change of level acts, so repeating a level cannot restart the firmware.
    if (on == m_dtr) return;
    m_dtr = on;
    m_arrived.clear();
    // DTR holds the firmware still while it is on; turning it off starts it afresh.
    on ? m_firmware.Halt() : m_firmware.Boot();
}

}  // namespace Virtual
