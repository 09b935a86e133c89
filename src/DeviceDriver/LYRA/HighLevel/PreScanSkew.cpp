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
// A cross-section's centre is referred to a sample and a half beyond the column on which its walks
// run. The skew does not depend on it, only how far the ends are pulled.
constexpr float kReferenceBeyondColumn = 1.5f;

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
    float referenceSample;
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
        return {column + kReferenceBeyondColumn, (upper - lower) * PIXEL_PITCH};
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

// The ends of a skewed bar are not square to the scan. Each end point moves along the samples
// towards its cross-section's reference by the fraction m^2 / (1 + m^2) of its distance from it, m
// being the skew in pixels per sample, and across the pixels along the skew: an unskewed bar keeps
// the points where the walks found them. The weight is worked out in double precision, the shift in
// single.
void CorrectForSkew(MarkenPos& end, const CrossSection& section, float pixelsPerSample) {
    const double cosine = std::cos(std::atan(static_cast<double>(pixelsPerSample)));
    const auto shift =
        static_cast<float>((section.referenceSample - end.sample) * (1 - cosine * cosine));
    end.sample += shift;
    end.pixel -= pixelsPerSample * shift;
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

    const float pixelsPerSample =
        (right.pixel - left.pixel) / (atRight.referenceSample - atLeft.referenceSample);
    CorrectForSkew(left, atLeft, pixelsPerSample);
    CorrectForSkew(right, atRight, pixelsPerSample);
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
