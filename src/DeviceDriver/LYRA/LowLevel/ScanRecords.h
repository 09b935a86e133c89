#pragma once

#include <array>
#include <cstdint>

#include "DeviceDriver/LYRA/LowLevel/Packet.h"

/// Spectra have 36 bands: 380 to 730 nm in steps of 10 nm.
constexpr int kSpmBandCount = 36;

using SpmBands = std::array<float, kSpmBandCount>;
using SpmPixels = std::array<float, kSpmPixelCount>;
using LineSensorPixels = std::array<float, kLineSensorPixelCount>;

/// Which samples of the last scans an operation works on.
enum TScanMode : std::int32_t {
    SCAN_FWD = 0,         ///< The forward line, scanned towards larger x.
    SCAN_REV = 1,         ///< The reverse line, stored behind the forward line.
    SCAN_FWD_REV = 2,     ///< Both lines.
    SCAN_FWD_REV_UV = 3,  ///< Both lines, measured with the UV LED.
    SCAN_STATIC = 4,      ///< Samples taken at one position.
    SCAN_STATIC_UV = 5,   ///< The same, measured with the UV LED.
};

/// An end point of a scan line, in mm.
struct TScanPos {
    float x = 0;
    float y = 0;
};

/// Geometry (mm), times (s since the last start-up) and sample counts of the last scans.
/// Index 1 is where or when a line began, index 2 its end.
struct TTimeStamps {
    float fwdPosX1 = 0;
    float fwdPosY1 = 0;
    float fwdPosX2 = 0;
    float fwdPosY2 = 0;
    float revPosX1 = 0;
    float revPosY1 = 0;
    float revPosX2 = 0;
    float revPosY2 = 0;
    float calibTime1 = 0;  ///< The calibration before the forward line.
    float calibTime2 = 0;  ///< The calibration after the reverse line.
    float fwdStartTime = 0;
    float fwdEndTime = 0;
    float revStartTime = 0;
    float revEndTime = 0;
    std::int32_t samplesFwd = 0;
    std::int32_t samplesRev = 0;
    std::int32_t samplesSingle = 0;
    float fwdSamplingDist = 0;
    float revSamplingDist = 0;
    float fwdRampUpDnDist = 0;  ///< The travel in x that no sample covers.
    float revRampUpDnDist = 0;
};

/// One normalised sample. Each normalisation writes only its own fields and leaves the others.
struct TNormalizedScanPoint {
    float posX = 0;  ///< Of the line sensor, in mm.
    float posY = 0;
    LineSensorPixels lineValues{};  ///< 0 at the dark reference, about 1 on the white tile.
    SpmPixels pixLinear{};          ///< Dark subtracted and linearised.
    SpmPixels pixCorrected{};       ///< Less stray light, times pixWhiteFactor.
    SpmPixels pixWhiteFactor{};
    SpmBands spectrum{};         ///< Reflectance factors.
    SpmBands uvSpectrum{};       ///< The spectrum plus the emission that the UV LED excites.
    std::array<float, 3> XYZ{};  ///< D50, 2 degree observer.
    std::array<float, 3> Lab{};
};

/// The indices from begin up to, but without, end.
struct SampleRange {
    int begin = 0;
    int end = 0;
};

/// The samples that a mode covers; none for an unknown mode.
constexpr SampleRange SamplesOf(TScanMode mode, const TTimeStamps& stamps) {
    switch (mode) {
        case SCAN_FWD:
            return {0, stamps.samplesFwd};
        case SCAN_REV:
            return {stamps.samplesFwd, stamps.samplesFwd + stamps.samplesRev};
        case SCAN_FWD_REV:
        case SCAN_FWD_REV_UV:
            return {0, stamps.samplesFwd + stamps.samplesRev};
        case SCAN_STATIC:
        case SCAN_STATIC_UV:
            return {0, stamps.samplesSingle};
    }
    return {};
}
