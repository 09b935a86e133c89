/*
 * Locates a dark mark inside a rectangular part of a scanned line, in samples and in pixels. The
 * part is copied into a flat matrix and inverted, so that dark cells carry large values. The plain
 * search takes centroids of that matrix, while the Hough search first weights each dark cell by
 * the number of mark positions that would cover it. Both end in the same centroid step, which
 * clears the matrix's first and last sample, so the matrix is logged before that. The area's
 * maxValue is written on the way and fixes the darkness threshold.
 */
#include "DeviceDriver/LYRA/HighLevel/Schwerpunkt.h"

#include <cmath>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/Schablone.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

// Anything brighter is a glint, not paper.
constexpr float kBrightestPaper = 1.2f;
// Serves both as the least mass a centroid is divided by and as the tolerance for spotting values
// at the glint limit.
constexpr float kNegligible = 0.001f;
// Votes are darkness times placements, so a cell of darkness 0.6 passes with 17 placements (10.2)
// but not with 16 (9.6).
constexpr float kHoughThreshold = 10.0f;

void RequireArea(const AreaOfInterest* area) {
    if (!area) throw LYRAException(kNullAreaOfInterest, "pAreaOfInterest* == NULL !", VELA_HERE);
}

// Null pointers throw at once because the checks below dereference both. The range checks are
// collected, so one message can name a bad sample and a bad pixel, and the pixel's code then wins.
void RequireAreaOfLine(const ChartZeile* line, const AreaOfInterest* area) {
    RequireChartLine(line);
    RequireArea(area);
    const auto liesWithin = [](int start, int length, std::ptrdiff_t limit) {
        // Comparing with limit - start, once start is known not to be negative, avoids the
        // overflow that start + length could run into.
        return start >= 0 && length >= 1 && length <= limit - start;
    };
    FailedChecks checks;
    checks.Require(liesWithin(area->startSample, area->nSamples, std::ssize(line->messwerte)),
                   kUnexpectedSample, "unexpected start sample (", area->startSample, ")\n");
    checks.Require(liesWithin(area->startPixel, area->nPixels, kLinePixels), kUnexpectedPixel,
                   "unexpected start pixel (", area->startPixel, ")\n");
    if (checks.Any()) throw checks.ToException(VELA_HERE);
}

/// One axis of an area's matrix.
struct Axis {
    int count;
    int stride;
};

// Every line along the axis has the same say, however dark it is.
float MeanCentroid(const std::vector<float>& values, Axis along, Axis across, float threshold) {
    float centroids = 0;
    int lines = 0;
    // One centroid is computed per line, then the centroids are averaged. With a threshold of 0.5
    // the values 0, 2, 1, 0 give (2*2 + 1*3) / 3 = 2.33, as cells count from 1.
    for (int line = 0; line < across.count; ++line) {
        float mass = 0;
        float moment = 0;
        for (int i = 0; i < along.count; ++i) {
            const float value = values[line * across.stride + i * along.stride];
            // The negated comparison skips NaN as well, which would spoil both sums.
            if (!(value > threshold)) continue;
            mass += value;
            moment += value * (i + 1);
        }
        // A line without enough mass is left out of the average instead of pulling it towards 0,
        // and the division below cannot be by 0.
        if (!(std::abs(mass) > kNegligible)) continue;
        centroids += moment / mass;
        ++lines;
    }
    return lines > 0 ? centroids / lines : 0;
}

/// 1 where a mark covers the [sample][pixel], else 0.
using Kernel = std::vector<std::vector<int>>;

// Rounds the mark's size to whole cells and tests each cell against the rhombus. Columns are
// pixels and rows are samples, so the column comes first in the calls on mark.
Kernel RhombusKernel(float samplingDistance) {
    const float markSamples = MarkLengthInSamples(samplingDistance);
    const float markPixels = kRhombusHeightMm / PIXEL_PITCH;
    const int rows = Truncate(markSamples + 0.5f);
    const int columns = Truncate(markPixels + 0.5f);
    Rhombus mark;
    // The rhombus is centred on a whole cell of the kernel.
    const int centreColumn = columns / 2;
    const int centreRow = rows / 2;
    mark.Init(centreColumn, centreRow, markPixels - 1, markSamples - 1);

    Kernel kernel(rows, std::vector<int>(columns));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            kernel[r][c] = mark.IstInnen(c, r);
        }
    }
    return kernel;
}

Kernel KernelOf(StartUndEndmarkenForm form, float samplingDistance) {
    if (form == StartUndEndmarkenForm::kRhombus) return RhombusKernel(samplingDistance);
    if (form != StartUndEndmarkenForm::kRectangle) {
        throw LYRAException(kBadMarkForm, "unexpected shape of mark", VELA_HERE);
    }
    // The lower bound keeps a negative count from turning into a huge vector size. A length of
    // 12.6 samples gives 11 rows.
    const int rows = std::max(Truncate(MarkLengthInSamples(samplingDistance) - 1), 0);
    return Kernel(rows, std::vector<int>(Truncate(kRectangleHeightMm / PIXEL_PITCH - 1), 1));
}

