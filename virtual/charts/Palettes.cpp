#include "virtual/charts/Palettes.h"

#include <algorithm>
#include <cmath>

namespace Virtual {
namespace {

constexpr float kBrightenerPeak = 0.12f;

constexpr int kDemoColumns = 24;
constexpr int kDemoHueRows = 11;
constexpr int kDemoPureRow = 6;

/// Magenta and yellow absorb the blue in which the paper's brightener glows.
Ink OnBrightenedPaper(float cyan, float magenta, float yellow) {
    const float glow = (1 - 0.3f * cyan) * (1 - 0.6f * magenta) * (1 - 0.9f * yellow);
    return Brightened(ProcessInk(cyan, magenta, yellow), kBrightenerPeak * glow);
}

/// Steps that are no simple fractions never come back to the same coverage.
float Scatter(int row, double rowStep, int column, double columnStep) {
    return static_cast<float>(std::fmod(0.5 + row * rowStep + column * columnStep, 1.0));
}

/// The coverage of an ink on a hue circle that is cut into six sectors.
float HueCoverage(float sector, float inkSector) {
    return std::clamp(2 - std::abs(std::remainder(sector - inkSector, 6.0f)), 0.0f, 1.0f);
}

float WithDotGain(float coverage) {
    return 1 - std::pow(1 - coverage, 1.4f);
}

}  // namespace

Ink DistinctColor(int row, int column) {
    return OnBrightenedPaper(Scatter(row, 0.5773, column, 0.8736),
                             Scatter(row, 0.7071, column, 0.5047),
                             Scatter(row, 0.2855, column, 0.7133));
}

Ink DemoColor(int row, int column) {
    const auto across = static_cast<float>(column);
    if (row >= kDemoHueRows) {
        const float tone = 0.93f - 0.70f * across / (kDemoColumns - 1);
        return Gray(tone * tone);
    }
    const auto down = static_cast<float>(row);
    const float strength = std::min(1.0f, (down + 1) / (kDemoPureRow + 1));
    const float shade = std::max(0.0f, 0.16f * (down - kDemoPureRow));
    const auto coverage = [&](float inkSector) {
        const float hue = HueCoverage(6 * across / kDemoColumns, inkSector);
        return WithDotGain(std::lerp(shade, strength, hue));
    };
    return OnBrightenedPaper(coverage(3), coverage(5), coverage(1));
}

}  // namespace Virtual
