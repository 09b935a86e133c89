#pragma once

#include <array>
#include <cstdint>

#include "virtual/Noise.h"

namespace Virtual {

/// The electronics of the CMOS line: from light to bytes.
class LineSensor {
public:
    static constexpr int kPixels = 102;
    static constexpr int kSegments = 3;
    static constexpr double kPitchMm = 16.54 / kPixels;

    using Image = std::array<float, kPixels>;
    using Counts = std::array<std::uint8_t, kPixels>;

    struct Amplifier {
        int gain = 0;
        int offset = 0;
    };

    struct Settings {
        int integrationTime = 0;
        std::array<Amplifier, kSegments> segments{};
    };

    LineSensor();

    /// `light` is 1 for a sound white LED at its lowest drive.
    Counts Read(const Image& lightness, double light, const Settings& settings, Noise& noise) const;

private:
    Image m_dark;
    Image m_response;
};

}  // namespace Virtual