/// From how many cells of the area the kernel, centred there, covers the cell (sample, pixel).
int CountPlacements(const Kernel& kernel, const AreaOfInterest& area, int sample, int pixel) {
    const auto isInside = [](int index, int count) { return index >= 0 && index < count; };
    const int rows = static_cast<int>(kernel.size());
    int placements = 0;
    for (int r = 0; r < rows; ++r) {
        // Kernel row r covers this sample when the kernel's centre lies at sample + rows / 2 - r,
        // and that centre must be a cell of the area. With a full 3 x 3 kernel a corner cell thus
        // gets 4 placements and an inner one 9.
        if (!isInside(sample + rows / 2 - r, area.nSamples)) continue;
        const int columns = static_cast<int>(kernel[r].size());
        for (int c = 0; c < columns; ++c) {
            if (isInside(pixel + columns / 2 - c, area.nPixels)) placements += kernel[r][c];
        }
    }
    return placements;
}

}  // namespace

void Schwerpunkt::InvertAreaOfInterest(ChartZeile* zeile, const AreaOfInterest* area,
                                       std::vector<float>& values, float& maxValue) try {
    RequireAreaOfLine(zeile, area);
    // The cell for (sample, pixel) sits at sample * nPixels + pixel; the strides and divisions
    // further down rely on this layout.
    values.resize(area->nSamples * area->nPixels);

    maxValue = 0;
    auto cell = values.begin();
    for (Messwert& sample :
         std::span(zeile->messwerte).subspan(area->startSample, area->nSamples)) {
        for (int j = area->startPixel; j < area->startPixel + area->nPixels; ++j) {
            *cell++ = sample.pixel[j];
            if (sample.pixel[j] > maxValue) maxValue = sample.pixel[j];
            sample.flag[j] = kFlagInverted;
        }
    }

    // A glint would otherwise set the reference and make ordinary paper look dark. With a maximum
    // of 1.5 the reference becomes 1.2: paper of 0.9 turns into 0.3, and the glint into 0 instead
    // of -0.3.
    const bool capped = maxValue >= kBrightestPaper;
    if (capped) maxValue = kBrightestPaper;
    for (float& value : values) {
        value = capped && value > maxValue - kNegligible ? 0 : maxValue - value;
    }
}
VELA_CATCH_CHAIN

void Schwerpunkt::BerechneSchwerpunkt(const AreaOfInterest* area, std::vector<float>& values,
                                      float threshold, float& centroidSample,
                                      float& centroidPixel) try {
    RequireArea(area);
    centroidSample = centroidPixel = 0;
    // An empty area leaves both centroids at 0; the fills below need at least one row.
    if (area->nSamples < 1 || area->nPixels < 1) return;

    values.resize(area->nSamples * area->nPixels);
    std::fill_n(values.begin(), area->nPixels, 0.0f);
    std::fill_n(values.rbegin(), area->nPixels, 0.0f);
    // Cells of one pixel lie nPixels apart in the matrix, those of one sample side by side.
    // Swapping the two axes in the calls yields the other centroid.
    const Axis samples{area->nSamples, area->nPixels};
    const Axis pixels{area->nPixels, 1};
    centroidSample = MeanCentroid(values, samples, pixels, threshold);
    centroidPixel = MeanCentroid(values, pixels, samples, threshold);
}
VELA_CATCH_CHAIN

void Schwerpunkt::ErmittleSchwerpunkt(ChartZeile* zeile, AreaOfInterest* area,
                                      float& centroidSample, float& centroidPixel) try {
    RequireAreaOfLine(zeile, area);
    std::vector<float> darkness;
    InvertAreaOfInterest(zeile, area, darkness, area->maxValue);
    ChartLogger::Instance()->WriteValuesOfAreaOfInterest(LOG_AREA_OF_INT, area, darkness,
                                                         "SucheSchwerpunkt");
    // Darkness is maxValue - value, so exceeding maxValue - midLevel means that the value was
    // below midLevel. With a maximum of 0.9 and a middle level of 0.5, a pixel of 0.3 has darkness
    // 0.6, above the threshold of 0.4.
    BerechneSchwerpunkt(area, darkness, area->maxValue - zeile->current.midLevel, centroidSample,
                        centroidPixel);
}
VELA_CATCH_CHAIN

void Schwerpunkt::ErmittleImHoughRaum(ChartZeile* zeile, AreaOfInterest* area,
                                      StartUndEndmarkenForm form, float& centroidSample,
                                      float& centroidPixel) try {
    RequireAreaOfLine(zeile, area);
    const Kernel kernel = KernelOf(form, zeile->parameters.samplingDistance);
    std::vector<float> darkness;
    InvertAreaOfInterest(zeile, area, darkness, area->maxValue);

    const float threshold = area->maxValue - zeile->current.midLevel;
    std::vector<float> votes(darkness.size());
    for (int cell = 0; cell < std::ssize(votes); ++cell) {
        // Bright cells keep 0 votes, however many placements cover them. The check at the top
        // guarantees at least one pixel, so the divisions below are defined.
        if (!(darkness[cell] > threshold)) continue;
        // One by one: a product would round differently, which shows in the log.
        for (int n = CountPlacements(kernel, *area, cell / area->nPixels, cell % area->nPixels);
             n > 0; --n) {
            votes[cell] += darkness[cell];
        }
    }
    ChartLogger::Instance()->WriteValuesOfAreaOfInterest(LOG_AREA_OF_INT, area, votes,
                                                         "SucheImHoughRaum");
    BerechneSchwerpunkt(area, votes, kHoughThreshold, centroidSample, centroidPixel);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
