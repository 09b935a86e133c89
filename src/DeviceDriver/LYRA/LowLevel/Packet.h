#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

constexpr int kSpmPixelCount = 134;
constexpr int kLineSensorPixelCount = 102;

/// The most samples that one scan, or a forward and a reverse line together, may have.
constexpr int kMaxScanSamples = 10000;

/// Two bytes in the instrument's order that read and write as a number on any host.
template <std::endian Order>
class WireUint16 {
public:
    constexpr operator std::uint16_t() const {
        return static_cast<std::uint16_t>(bytes[kHigh] << 8 | bytes[1 - kHigh]);
    }

    constexpr WireUint16& operator=(std::uint16_t value) {
        bytes[kHigh] = static_cast<std::uint8_t>(value >> 8);
        bytes[1 - kHigh] = static_cast<std::uint8_t>(value);
        return *this;
    }

private:
    static constexpr int kHigh = Order == std::endian::big ? 0 : 1;
    std::uint8_t bytes[2]{};
};

using BigEndian16 = WireUint16<std::endian::big>;
using LittleEndian16 = WireUint16<std::endian::little>;
using RawSpmPixels = std::array<BigEndian16, kSpmPixelCount>;

/// One sample, byte for byte as the instrument sends it.
struct TPacket {
    LittleEndian16 headSync;  ///< Counts down: packet k of n carries n - k.
    std::array<std::uint8_t, 2> afterHead{};
    RawSpmPixels spectralPixels;
    LittleEndian16 stepCounterX;  ///< Grows during a scan, whatever the direction.
    LittleEndian16 stepCounterY;
    std::array<std::uint8_t, 6> afterCounters{};
    std::array<std::uint8_t, kLineSensorPixelCount> lineSensorData{};
    LittleEndian16 tailSync;  ///< The ones' complement of headSync.
    std::array<std::uint8_t, 2> afterTail{};
};

constexpr int kPacketBytes = 388;
static_assert(sizeof(TPacket) == kPacketBytes, "scans are read straight into arrays of packets");

inline int BrightestSpectralPixel(const TPacket& packet) {
    return *std::max_element(packet.spectralPixels.begin(), packet.spectralPixels.end());
}

inline int BrightestLineSensorPixel(const TPacket& packet) {
    return *std::max_element(packet.lineSensorData.begin(), packet.lineSensorData.end());
}
