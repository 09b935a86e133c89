/*
 * Tools for the search tests: they paint paper and ink into a line's samples or a scanner's
 * points, so that a test can predict positions by hand. `Paint` does the drawing for both kinds of
 * picture, reaching the pixels through the `PixelsOf` overloads; `PaperLine` and `ScanPaper`
 * provide the blank background to draw on.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "DeviceDriver/LYRA/HighLevel/Model/Fixtures.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

constexpr float kPaper = 0.9f;
constexpr float kInk = 0.1f;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

/// Both ends belong to it.
struct Range {
    int first;
    int last;
};

constexpr Range kAllPixels{0, kLinePixels - 1};

// A new kind of sample needs its own overload before `Paint` can draw on it.
inline std::array<float, kLinePixels>& PixelsOf(Messwert& sample) {
    return sample.pixel;
}

inline LineSensorPixels& PixelsOf(TNormalizedScanPoint& point) {
    return point.lineValues;
}

/// Paints a line's `messwerte` or a scanner's `points`.
template <class Samples>
void Paint(Samples& picture, Range samples, Range pixels, float value) {
    for (int i = samples.first; i <= samples.last; ++i) {
        for (int j = pixels.first; j <= pixels.last; ++j) {
            // `at` throws for a pixel beyond the sensor, while the sample index must already fit
            // the picture.
            PixelsOf(picture[i]).at(j) = value;
        }
    }
}

template <class Line>
Line PaperLine(int nSamples, float samplingDistance) {
    Line line;
    line.parameters.nSamples = nSamples;
    line.parameters.samplingDistance = samplingDistance;
    // The samples must exist before `Paint` runs, because painting does not add any.
    line.messwerte.resize(nSamples);
    Paint(line.messwerte, {0, nSamples - 1}, kAllPixels, kPaper);
    return line;
}

/// As if the scanner had crossed bare paper at y = 100, from x = 0 and back again.
inline void ScanPaper(CScanner& scanner, int nSamples, float samplingDistance) {
    scanner.timeStamps.samplesFwd = scanner.timeStamps.samplesRev = nSamples;
    scanner.timeStamps.fwdSamplingDist = scanner.timeStamps.revSamplingDist = samplingDistance;
    // Both passes share one array, so `points` needs room for twice `nSamples`. With three samples
    // the positions run 0, 1, 2, 2, 1, 0 times the distance: the turning point is measured twice.
    for (int i = 0; i < 2 * nSamples; ++i) {
        scanner.points[i].posX = samplingDistance * std::min(i, 2 * nSamples - 1 - i);
        scanner.points[i].posY = 100;
    }
    Paint(scanner.points, {0, 2 * nSamples - 1}, kAllPixels, kPaper);
}

/// The y of a pixel in such a scan.
inline float YOfPixel(float pixel) {
    // 50.5 is the middle between the first and last pixel, 0 and 101, and lies at the scanner's y
    // of 100. Higher pixels have a smaller y.
    return 100 - (pixel - 50.5f) * PIXEL_PITCH;
}

// Compares in the order black, mid, white, with a small tolerance for rounding in computed levels.
inline auto LevelsAre(float black, float mid, float white) {
    using testing::FloatNear;
    return testing::FieldsAre(FloatNear(black, 1e-5f), FloatNear(mid, 1e-5f),
                              FloatNear(white, 1e-5f));
}

class SearchTest : public LogTest {
protected:
    template <class Action>
    std::string Trace(Action&& action) {
        return Record(LOG_TRACE, "Trace.txt", action);
    }
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
