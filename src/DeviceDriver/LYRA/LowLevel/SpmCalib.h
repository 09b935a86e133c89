#pragma once

#include <array>
#include <cstdint>

#include "DeviceDriver/LYRA/LowLevel/ScanRecords.h"

/// Bits of TSpmCalib::optionCode.
constexpr std::uint32_t kOptionUvLed = 1 << 0;
constexpr std::uint32_t kOptionWideCarriage = 1 << 1;
constexpr std::uint32_t kOptionNarrowCarriage = 1 << 2;
constexpr std::uint32_t kOptionEmissionData = 1 << 3;  ///< Such instruments are narrow, too.
constexpr std::uint32_t kOptionUvWavelength = 1 << 4;  ///< Second form of the UV evaluation.

/// Holds for instruments whose calibration does not store the offset.
constexpr float kDefaultSpmOffsetXMm = 11.84f;

constexpr int kMaxCalCoeffs = 16;

/// One row of nbr10nmCalCoeff pixel weights for each band, packed without gaps.
using CalMatrix = std::array<float, kSpmBandCount * kMaxCalCoeffs>;
/// The pixel that the first weight of each row belongs to.
using CalFirstPixels = std::array<std::int32_t, kSpmBandCount>;

/// The factory calibration of one instrument.
struct TSpmCalib {
    std::uint32_t serialNumber = 0;
    std::uint32_t whiteTileId = 0;
    std::array<std::uint8_t, 6> chipId{};  ///< Bytes 1 to 6 of the id of the chip it belongs to.
    std::int32_t nbr10nmCalCoeff = 0;
    CalFirstPixels firstPix{};
    CalFirstPixels firstPixEmission{};
    CalMatrix calMat{};
    CalMatrix calMatEmission{};
    SpmBands whiteRef{};  ///< Reflectance of the white tile.
    SpmBands spectralSensitivity{};
    SpmBands uvCorrection{};
    float uvLedPwr = 0;
    float uvLedRefPwr = 0;
    float uvLedWavelength = 0;  ///< In nm; 0 without kOptionUvWavelength.
    std::int32_t maxUsefulADCvalue = 0;
    float linCorrQ = 0;    ///< Quadratic linearity coefficient.
    float linCorrC = 0;    ///< Cubic linearity coefficient.
    float spmOffsetX = 0;  ///< From the line sensor to the spectral head, in mm.
    float spmOffsetY = 0;
    float microstepX = 0;  ///< In mm per motor step.
    float microstepY = 0;
    float microstepOffsetX = 0;  ///< In mm, added to the travel of every sample.
    float microstepOffsetY = 0;
    std::array<char, 4> calibrationDate{};  ///< Not terminated.
    std::array<char, 8> calibrationInfo{};  ///< Not terminated.
    std::array<float, 6> paperDetLevel{};   ///< The two ends of each of three limit lines.
    std::array<std::int32_t, 6> paperDetRefPixel{};
    std::uint32_t optionCode = 0;
};
