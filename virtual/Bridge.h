#pragma once

#include <cstddef>
#include <span>

#include "virtual/Firmware.h"

namespace Virtual {

/// The USB-serial converter. Host and firmware understand each other only once its baud rate and
/// data format are the firmware's; its DTR line is the microprocessor's reset.
class Bridge {
public:
    static constexpr Time kLatency = std::chrono::milliseconds(16);
    static constexpr std::size_t kPacketSize = 64;
    static constexpr std::size_t kStatusSize = 2;

    explicit Bridge(Firmware& firmware) : m_firmware(firmware) {}

    void Control(const ControlRequest& request);
    void Write(std::span<const std::uint8_t> bytes);
    /// Waits for the latency, then packs what has arrived. Returns the length.
    std::size_t Read(std::span<std::uint8_t> buffer);
    /// Drops what has arrived.
    void Purge();
    /// Loses its settings too.
    void PowerOff();

    ReplyHook onReply;

private:
    void SetDtr(bool on);
    bool IsTuned() const { return m_baudRateFits && m_formatFits; }

    Firmware& m_firmware;
    bool m_baudRateFits = false;
    bool m_formatFits = false;
    bool m_dtr = false;
    Bytes m_arrived;
};

}  // namespace Virtual
