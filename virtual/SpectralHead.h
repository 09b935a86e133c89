#pragma once

#include <array>
#include <cstdint>

#include "virtual/Ink.h"
#include "virtual/Noise.h"
#include "virtual/Setup.h"

namespace Virtual {

/// Grating and sensor of the spectrometer: from a surface to counts. Its constants are also what
/// the factory writes into the calibration image.
class SpectralHead {
public:
    static constexpr int kPixels = 134;
    static constexpr double kApertureMm = 3.5;

    static constexpr int kMaxUsefulCounts = 52000;
    /// d counts above dark stand for the light d (1 + d (quadratic + d cubic)).
    static constexpr float kQuadratic = 9e-7f;
    static constexpr float kCubic = -4e-12f;

    static constexpr float kUvLedNm = 385;
    static constexpr float kUvLedPower = 20000;
    static constexpr float kUvCorrection = 1.15f;

    using Counts = std::array<std::uint16_t, kPixels>;

    /// The seconds for which each LED shines, times its output: 1 for a sound one at its lowest
    /// drive.
    struct Exposure {
        double white = 0;
        double uv = 0;
    };

    explicit SpectralHead(UvLed uvLed);

    static constexpr double PixelNm(int pixel) { return kFirstPixelNm - kNmPerPixel * pixel; }
    static constexpr double PixelAt(double nm) { return (kFirstPixelNm - nm) / kNmPerPixel; }

    static Ink WhiteTile();
    /// Counts per second for each unit of emitted light.
    static float Sensitivity(int band);
    /// Counts per second by which a new UV LED is known on the white tile.
    static float UvReferencePower(UvLed uvLed);

    Counts Read(const Ink& ink, bool onTile, Exposure exposure, Noise& noise) const;

private:
    static constexpr double kFirstPixelNm = 772.2;
    static constexpr double kNmPerPixel = 3.2;

    using Signal = std::array<float, kPixels>;

    struct Pixel {
        /// It lies `towardsNext` of the way from `band` to the next.
        int band;
        float towardsNext;
        float dark;
        /// Counts per second from a perfect white.
        float white;
        float strayLight;
        /// Counts per second of the line by which the UV LED's power is measured.
        float uvLine;

        float Sees(const Spectrum& spectrum) const;
    };

    Signal UnderWhiteLed(const Ink& ink, float seconds) const;
    Signal UnderUvLed(const Ink& ink, bool onTile, float seconds) const;

    UvLed m_uvLed;
    std::array<Pixel, kPixels> m_pixels;
    /// Counts per second for each unit of fluorescence.
    Spectrum m_emissionRate;
};

}  // namespace Virtual
