/*
 * Turns the light on each pixel into a byte: a dark level plus a signal scaled by exposure,
 * amplifier gain and the pixel's response, with noise on top. The constructor fixes dark level and
 * response by pixel number, so only `Noise` varies between readings of the same scene with the
 * same settings.
 */
#include "virtual/LineSensor.h"

#include <algorithm>

namespace Virtual {
namespace {

constexpr float kDarkCounts = 6.5f;
constexpr float kNoiseCounts = 0.5f;
// For each unit of integration time, of which the sensor adds some of its own.
constexpr float kCountsPerUnit = 6.9f;
constexpr int kOwnIntegrationTime = 2;
constexpr float kLossAtTheEnds = 0.2f;
constexpr float kGainStep = 1.0f / 16;

}  // namespace

LineSensor::LineSensor() {
    for (int pixel = 0; pixel < kPixels; ++pixel) {
        // Runs from -0.99 to 0.99 over the pixel centres, so the ends lose nearly 20 %.
        const float offCentre = static_cast<float>(2 * pixel + 1) / kPixels - 1;
        m_dark[pixel] = kDarkCounts + FixedPattern(pixel);
        m_response[pixel] = kCountsPerUnit * (1 - kLossAtTheEnds * offCentre * offCentre) *
                            (1 + 0.02f * FixedPattern(pixel + 5));
    }
}

LineSensor::Counts LineSensor::Read(const Image& lightness, double light, const Settings& settings,
                                    Noise& noise) const {
    const auto exposure =
        static_cast<float>(light * (settings.integrationTime + kOwnIntegrationTime));
    Counts counts;
    for (int pixel = 0; pixel < kPixels; ++pixel) {
        // 34 pixels share an amplifier: pixel 33 uses segment 0, pixel 34 segment 1.
        const Amplifier& amplifier = settings.segments[pixel / (kPixels / kSegments)];
        const float gain = 1 + kGainStep * static_cast<float>(amplifier.gain);
        const float value = m_dark[pixel] + static_cast<float>(amplifier.offset) +
                            gain * exposure * m_response[pixel] * lightness[pixel] +
                            kNoiseCounts * noise.Next();
        // Rounds to the nearest count; glare saturates at 255 instead of wrapping round.
        counts[pixel] = static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
    }
    return counts;
}

}  // namespace Virtual
