/*
 * Locates the start bar on a prescan line, first by its edges on two centre pixels, then by its
 * top corners. The edge search compares single values with the middle level, while the corner
 * searches lay a fixed pattern of bright and dark blocks over the picture. Both corner methods
 * share the argument check and the scan, and differ in the pattern and the origins they try. The
 * right corner also reads the chart's conditions, so Init must have set the store before.
 */
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"

#include <cstdlib>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

constexpr int kCornerSamples = 15;
constexpr int kCornerPixels = 12;
// The highest origin at which the template's 12 pixels still lie on the sensor.
constexpr int kLastCornerPixel = kLinePixels - kCornerPixels;

/// A rectangle of cells, placed relative to a corner template's origin.
struct Block {
    int sample;
    int pixel;
    int nSamples;
    int nPixels;
    // The rest may be grey, but not of the opposite colour. The dark block has 13 x 8 = 104 cells
    // and needs 94, so up to ten may be grey.
    int requiredHits;
};

/// Paper above the bar, paper beside its end, and the bar. The blurred edges lie between them.
struct CornerTemplate {
    Block brightLine;
    Block brightColumn;
    Block darkBlock;
    const char* side;
};

// Sample 0 is paper and the bar starts at sample 2. Pixels 0 to 7 are dark and pixel 11 is bright;
// pixels 8 to 10 are left untested from sample 1 on.
constexpr CornerTemplate kLeftCorner{
    {1, 11, 14, 1, 13}, {0, 0, 1, 12, 11}, {2, 0, 13, 8, 94}, "links"};
// The mirror image: the bar covers samples 0 to 12 and sample 14 is paper.
constexpr CornerTemplate kRightCorner{
    {0, 11, 14, 1, 13}, {14, 0, 1, 12, 11}, {0, 0, 13, 8, 94}, "rechts"};

// Swapping the two predicates makes the same loop test for paper or for the bar. Nothing is
// checked against the line's ends, so the caller must choose an origin at which the block fits.
template <class IsHit, class IsVeto>
bool BlockFits(const Block& block, const Messwert* origin, int originPixel, IsHit isHit,
               IsVeto isVeto) {
    int hits = 0;
    for (int i = 0; i < block.nSamples; ++i) {
        for (int j = 0; j < block.nPixels; ++j) {
            const float value = origin[block.sample + i].pixel[originPixel + block.pixel + j];
            if (isHit(value)) {
                ++hits;
            } else if (isVeto(value)) {
                return false;
            }
        }
    }
    return hits >= block.requiredHits;
}

bool CornerFits(const CornerTemplate& corner, const PrescanZeile& line, int sample, int pixel) {
    const auto isWhite = [&](float value) { return value > line.current.whiteLevel; };
    const auto isBlack = [&](float value) { return value < line.current.blackLevel; };
    const Messwert* origin = &line.messwerte[sample];
    // The small blocks of 14 and 12 cells come first, so the 104 dark cells are read only where
    // both fit.
    return BlockFits(corner.brightLine, origin, pixel, isWhite, isBlack) &&
           BlockFits(corner.brightColumn, origin, pixel, isWhite, isBlack) &&
           BlockFits(corner.darkBlock, origin, pixel, isBlack, isWhite);
}

/// The origins to try: `count` samples from `first` on, upwards or downwards.
struct Origins {
    int first;
    int count;
    int step;
};

bool FindCorner(const CornerTemplate& corner, const PrescanZeile& line, Origins origins,
                int startPixel, int& sample, int& pixel) {
    sample = 0;
    pixel = 0;
    // Runs from the high pixels down, so the topmost fit wins, and leaves out startPixel origins
    // at either end. If the highest origin were 100, a startPixel of 10 would try 90 down to 10;
    // above 50, no row would be tried.
    for (int row = kLastCornerPixel - startPixel; row >= startPixel; --row) {
        for (int k = 0; k < origins.count; ++k) {
            const int origin = origins.first + k * origins.step;
            if (!CornerFits(corner, line, origin, row)) continue;
            sample = origin;
            pixel = row;
            return true;
        }
    }
    ChartLogger::Instance()->Log(
        LOG_TRACE, "\nSchnellSuche::SucheKanteObenLinks: Schablone rastet ", corner.side,
        " oben nicht ein (Weisslevel=", line.current.whiteLevel,
        ", Schwarzlevel=", line.current.blackLevel, ") -> Level anpassen !");
    return false;
}

void CheckCornerArguments(const PrescanZeile* line, int startSample, int startPixel) {
    // Thrown at once, because the checks below read the line.
    if (!line) throw LYRAException(kNullPrescanLine, "PrescanZeile* == NULL !", VELA_HERE);
    FailedChecks checks;
    // On a line of fewer than 15 samples the upper limit is negative, so no start is accepted.
    checks.Require(startSample >= 0 && startSample <= line->parameters.nSamples - kCornerSamples,
                   kUnexpectedSample, "unexpected start sample (", startSample, ")\n");
    checks.Require(startPixel >= 0 && startPixel <= kLastCornerPixel, kUnexpectedPixel,
                   "unexpected start pixel (", startPixel, ")\n");
    if (checks.Any()) throw checks.ToException(VELA_HERE);
}

