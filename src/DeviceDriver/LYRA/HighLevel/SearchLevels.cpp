/*
 * Turns prescan readings into black, middle and white levels for the searches. Readings of a
 * window go into a histogram, and a level is read off where the expected number of brightest or
 * darkest values is reached. The first scan across the bar finds the bar itself and takes its
 * levels directly. The two bar-area analyses place windows around known positions, work out how
 * many black and white values to expect there, and share CalculateScanLevels. Retry scaling and
 * averaging work on finished levels, and no measurement is kept between calls.
 */
#include "DeviceDriver/LYRA/HighLevel/SearchLevels.h"

#include <array>
#include <cmath>
#include <optional>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

// So many samples or pixels of a dark or bright stretch are lost to its two blurred edges.
constexpr float kBlurredEdges = 1.4f;
// Of the values that the geometry says are black or white, this share is relied on.
constexpr float kReliableShare = 0.9f;

CalcLevels* instance = nullptr;

/// Counts line-sensor values in steps of 0.01.
class LevelHistogram {
public:
    // Adding half a step before truncating rounds to the nearest bin: 0.456 lands in bin 46.
    // Values from about 1.195 up share bin 119, and those below 0 share bin 0.
    void Add(float value) { ++bins[std::clamp(Truncate((value + 0.005f) * 100), 0, kBins - 1)]; }

    /// The level that the `count` brightest values reach.
    float LevelOfBrightest(int count) const {
        // Walks down from the top until enough values are seen: with 3 values in bin 90 and 5 in
        // bin 80, a count of 5 gives 0.80. With too few values it runs down to bin 0 and yields 0.
        int bin = kBins;
        for (int seen = 0; seen < count && bin > 0;) {
            seen += bins[--bin];
        }
        return LevelOf(bin);
    }

    /// The level that the `count` darkest values do not exceed.
    float LevelOfDarkest(int count) const {
        // Starts one below the first bin because the loop increments before it reads. With too few
        // values it ends at the top bin, 1.19, which CalculateScanLevels rejects as black.
        int bin = -1;
        for (int seen = 0; seen < count && bin < kBins - 1;) {
            seen += bins[++bin];
        }
        return LevelOf(bin);
    }

private:
    static constexpr int kBins = 120;
    static float LevelOf(int bin) { return static_cast<float>(bin) / 100; }

    std::array<int, kBins> bins{};
};

struct Stretch {
    int start = 0;
    int length = 0;

    int End() const { return start + length; }
};

// Shifts the stretch rather than cutting it, so that the expected value counts still match its
// size: start 95 and length 20 within a limit of 100 become 80 and 20. A stretch longer than the
// limit is cut to it, and a negative length becomes 0.
Stretch MovedInside(Stretch stretch, int limit) {
    const int length = std::min(std::max(stretch.length, 0), limit);
    return {std::clamp(stretch.start, 0, limit - length), length};
}

// Both stretches must lie inside the line, as the indices are not checked here;
// CalculateScanLevels moves its window inside first.
LevelHistogram HistogramOf(const PrescanZeile& line, Stretch samples, Stretch pixels) {
    LevelHistogram histogram;
    for (int i = samples.start; i < samples.End(); ++i) {
        for (int j = pixels.start; j < pixels.End(); ++j) {
            histogram.Add(line.messwerte[i].pixel[j]);
        }
    }
    return histogram;
}

constexpr Stretch kCentrePixels{CENTER_PIXEL, 2};

bool IsUnlit(const PrescanZeile& line, int nSamples) {
    constexpr float kUnlitLevel = 0.1f;
    int dark = 0;
    for (int i = 0; i < nSamples; ++i) {
        for (int j = kCentrePixels.start; j < kCentrePixels.End(); ++j) {
            // Adds 0 or 1 per value, so the sum can reach 2 * nSamples. With 100 samples the line
            // is unlit from 191 dark values on.
            dark += line.messwerte[i].pixel[j] < kUnlitLevel;
        }
    }
    return dark > 1.9f * nSamples;  // 95 % of the two pixels' values
}

std::optional<Stretch> FirstDarkRun(const PrescanZeile& line, float threshold, int minLength) {
    const int nSamples = line.parameters.nSamples;
    // For 100 samples and a minimum of 20 the scan stops before sample 82, and a run still going
    // there counts with the length reached so far. The second term keeps a minimum of 1 from
    // reading past the line.
    const int end = std::min(nSamples - minLength + 2, nSamples);
    Stretch run;
    if (minLength <= 0) return run;
    for (int i = 0; i < end; ++i) {
        const auto& pixel = line.messwerte[i].pixel;
        // One dark pixel of the two is enough to make the sample dark.
        const bool bright =
            pixel[CENTER_PIXEL] >= threshold && pixel[CENTER_PIXEL + 1] >= threshold;
        if (!bright) {
            ++run.length;
        } else if (run.length >= minLength) {
            break;
        } else {
            // The run was too short, so counting starts again right behind this bright sample.
            run = {i + 1, 0};
        }
    }
    if (run.length < minLength) return std::nullopt;
    return run;
}

