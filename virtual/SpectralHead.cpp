/*
 * Simulates a spectrometer's sensor, from an ink under a lit LED to 16-bit counts. The constructor
 * works out once what the pixels get from the LEDs per second, so a reading just scales these
 * rates by exposure and ink. Light stays linear through both LED paths; `Read` then bends it with
 * `Compress`, adds dark level and noise, and rounds. The UV line's rate also feeds the reference
 * power, so the readings and the factory's figure start from the same number.
 */
#include "virtual/SpectralHead.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "virtual/Fluorescence.h"

namespace Virtual {
namespace {

// Pixel 0 is at the red end, 772.2 nm, so these five also lie outside the stray light and read
// dark under either LED.
constexpr int kMaskedPixels = 5;
constexpr double kWhiteLedCutOffNm = 370;
constexpr double kWhiteLedPeakRate = 2.5e6;
// Of the mean of all pixels.
constexpr float kStrayLightShare = 0.015f;

constexpr float kDarkCounts = 1000;
constexpr float kDarkSpreadCounts = 80;
constexpr float kReadNoiseCounts = 0.8f;
constexpr float kRelativeNoise = 0.00015f;

constexpr double kTileGlowNm = 695.4;
constexpr double kUvLineWidthNm = 11.2;
constexpr float kFactoryExposureSeconds = 0.01f;

double Bell(double nm, double centreNm, double widthNm) {
    // `widthNm` is the distance at which the bell has fallen to 1/e, not a standard deviation.
    const double distance = (nm - centreNm) / widthNm;
    return std::exp(-distance * distance);
}

/// A blue chip, its phosphor, and a faint floor.
double WhiteLed(double nm) {
    if (nm < kWhiteLedCutOffNm) return 0;
    // The phosphor's bell is steeper on its blue side; both halves are 1 at 575 nm, so they join
    // without a step.
    return 0.07 + 0.75 * Bell(nm, 458, 13) + 0.93 * Bell(nm, 575, nm < 575 ? 60 : 100);
}

/// Scattered light gathers at the blue end; the pixels that see nothing else tell how much.
double StrayLight(double nm) {
    if (nm < kWhiteLedCutOffNm) return 1;
    // This stays at 0.8 up to 465 nm, then falls in a straight line to 0 at 510 nm.
    return 0.8 * std::clamp((510 - nm) / 45, 0.0, 1.0);
}

/// The counts above dark with which the sensor answers `light`.
float Compress(float light) {
    const auto gain = [](float counts) {
        return 1 + counts * (SpectralHead::kQuadratic + counts * SpectralHead::kCubic);
    };
    // Far beyond saturation the polynomial turns back.
    const float bounded = std::min(light, 80000.0f);
    // Solves light = d (1 + d (quadratic + d cubic)) for d by putting each estimate back into the
    // gain. A light of 50000 gives 48309, then 48349, then 48348.
    return bounded / gain(bounded / gain(bounded / gain(bounded)));
}

/// The height of the UV line on the white tile, in counts per second.
float UvLineRate(UvLed uvLed) {
    return uvLed == UvLed::kReflected ? 600000 : 300000;
}

/// The same as the host measures it, which is without linearising.
float MeasuredUvLineRate(UvLed uvLed) {
    // A reflected line gives 600000 * 0.01 = 6000, which the sensor answers with about 5969
    // counts, or 596,900 per second.
    return Compress(UvLineRate(uvLed) * kFactoryExposureSeconds) / kFactoryExposureSeconds;
}

float ReflectanceAtUvLed(const Ink& ink) {
    // At 385 nm the weight is 0.5, so this is the mean of the first two bands.
    return std::lerp(ink.reflectance[0], ink.reflectance[1], (SpectralHead::kUvLedNm - 380) / 10);
}

}  // namespace

SpectralHead::SpectralHead(UvLed uvLed) : m_uvLed(uvLed) {
    const bool reflected = uvLed == UvLed::kReflected;
    const double lineNm = reflected ? kUvLedNm : kTileGlowNm;
    // `UnderUvLed` multiplies a reflected line by the ink's reflectance; dividing by the tile's
    // here makes the line on the tile come out at `UvLineRate`.
    const double lineRate = UvLineRate(uvLed) / (reflected ? ReflectanceAtUvLed(WhiteTile()) : 1);
    for (int index = 0; index < kPixels; ++index) {
        const double nm = PixelNm(index);
        const double place = std::clamp((nm - WavelengthNm(0)) / 10, 0.0, kBands - 1.0);
        const double response = index < kMaskedPixels ? 0 : 1 + 0.02 * FixedPattern(index + 3);
        Pixel& pixel = m_pixels[index];
        // `Sees` reads `band` + 1, so the last pair starts at `kBands` - 2. A pixel past the last
        // band gets `towardsNext` = 1 and thereby the last band's value.
        pixel.band = std::min(static_cast<int>(place), kBands - 2);
        pixel.towardsNext = static_cast<float>(place - pixel.band);
        pixel.dark = kDarkCounts + kDarkSpreadCounts * FixedPattern(index);
        pixel.white = static_cast<float>(kWhiteLedPeakRate * WhiteLed(nm) * response);
        pixel.strayLight = static_cast<float>(StrayLight(nm));
        pixel.uvLine = static_cast<float>(lineRate * Bell(nm, lineNm, kUvLineWidthNm));
    }

    const float lampPower = std::numbers::pi_v<float> * (reflected ? 504.6f : 259.1694f);
    // For a glowing tile this is 1. For a reflected line it is 600000 / 596900 = 1.005, which
    // makes up for the trim in `UvReferencePower`.
    const float output = MeasuredUvLineRate(uvLed) / UvReferencePower(uvLed);
    for (int band = 0; band < kBands; ++band) {
        const float emitted = kReferenceLamp[band] * kUvLedPower / (kUvCorrection * lampPower);
        m_emissionRate[band] = output * emitted * Sensitivity(band);
    }
}

Ink SpectralHead::WhiteTile() {
    Ink tile;
    for (int band = 0; band < kBands; ++band) {
        const double violetLoss = 0.03 * Bell(WavelengthNm(band), 380, 120);
        tile.reflectance[band] = static_cast<float>(0.92 - 0.0005 * band - violetLoss);
    }
    return tile;
}

float SpectralHead::Sensitivity(int band) {
    return static_cast<float>(5000 + 6000 * Bell(WavelengthNm(band), 520, 150));
}

float SpectralHead::UvReferencePower(UvLed uvLed) {
    const float measured = MeasuredUvLineRate(uvLed);
    if (uvLed != UvLed::kReflected) return measured;
    // The reflection also yields a reflectance, a linearised count over one that is not: the
    // factory trims the power until the tile reads true.
    return measured * measured / UvLineRate(uvLed);
}

float SpectralHead::Pixel::Sees(const Spectrum& spectrum) const {
    return spectrum[band] + towardsNext * (spectrum[band + 1] - spectrum[band]);
}

SpectralHead::Signal SpectralHead::UnderWhiteLed(const Ink& ink, float seconds) const {
    Signal signal;
    for (int i = 0; i < kPixels; ++i) {
        signal[i] = seconds * m_pixels[i].white * m_pixels[i].Sees(ink.reflectance);
    }
    // The mean has to be taken before any stray light is added. Pixels below 370 nm get no direct
    // light and show the stray share alone: a mean of 20000 gives 300 there.
    const float mean = std::accumulate(signal.begin(), signal.end(), 0.0f) / kPixels;
    for (int i = 0; i < kPixels; ++i) {
        signal[i] += kStrayLightShare * mean * m_pixels[i].strayLight;
    }
    return signal;
}

SpectralHead::Signal SpectralHead::UnderUvLed(const Ink& ink, bool onTile, float seconds) const {
    Spectrum emission;
    std::ranges::transform(ink.fluorescence, m_emissionRate, emission.begin(), std::multiplies{});
    const float glow = onTile ? 1 : 0;
    // A reflected line follows the ink; the other kind is the tile's own glow and is absent on
    // anything else.
    const float line = m_uvLed == UvLed::kReflected ? ReflectanceAtUvLed(ink) : glow;
    Signal signal{};
    for (int i = kMaskedPixels; i < kPixels; ++i) {
        signal[i] = seconds * (m_pixels[i].Sees(emission) + line * m_pixels[i].uvLine);
    }
    return signal;
}

SpectralHead::Counts SpectralHead::Read(const Ink& ink, bool onTile, Exposure exposure,
                                        Noise& noise) const {
    // UV wins if both exposures are set. With neither, the white path yields no light and the
    // reading is a dark one.
    const Signal signal = exposure.uv > 0 ? UnderUvLed(ink, onTile, static_cast<float>(exposure.uv))
                                          : UnderWhiteLed(ink, static_cast<float>(exposure.white));
    Counts counts;
    for (int i = 0; i < kPixels; ++i) {
        const float lit = Compress(signal[i]);
        // Each pixel draws one noise value, so a reading depends on how often `noise` was used
        // before. At 40000 counts the draw is scaled by 0.8 + 6 = 6.8.
        const float value =
            m_pixels[i].dark + lit + (kReadNoiseCounts + kRelativeNoise * lit) * noise.Next();
        // Adding 0.5 makes the cast round, and the clamp keeps a saturated pixel at 65535 instead
        // of overflowing.
        counts[i] = static_cast<std::uint16_t>(std::clamp(value + 0.5f, 0.0f, 65535.0f));
    }
    return counts;
}

}  // namespace Virtual
