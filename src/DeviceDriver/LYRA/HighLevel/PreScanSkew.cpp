#include "DeviceDriver/LYRA/HighLevel/PreScan.h"

#include <cmath>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/FeinSuche.h"
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"
#include "DeviceDriver/LYRA/HighLevel/SearchLevels.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

// The line starts over the white tile; no bar begins before this sample.
constexpr int kFirstBarSample = 30;
constexpr int kWalksAcross = 4;
constexpr int kWalksAlong = 3;
constexpr float kMaxThicknessDifferenceMm = 2.01f;

/// What differs between the searches for the bar's two ends.
struct Side {
    decltype(&SchnellSuche::SucheKanteObenLinks) findCorner;
    int samplesFromCorner;  ///< to the sample on which the bar's thickness is measured
    SearchDirection outwards;
    const char* noCorner;
    const char* noThickness;
    const char* noEnd;
};

constexpr Side kLeft{&SchnellSuche::SucheKanteObenLinks,
                     6,
                     kSampleNegative,
                     "top left edge of bar not found",
                     "vertical search: left side of bar not found",
                     "horizontal search: left edge of bar not found"};
constexpr Side kRight{&SchnellSuche::SucheKanteObenRechts,
                      7,
                      kSamplePositive,
                      "top right edge of bar not found",
                      "vertical search: right side of bar not found",
                      "horizontal search: right edge of of bar not found"};

/// The bar's cross-section a little inside one of its ends.
struct CrossSection {
    float sample;
    float thicknessMm;
};

/// Searches the ends of the bar. Both draw on one allowance of retries.
class EndSearch {
public:
    EndSearch(SchnellSuche& corners, PrescanZeile& searched)
        : quickSearch(corners), line(searched) {}

    /// Writes the sample at which the bar ends and the pixel of its centre line into `end`.
    CrossSection Find(const Side& side, int startSample, MarkenPos& end) {
        int cornerSample = 0;
        int cornerPixel = 0;
        FindCorner(side, startSample, cornerSample, cornerPixel);

        const int column = cornerSample + side.samplesFromCorner;
        const int inside = std::max(cornerPixel, kWalksAcross / 2);
        const float upper = Edge(column, inside, kWalksAcross, kPixelPositive, side.noThickness);
        const float lower = Edge(column, inside, kWalksAcross, kPixelNegative, side.noThickness);
        end.pixel = (upper + lower) * 0.5f;

        const int centreLine = std::max(Truncate(end.pixel + 0.5f) - 1, kWalksAlong / 2);
        end.sample = Edge(column, centreLine, kWalksAlong, side.outwards, side.noEnd);
        return {static_cast<float>(column), (upper - lower) * PIXEL_PITCH};
    }

private:
    void FindCorner(const Side& side, int startSample, int& sample, int& pixel) {
        while (retries <= kLevelRetries) {
            bool found = false;
            (quickSearch.*side.findCorner)(&line, startSample, 0, sample, pixel, found);
            if (found) return;
            line.current = CalcLevels::Instance()->GetRetryLevels(line.base, ++retries, false);
        }
        throw LYRAException(kStartBarEndsNotFound, side.noCorner, VELA_HERE);
    }

    float Edge(int sample, int pixel, int walks, SearchDirection direction,
               const char* notFound) const {
        float position = 0;
        bool found = false;
        FeinSuche().SucheKante(line.messwerte.data(), line.parameters.nSamples, sample, pixel,
                               walks, direction, line.current.midLevel, false, position, found);
        if (!found) throw LYRAException(kStartBarEndsNotFound, notFound, VELA_HERE);
        return position;
    }

    SchnellSuche& quickSearch;
    PrescanZeile& line;
    int retries = 0;
};

// The ends of a skewed bar are square to the bar, not to the scan. The walk that found an end ran
// along the pixel row of the cross-section's centre, so the end's middle is the point of the bar's
// centre line, through the two cross-sections' centres, nearest to the walk's crossing: a little
// towards the cross-section along the samples, and on the centre line across them. Samples and
// pixels have different sizes, so the projection is made in millimetres.
void CorrectForSkew(MarkenPos& end, const CrossSection& section, float pixelsPerSample,
                    float samplingDistance) {
    // A line without a sampling distance has no length along the samples to project.
    const double slope =
        samplingDistance > 0 ? double{pixelsPerSample} * PIXEL_PITCH / samplingDistance : 0;
    const double cosine = std::cos(std::atan(slope));
    const auto shift = static_cast<float>((section.sample - end.sample) * (1 - cosine * cosine));
    end.sample += shift;
    end.pixel += pixelsPerSample * (end.sample - section.sample);
}

}  // namespace

void PreScan::DetectSchraegeDesBalkens(int step, CScanner* scanner, Marker& marker,
                                       float& thickness) try {
    PrescanZeile& line = LineOf(step);
    RequireScanner(scanner);
    marker.fwd.Init();
    thickness = 0;

    auto& [left, right] = line.pos;
    EndSearch search(*schnellSuche, line);
    const CrossSection atLeft = search.Find(kLeft, kFirstBarSample, left);
    const CrossSection atRight = search.Find(kRight, Truncate(left.sample), right);

    const float pixelsPerSample = (right.pixel - left.pixel) / (atRight.sample - atLeft.sample);
    CorrectForSkew(left, atLeft, pixelsPerSample, line.parameters.samplingDistance);
    CorrectForSkew(right, atRight, pixelsPerSample, line.parameters.samplingDistance);
    for (MarkenPos& end : line.pos) {
        scanner->GetInterpolatedPosition(end.sample, end.pixel, SCAN_FWD, false, &end.x, &end.y);
    }

    // Two corners that differ in thickness, or lie one above the other, belong to no single bar.
    if (!(std::abs(atLeft.thicknessMm - atRight.thicknessMm) <= kMaxThicknessDifferenceMm) ||
        !std::isfinite(pixelsPerSample)) {
        throw LYRAException(kStartBarEndsNotFound, "prescan step 2: bar not found", VELA_HERE);
    }
    thickness = line.balkenbreite = (atLeft.thicknessMm + atRight.thicknessMm) * 0.5f;
    marker.fwd = {left.x, right.x, left.y, right.y};
    line.current = CalcLevels::Instance()->AnalyzeHorizontalScannedBarArea(
        &line, left.pixel, left.sample, right.pixel, right.sample);

    ChartLogger& log = *ChartLogger::Instance();
    log.LogSearchLevels(LOG_TRACE, line.current, "nach DetectSchraegeDesBalkens");
    log.Log(LOG_TRACE, "\nPrSc 1\t---\t---\t---\t---\t", left.sample, "\t", left.pixel, "\t",
            right.sample, "\t", right.pixel, "\t", left.x, "\t", left.y, "\t", right.x, "\t",
            right.y, "\t\tBalkenbreite=\t", thickness);
    log.WritePositionValues(LOG_POSITIONS, nullptr, left.x, left.y, right.x, right.y, thickness);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