SearchLevels LevelsBetween(float black, float white) {
    return {black, (white + black) * 0.5f, white};
}

int ReliableCount(float extent) {
    return Truncate(extent * kReliableShare);
}

// Measured against the left value, so swapping the arguments can change the result. A left value
// of 0 gives infinity or NaN, and the callers' negated comparisons treat both as disagreement.
float RelativeDifference(float left, float right) {
    return std::abs(right - left) / left;
}

// Each pair of attempts takes one more step than the last. The weak factors are about 1.04, 0.96,
// 1.08, 0.92, 1.12 and 0.89, the strong ones 1.14, 0.74, 1.30, 0.55, 1.48 and 0.41. Other attempt
// numbers leave the levels unchanged.
float RetryFactor(int attempt, bool strong) {
    if (attempt < 1 || attempt > kLevelRetries) return 1;
    constexpr double kWeakStep = 1.04f;
    constexpr double kStrongStepUp = 1.14f;
    constexpr double kStrongStepDown = 0.74f;
    const int steps = (attempt + 1) / 2;
    if (attempt % 2 == 1) {
        return static_cast<float>(std::pow(strong ? kStrongStepUp : kWeakStep, steps));
    }
    return static_cast<float>(strong ? std::pow(kStrongStepDown, steps)
                                     : 1 / std::pow(kWeakStep, steps));
}

}  // namespace

// Creates the object on first use. Pointers handed out earlier are dead after ReleaseInstance, so
// callers should not keep them across it.
CalcLevels* CalcLevels::Instance() try {
    if (!instance) instance = new CalcLevels;
    return instance;
}
VELA_CATCH_CHAIN

void CalcLevels::ReleaseInstance() {
    delete instance;
    // Without this the next Instance call would return the deleted object instead of creating a
    // new one.
    instance = nullptr;
}

SearchLevels CalcLevels::AnalyzeVerticalScan(PrescanZeile* line, float minBarSamples) try {
    const int paperSamples = line->parameters.nSamples / 3;
    // Has to precede the white level, because an unlit line would still yield one, far too low.
    if (IsUnlit(*line, paperSamples)) throw LYRAException(kStartBarNotFound, "no light", VELA_HERE);
    // Takes the level that the brightest third of the paper values reach. For 300 samples that is
    // 66 of the 200 values which the two centre pixels deliver in the first 100 samples.
    const float white =
        HistogramOf(*line, {0, paperSamples}, kCentrePixels).LevelOfBrightest(2 * paperSamples / 3);

    const float threshold = 0.9f * white;
    // The blurred edges may pass as bright, so the run may be shorter than the bar: 20 expected
    // samples ask for a run of 18.
    const int minLength = Truncate(minBarSamples - kBlurredEdges);
    const auto bar = FirstDarkRun(*line, threshold, minLength);
    if (!bar) throw LYRAException(kStartBarNotFound, "bar not found", VELA_HERE);

    // The run holds two values per sample, and less than half of them are used. A run of 40 with a
    // minimum of 18 takes 30 of its 80 values; longer runs are capped at 54.
    const int blackCount =
        std::min(Truncate(0.75f * bar->length + 0.5f), Truncate(2 * minLength * 1.5f + 0.5f));
    const float black = HistogramOf(*line, *bar, kCentrePixels).LevelOfDarkest(blackCount);
    if (black >= threshold) {
        throw LYRAException(kStartBarNotFound, "no black values found", VELA_HERE);
    }
    return LevelsBetween(black, white);
}
VELA_CATCH_CHAIN

SearchLevels CalcLevels::CalculateScanLevels(PrescanZeile* line, int startPixel, int startSample,
                                             int nPixels, int nSamples, int whiteCount,
                                             int blackCount) try {
    const LevelHistogram histogram =
        HistogramOf(*line, MovedInside({startSample, nSamples}, line->parameters.nSamples),
                    MovedInside({startPixel, nPixels}, kLinePixels));

    float white = histogram.LevelOfBrightest(whiteCount);
    // Too little paper in the window pulls this level down among the dark values, which shows as a
    // level at or below the line's middle.
    if (white <= line->base.midLevel) {
        ChartLogger::Instance()->Log(LOG_TRACE, "\nno white level detected (level = ", white, ")");
        white = line->base.whiteLevel;
    }
    float black = histogram.LevelOfDarkest(blackCount);
    // The limit of 1.0 catches the 1.19 of a histogram with too few values, whatever the line's
    // middle level is.
    if (black >= 1.0f || black >= line->base.midLevel) {
        ChartLogger::Instance()->Log(LOG_TRACE, "\nno black level detected (level = ", black, ")");
        black = line->base.blackLevel;
    }

    // Both outer levels move inwards by a quarter of the contrast: black 0.2 and white 0.8 become
    // 0.35 and 0.65, with the middle at 0.5. LevelsBetween leaves them where they are.
    const float margin = (white - black) * 0.25f;
    return {black + margin, (white + black) * 0.5f, white - margin};
}
VELA_CATCH_CHAIN

