#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "virtual/Setup.h"

namespace Virtual {

/// The calibration memory. Numbers in it are big-endian.
struct CalibrationImage {
    static constexpr std::size_t kChipId = 16;
    static constexpr std::size_t kSerialNumber = 22;
    static constexpr std::size_t kDate = 26;
    static constexpr std::size_t kInfo = 30;
    static constexpr std::size_t kWhiteTileId = 38;
    static constexpr std::size_t kOptionCode = 42;
    static constexpr std::size_t kMaxUsefulCounts = 256;
    static constexpr std::size_t kLinearity = 258;
    static constexpr std::size_t kStepSizes = 272;
    static constexpr std::size_t kStepOffsets = 280;
    static constexpr std::size_t kPaperLevels = 288;
    static constexpr std::size_t kPaperPixels = 312;
    static constexpr std::size_t kHeadOffset = 320;
    static constexpr std::size_t kWhiteTile = 384;
    static constexpr std::size_t kRowLength = 896;
    static constexpr std::size_t kFirstPixels = 900;
    static constexpr std::size_t kMatrix = 1024;
    static constexpr std::size_t kEmissionFirstPixels = 3328;
    static constexpr std::size_t kUvLedPower = 3364;
    static constexpr std::size_t kUvLedReferencePower = 3368;
    static constexpr std::size_t kUvLedWavelength = 3372;
    static constexpr std::size_t kEmissionMatrix = 3584;
    static constexpr std::size_t kSensitivity = 5888;
    static constexpr std::size_t kUvCorrection = 6032;

    /// What the factory writes for such an instrument.
    explicit CalibrationImage(const Setup& setup);

    /// Both renew the checksum; write to `bytes` to damage the image instead.
    void SetInteger(std::size_t address, std::size_t width, std::uint32_t value);
    void SetFloat(std::size_t address, float value);
    void RenewChecksum();

    std::array<std::uint8_t, 8192> bytes;
};

/// Family code, six bytes of number, and their CRC.
using ChipId = std::array<std::uint8_t, 8>;

ChipId MakeChipId(std::uint32_t serialNumber);

}  // namespace Virtual
