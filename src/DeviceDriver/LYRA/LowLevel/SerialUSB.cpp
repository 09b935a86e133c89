#include "DeviceDriver/LYRA/LowLevel/SerialUSB.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "DeviceDriver/Generic/Utilities/Timing.h"
#include "Utilities/Exceptions/CommunicationException.h"
#include "Utilities/Exceptions/ErrorCodes.h"

namespace Corvana::DeviceDriver::LYRA::LowLevel {

using Generic::Utilities::Timing;

namespace {

constexpr short kReadPipe = 1;
constexpr short kWritePipe = 2;

constexpr long kCacheBytes = 16384;
constexpr long kBulkPacketBytes = 64;
constexpr long kStatusBytes = 2;  // They begin every bulk packet, and come alone on a quiet line.
constexpr int kAttemptMs = 16;
constexpr int kMaxContinuations = 20;
constexpr int kDrainTimeoutMs = 100;
constexpr int kDrainReads = 5;

constexpr short kResetPort = 0;
constexpr short kModemControl = 1;
constexpr short kSetFlowControl = 2;
constexpr short kSetBaudRate = 3;
constexpr short kSetDataFormat = 4;

constexpr unsigned long kDtrOff = 0x0100;
constexpr unsigned long kDtrOn = 0x0101;
constexpr unsigned long kRtsOn = 0x0202;
constexpr unsigned long kResetPulseMs = 50;
constexpr int kStartLineTimeoutMs = 1000;

constexpr char kTimeoutText[] = "Timeout during read from device";

/// Moves the payload of all bulk packets to the front and returns its length.
std::uint32_t DropStatusBytes(unsigned char* data, long received) {
    long payload = 0;
    for (long start = kStatusBytes; start < received; start += kBulkPacketBytes) {
        const long length = std::min(received - start, kBulkPacketBytes - kStatusBytes);
        std::memmove(data + payload, data + start, length);
        payload += length;
    }
    return static_cast<std::uint32_t>(payload);
}

}  // namespace

SerialUsb::SerialUsb() try : usb(Usb::CreateInstance()), cache(kCacheBytes) {}
VELA_CATCH_CHAIN

SerialUsb::~SerialUsb() {
    try {
        CloseDevice();
    } catch (...) {
        // An unplugged device cannot be closed, and there is nobody left to tell.
    }
}

bool SerialUsb::OpenDevice(short index) try {
    CloseDevice();
    try {
        usb->Open(index);
        isOpen = true;
    } catch (...) {
        isOpen = false;
    }
    return isOpen;
}
VELA_CATCH_CHAIN

void SerialUsb::OpenDevice(const std::string& name) {
    CloseDevice();
    usb->Open(name);
    isOpen = true;
}

void SerialUsb::CloseDevice() try {
    if (!isOpen) return;
    usb->Close();
    isOpen = false;
}
VELA_CATCH_CHAIN

void SerialUsb::InitCom() try {
    ThrowIfNotOpen();
    BridgeRequest(kResetPort, 0, 0);
    BridgeRequest(kSetBaudRate, 2, 1);          // 3 MHz / (2 + 3/8)
    BridgeRequest(kSetDataFormat, 0x1008, 0);   // 8 data bits, no parity, 2 stop bits
    BridgeRequest(kSetFlowControl, 0, 0x0100);  // RTS/CTS
}
VELA_CATCH_CHAIN

void SerialUsb::ResetUp() try {
    ThrowIfNotOpen();
    BridgeRequest(kModemControl, kDtrOff, 0);
    Timing::Instance()->DeviceDriverSleep(kResetPulseMs);
    BridgeRequest(kModemControl, kDtrOn, 0);
    Timing::Instance()->DeviceDriverSleep(kResetPulseMs);
    BridgeRequest(kModemControl, kDtrOff, 0);
    BridgeRequest(kModemControl, kRtsOn, 0);

    std::string startLine;
    ReadString(startLine, "", kStartLineTimeoutMs);
    WriteString("I");
    // If USB splits the answer, its tail must not be taken for the next reply. It may come in as
    // many reads as a reply line that ReadString accepts.
    for (int read = 0; read <= kMaxContinuations + 1; ++read) {
        if (!DropNextRead()) break;
    }
}
VELA_CATCH_CHAIN

void SerialUsb::WriteString(const std::string& command) try {
    ThrowIfNotOpen();
    const std::string frame = '\x1b' + command + "\r\n";
    WriteDataInternal(reinterpret_cast<const unsigned char*>(frame.data()),
                      static_cast<int>(frame.size()));
}
VELA_CATCH_CHAIN

void SerialUsb::ReadString(std::string& line, const std::string& prefix, int timeoutMs) try {
    ReadString(line, prefix, timeoutMs, 0);
}
VELA_CATCH_CHAIN

void SerialUsb::ReadString(std::string& line, const std::string& prefix, int timeoutMs,
                           int continuation) try {
    ThrowIfNotOpen();
    int elapsedMs = 0;
    if (cacheCount == 0) {
        RefreshCache(timeoutMs, false, &elapsedMs);
        // A budget that is used up allows no attempt, which RefreshCache does not report; a line
        // is never returned without its end.
        if (cacheCount == 0) throw CommunicationException(kNoCode, kTimeoutText, VELA_HERE);
    }
    line.clear();
    if (!TakeLineFromCache(line)) {
        if (continuation > kMaxContinuations) {
            throw CommunicationException(
                kNoCode, "String was not terminated by CR LF (too many retries)", VELA_HERE);
        }
        std::string rest;
        ReadString(rest, "", timeoutMs - elapsedMs, continuation + 1);
        line += rest;
    }
    // A piece of a line may well begin with an "E", as the end marker of a scan does.
    if (continuation > 0) return;

    if (line.starts_with('E')) {
        throw CommunicationException(kNoCode, "Exx error: " + line.substr(0, 2) + "\n", VELA_HERE);
    }
    if (!line.starts_with(prefix)) {
        ClearCache();
        throw CommunicationException(kNoCode, "Ack error: " + line.substr(0, 2) + "\n", VELA_HERE);
    }
}
VELA_CATCH_CHAIN

// Appends to the line; true when its end was among the bytes.
bool SerialUsb::TakeLineFromCache(std::string& line) {
    while (cacheCount > 0) {
        const char byte = static_cast<char>(cache[cacheIndex++]);
        --cacheCount;
        if (byte == '\n') return true;
        if (byte != '\r') line += byte == '\0' ? '0' : byte;
    }
    return false;
}

void SerialUsb::ReadData(unsigned char* buffer, int n, int timeoutMs) try {
    ThrowIfNotOpen();
    if (n < 0) throw CommunicationException(kNoCode, "Unable to get binary data", VELA_HERE);

    for (auto wanted = static_cast<std::uint32_t>(n);;) {
        const std::uint32_t taken = std::min(wanted, cacheCount);
        if (buffer != nullptr) buffer = std::copy_n(cache.data() + cacheIndex, taken, buffer);
        cacheIndex += taken;
        cacheCount -= taken;
        wanted -= taken;
        if (wanted == 0) return;

        if (timeoutMs < 0) {
            throw CommunicationException(kNoCode, "Unable to get binary data", VELA_HERE);
        }
        int elapsedMs = 0;
        RefreshCache(timeoutMs, false, &elapsedMs);
        timeoutMs -= elapsedMs;
    }
}
VELA_CATCH_CHAIN

void SerialUsb::ClearCache() try {
    for (int i = 0; i < kDrainReads; ++i) {
        DropNextRead();
    }
}
VELA_CATCH_CHAIN

// True when it ended in the middle of a line.
bool SerialUsb::DropNextRead() {
    RefreshCache(kDrainTimeoutMs, true, nullptr);
    const std::uint32_t dropped = std::exchange(cacheCount, 0);
    return dropped > 0 && cache[dropped - 1] != '\n';
}

// Replaces the cache by the first bulk read within the budget that brings data.
void SerialUsb::RefreshCache(int timeoutMs, bool quiet, int* elapsedMs) try {
    cacheCount = 0;
    cacheIndex = 0;
    if (elapsedMs != nullptr) *elapsedMs = 0;

    const int attempts = timeoutMs / kAttemptMs != 0 ? timeoutMs / kAttemptMs : 1;
    for (int i = 0; i < attempts && cacheCount == 0; ++i) {
        long received = kCacheBytes;
        usb->Read(kReadPipe, cache.data(), &received);
        cacheCount = DropStatusBytes(cache.data(), received);
        if (elapsedMs != nullptr) *elapsedMs += kAttemptMs;
    }
    if (attempts > 0 && cacheCount == 0 && !quiet) {
        throw CommunicationException(kNoCode, kTimeoutText, VELA_HERE);
    }
}
VELA_CATCH_CHAIN

void SerialUsb::BridgeRequest(short request, unsigned long value, unsigned long index) {
    char noData = 0;
    usb->DeviceIo(request, value, index, 0, &noData, 0);
}

unsigned long SerialUsb::WriteDataInternal(const unsigned char* data, int length) try {
    usb->Write(kWritePipe, data, length);
    return static_cast<unsigned long>(length);
}
VELA_CATCH_CHAIN

void SerialUsb::ThrowIfNotOpen() const try {
    if (!isOpen) {
        throw CommunicationException(kNoCode, "Connection to device not established", VELA_HERE);
    }
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