SearchLevels CalcLevels::AnalyzeVerticalScannedBarArea(PrescanZeile* line, float pixelCentre,
                                                       float sampleCentre) try {
    constexpr int kPixels = 20;
    constexpr float kPaperBeforeMm = 10;
    constexpr float kPaperMm = kPaperBeforeMm + 3;
    const float distance = line->parameters.samplingDistance;
    const float barMm = line->balkenbreite;

    // The window spans 10 mm of paper before the bar, the bar, and 3 mm behind it. With a 2 mm
    // bar, a distance of 0.1 mm and a centre at sample 500 it starts at 390 and has 150 samples,
    // of which 2300 values should be white and 320 black.
    const int startPixel = Truncate(pixelCentre + 0.5f) - kPixels / 2;
    const int startSample =
        Truncate(sampleCentre - (barMm * 0.5f + kPaperBeforeMm) / distance + 0.5f);
    const int nSamples = Truncate((barMm + kPaperMm) / distance + 0.5f);
    const int whiteCount = kPixels * ReliableCount(kPaperMm / distance - kBlurredEdges);
    const int blackCount = kPixels * ReliableCount(barMm / distance - kBlurredEdges);
    return CalculateScanLevels(line, startPixel, startSample, kPixels, nSamples, whiteCount,
                               blackCount);
}
VELA_CATCH_CHAIN

SearchLevels CalcLevels::AnalyzeHorizontalScannedBarArea(PrescanZeile* line, float leftPixel,
                                                         float leftSample, float rightPixel,
                                                         float rightSample) try {
    // A window reaches this far to either side of the bar's end, and beyond both its long edges.
    constexpr int kReachSamples = 10;
    constexpr int kReachPixels = 18;
    constexpr float kBlurredEdge = kBlurredEdges / 2;
    constexpr float kAgreement = 0.1f;
    const float barMm = line->balkenbreite;
    const float barPixels = barMm / PIXEL_PITCH;

    const int nPixels = Truncate(barPixels + 0.5f) + 2 * kReachPixels;
    // Ten samples beyond the bar's end are paper across the whole window, and ten beside the bar
    // are paper in the two margins. A bar of 40 pixels makes the window 76 wide and gives 990
    // white and 340 black values out of 1520.
    const int whiteCount =
        kReachSamples * ReliableCount(nPixels - kBlurredEdges + 2 * kReachPixels);
    const int blackCount = kReachSamples * ReliableCount(barPixels - kBlurredEdges);
    // The window reaches equally far to both sides of the bar's end, so the same counts serve the
    // left and the right end.
    const auto levelsAround = [&](float pixel, float sample) {
        const int barStart = Truncate(pixel - kBlurredEdge + (-0.5f * barMm) / PIXEL_PITCH + 0.5f);
        const int startSample = Truncate(sample + kBlurredEdge - kReachSamples + 0.5f);
        return CalculateScanLevels(line, barStart - kReachPixels, startSample, nPixels,
                                   2 * kReachSamples, whiteCount, blackCount);
    };
    const SearchLevels left = levelsAround(leftPixel, leftSample);
    const SearchLevels right = levelsAround(rightPixel, rightSample);

    const float blackDifference = RelativeDifference(left.blackLevel, right.blackLevel);
    if (!(blackDifference <= kAgreement)) {
        ChartLogger::Instance()->Log(
            LOG_TRACE, "\nDifference between detected black level from left (", left.blackLevel,
            ") to detected black level from right (", right.blackLevel, ") is ", blackDifference);
        return {};
    }
    if (!(RelativeDifference(left.whiteLevel, right.whiteLevel) <= kAgreement)) return {};
    return LevelsBetween((left.blackLevel + right.blackLevel) * 0.5f,
                         (left.whiteLevel + right.whiteLevel) * 0.5f);
}
VELA_CATCH_CHAIN

SearchLevels CalcLevels::AverageLevels(SearchLevels a, float weightA, SearchLevels b,
                                       float weightB) try {
    const float sum = weightA + weightB;
    // The weights need not add up to 1, since the means are divided by their sum: weights 1 and 3
    // turn 0.4 and 0.6 into 0.55. The negated test also rejects a NaN sum.
    if (!(std::abs(sum) >= 0.001f)) {
        throw LYRAException(kDivisionByZero, "Unable to divide (division by zero)", VELA_HERE);
    }
    const auto mean = [&](float levelA, float levelB) {
        return (weightA * levelA + weightB * levelB) / sum;
    };
    return {mean(a.blackLevel, b.blackLevel), mean(a.midLevel, b.midLevel),
            mean(a.whiteLevel, b.whiteLevel)};
}
VELA_CATCH_CHAIN

SearchLevels CalcLevels::GetRetryLevels(SearchLevels levels, int attempt, bool strong) {
    // The factor applies to the unscaled levels, so pass the original ones on each attempt;
    // feeding a result back in would compound the factors.
    const float factor = RetryFactor(attempt, strong);
    return {levels.blackLevel * factor, levels.midLevel * factor, levels.whiteLevel * factor};
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