Origins RightCornerOrigins(const Properties* conditions, const Parameters& line, int barStart) {
    constexpr int kReachSamples = 25;
    // This chart's barcode has not been read yet, so the bar may have any length.
    int lowest = barStart + 10;
    int highest = line.nSamples - kReachSamples;
    // With a known bar length, only 25 samples either side of the expected end are tried. A bar
    // from sample 100, 10 mm long at 0.1 mm, should end at 200, which gives origins 175 to 225 if
    // the line is long enough.
    if (IntCondition(conditions, CHART_TYPE) != Barcode_Chartinfo) {
        const float barSamples =
            FloatCondition(conditions, LARGE_BAR_SIZE_X) / line.samplingDistance;
        const int barEnd = Truncate(barStart + barSamples);
        lowest = std::max(barEnd - kReachSamples, 0);
        highest = std::min(barEnd + kReachSamples, line.nSamples - kCornerSamples);
    }
    // Goes downwards, so the corner farthest along the line is found first. If highest lies below
    // lowest, the count is 0 or less and nothing is tried.
    return {highest, highest - lowest + 1, -1};
}

}  // namespace

void SchnellSuche::SucheKantenStartbalken(int edge, const PrescanZeile* line, int& startSample,
                                          int* edges, bool& found) try {
    FailedChecks checks;
    checks.Require(edge == kLeadingEdge || edge == kTrailingEdge, kUnexpectedMarkCount,
                   "unexpected number of searching marks (", edge, ")\n");
    checks.Require(line != nullptr, kNullPrescanLine, "PrescanZeile* == NULL !\n");
    // A null line passes here, since the check above has already recorded it and it must not be
    // read.
    checks.Require(!line || (startSample >= 0 && startSample < line->parameters.nSamples),
                   kUnexpectedSample, "unexpected start sample (", startSample, ")\n");
    if (checks.Any()) throw checks.ToException(VELA_HERE);

    const int nSamples = line->parameters.nSamples;
    // Captures startSample by reference, so it follows the loops below. A value equal to the
    // middle level is not yet past the edge.
    const auto isPastEdge = [&](int column) {
        const float value = line->messwerte[startSample].pixel[CENTER_PIXEL + column];
        return edge == kLeadingEdge ? value < line->current.midLevel
                                    : value > line->current.midLevel;
    };

    // An edge that lies before the line's start cannot be measured.
    if (startSample == 0) {
        while (startSample < nSamples && isPastEdge(0) && isPastEdge(1)) {
            ++startSample;
        }
    }

    // 0 means not found yet, which is why an edge cannot be reported at sample 0.
    edges[0] = edges[1] = 0;
    for (; startSample < nSamples; ++startSample) {
        // The trailing edge shows at the first bright sample, one after the last dark one: if 241
        // turns bright, 240 is recorded.
        const int darkSample = edge == kLeadingEdge ? startSample : startSample - 1;
        for (int column : {0, 1}) {
            if (edges[column] == 0 && isPastEdge(column)) edges[column] = darkSample;
        }
        // Leaves before the increment, so startSample stays at the sample that settled the second
        // edge. Running out of samples leaves it at nSamples, which means not found.
        if (edges[0] > 0 && edges[1] > 0) break;
    }
    // The two neighbouring pixels must agree to one sample: 240 and 241 pass, 240 and 242 do not,
    // though both values stay in edges.
    found = startSample < nSamples && std::abs(edges[0] - edges[1]) <= 1;
}
VELA_CATCH_CHAIN

void SchnellSuche::SucheKanteObenLinks(const PrescanZeile* line, int startSample, int startPixel,
                                       int& sample, int& pixel, bool& found) try {
    CheckCornerArguments(line, startSample, startPixel);
    // The count is 0 if startSample is the last one the check admits; then nothing is tried and
    // found becomes false.
    const Origins origins{startSample, line->parameters.nSamples - kCornerSamples - startSample, 1};
    found = FindCorner(kLeftCorner, *line, origins, startPixel, sample, pixel);
}
VELA_CATCH_CHAIN

void SchnellSuche::SucheKanteObenRechts(const PrescanZeile* line, int startSample, int startPixel,
                                        int& sample, int& pixel, bool& found) try {
    CheckCornerArguments(line, startSample, startPixel);
    const Origins origins = RightCornerOrigins(configuration, line->parameters, startSample);
    found = FindCorner(kRightCorner, *line, origins, startPixel, sample, pixel);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
