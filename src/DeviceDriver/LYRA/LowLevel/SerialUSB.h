#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DeviceDriver/LYRA/LowLevel/USB.h"
#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::DeviceDriver::LYRA::LowLevel {

/// The serial line to the instrument's microprocessor, through its USB-serial bridge.
///
/// Time-outs are budgets, not clock times: the bridge completes every bulk read within 16 ms, and
/// each read is charged that much. The channel's own failures are CommunicationExceptions; the
/// OSExceptions of the USB layer pass through.
class SerialUsb {
public:
    SerialUsb();
    ~SerialUsb();
    SerialUsb(const SerialUsb&) = delete;
    SerialUsb& operator=(const SerialUsb&) = delete;

    /// False when the device cannot be opened, whatever the reason.
    bool OpenDevice(short index);
    void OpenDevice(const std::string& name);
    void CloseDevice();

    /// Sets the bridge's baud rate, data format and handshake.
    void InitCom();
    /// Restarts the microprocessor and brings it to the command state.
    void ResetUp();

    /// Sends one command, framed by ESC and CR LF.
    void WriteString(const std::string& command);
    /// Reads the next line, without CR LF. Fails on an error reply or when the prefix is missing.
    void ReadString(std::string& line, const std::string& prefix, int timeoutMs);
    /// Reads exactly n bytes; a null buffer discards them.
    void ReadData(unsigned char* buffer, int n, int timeoutMs);
    /// Drops what has arrived and what the bridge still holds.
    void ClearCache();

private:
    /// The worker behind the public form; `continuation` counts the reads that this line has
    /// already taken. The reply tests are made once, on the whole line.
    void ReadString(std::string& line, const std::string& prefix, int timeoutMs, int continuation);
    bool TakeLineFromCache(std::string& line);
    void RefreshCache(int timeoutMs, bool quiet, int* elapsedMs);
    bool DropNextRead();
    void BridgeRequest(short request, unsigned long value, unsigned long index);
    unsigned long WriteDataInternal(const unsigned char* data, int length);
    void ThrowIfNotOpen() const;

    Corvana::Utilities::Tools::SmartPointer<Usb> usb;
    bool isOpen = false;
    std::vector<unsigned char> cache;  ///< The payload of the last bulk read.
    std::uint32_t cacheCount = 0;      ///< Bytes not yet taken.
    std::uint32_t cacheIndex = 0;      ///< The next byte to take.
};

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
