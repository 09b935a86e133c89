/*
 * Locates an edge in the line-sensor values by walking from a start element until the values pass
 * a level, then interpolating between the two neighbours. SucheUebergang makes one such walk along
 * samples or pixels, with the other coordinate fixed. SucheKante repeats it from several starts
 * and accepts their mean if every walk succeeds and, unless told otherwise, they agree. Both check
 * their arguments first and throw on bad ones, and neither keeps state between calls.
 */
#include "DeviceDriver/LYRA/HighLevel/FeinSuche.h"

#include <cmath>
#include <optional>
#include <vector>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

constexpr int kMaxLines = 299;
constexpr float kMaxLevel = 2.0f;
// A start value this close to the level is itself taken as the crossing, without interpolation.
constexpr float kOnLevel = 0.001f;
// Walks that have met the same edge end less than this many samples or pixels apart.
constexpr float kMaxSpread = 1.01f;

bool IsAlongSamples(SearchDirection direction) {
    return direction == kSamplePositive || direction == kSampleNegative;
}

bool IsPositive(SearchDirection direction) {
    return direction == kSamplePositive || direction == kPixelPositive;
}

FailedChecks CheckArguments(FailedChecks::Report report, const Messwert* samples, int nSamples,
                            int startSample, int startPixel, int nLines, SearchDirection direction,
                            float level) {
    FailedChecks checks(report);
    checks.Require(samples != nullptr, kNullSamples, "nullpointer: pMessWerte !\n");
    checks.Require(direction != 0, kBadSearchDirection, "unexpected searching direction\n");
    checks.Require(nSamples >= 1, kUnexpectedSample, "unexpected number of samples (", nSamples,
                   ")\n");
    checks.Require(startSample >= 0 && startSample < nSamples, kUnexpectedSample,
                   "unexpected start sample (", startSample, ")\n");
    // Half of the walks start below startPixel: 5 lines use shifts of -2 to 2, so the start must
    // be at least 2. Starts too far up are caught when SucheUebergang checks each walk.
    checks.Require(startPixel >= nLines / 2 && startPixel < kLinePixels, kUnexpectedPixel,
                   "unexpected start line array diode (", startPixel, ")\n");
    checks.Require(nLines >= 1 && nLines <= kMaxLines, kBadLineCount,
                   "unexpected number of lines (", nLines, ")\n");
    // Written as a positive range test, so that a level that is not a number fails as well.
    checks.Require(level > 0 && level <= kMaxLevel, kBadTolerance,
                   "unexpected value of tolerance (", level, ")\n");
    return checks;
}

// Works on either axis, as `valueAt` hides which coordinate moves; `count` is the length of that
// axis. Returns nothing if the walk reaches the end without passing the level.
template <class ValueAt>
std::optional<float> FirstCrossing(ValueAt valueAt, int start, int step, int count, float level) {
    if (std::abs(valueAt(start) - level) < kOnLevel) return static_cast<float>(start);

    const bool startsBelow = valueAt(start) < level;
    for (int i = start + step; i >= 0 && i < count; i += step) {
        // A value equal to the level does not end the walk. With 0.2, 0.5, 0.8 and level 0.5 it
        // stops at 0.8, and the interpolation still leads back to the element holding 0.5.
        if (startsBelow ? valueAt(i) > level : valueAt(i) < level) {
            // The lower index of the pair, whichever way the walk goes. Walking down from 0.2 at 5
            // to 0.8 at 4 with level 0.5 gives 4 + (-0.3 / -0.6) = 4.5.
            const int a = std::min(i, i - step);
            const float crossing = a + (level - valueAt(a)) / (valueAt(a + 1) - valueAt(a));
            // Next to a value that is no number, the edge cannot be placed.
            if (std::isnan(crossing)) break;
            return crossing;
        }
    }
    return std::nullopt;
}

}  // namespace

void FeinSuche::SucheUebergang(const Messwert* pMessWerte, int nSamples, int startSample,
                               int startPixel, SearchDirection direction, float tolerance,
                               float& position, bool& found) const try {
    const auto checks = CheckArguments(FailedChecks::kFirstOnly, pMessWerte, nSamples, startSample,
                                       startPixel, 1, direction, tolerance);
    if (checks.Any()) throw checks.ToException(VELA_HERE);

    const bool alongSamples = IsAlongSamples(direction);
    const auto valueAt = [&](int i) {
        return alongSamples ? pMessWerte[i].pixel[startPixel] : pMessWerte[startSample].pixel[i];
    };
    const auto crossing = FirstCrossing(valueAt, alongSamples ? startSample : startPixel,
                                        IsPositive(direction) ? 1 : -1,
                                        alongSamples ? nSamples : kLinePixels, tolerance);
    position = crossing.value_or(0.0f);
    found = crossing.has_value();
    if (!found) {
        ChartLogger::Instance()->Log(
            LOG_TRACE, "\nFeinSuche::SucheUebergang: border not found (searchdir ",
            alongSamples ? "sample " : "pixel ", IsPositive(direction) ? "positive" : "negative",
            ", tolerance ", tolerance, ")");
    }
}
VELA_CATCH_CHAIN

void FeinSuche::SucheKante(const Messwert* pMessWerte, int nSamples, int startSample,
                           int startPixel, int nLines, SearchDirection direction, float tolerance,
                           bool skipSpreadCheck, float& position, bool& found) const try {
    const auto checks = CheckArguments(FailedChecks::kAll, pMessWerte, nSamples, startSample,
                                       startPixel, nLines, direction, tolerance);
    if (checks.Any()) throw checks.ToException(VELA_HERE);

    // Set before any return, so that every unsuccessful end leaves position at 0.
    position = 0;
    found = false;
    // The argument check refuses just the direction 0; other values outside the enumeration end
    // here as not found.
    if (direction < kSamplePositive || direction > kPixelNegative) return;

    const bool alongSamples = IsAlongSamples(direction);
    std::vector<float> crossings(nLines);
    float sum = 0;
    for (int k = 0; k < nLines; ++k) {
        // 5 lines give -2 to 2, 4 lines give -2 to 1.
        const int shift = k - nLines / 2;
        SucheUebergang(pMessWerte, nSamples, startSample + (alongSamples ? shift : 0),
                       startPixel + (alongSamples ? 0 : shift), direction, tolerance, crossings[k],
                       found);
        // One walk without a crossing fails the whole search, since a mean of the others would
        // hide the gap.
        if (!found) return;
        sum += crossings[k];
    }

    const auto [lowest, highest] = std::minmax_element(crossings.begin(), crossings.end());
    // Starts 8 to 12 that all walk up to an edge at 20.3 agree; a start already past it would meet
    // another edge, and the spread would show that.
    found = skipSpreadCheck || *highest - *lowest < kMaxSpread;
    if (found) position = sum / nLines;
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
