/*
 * Draws the grid that says where a position mark must be dark, where paper must be bright and
 * where either will do. Init clears the old grid, has it drawn for the requested form and counts
 * the black and white cells, from which the search later derives how many hits it needs. The
 * diamond geometry serves the rhombus only.
 */
#include "DeviceDriver/LYRA/HighLevel/Schablone.h"

#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

// Prepares the terms of the four edge lines; w must not be 0. Centre (10, 20), width 8 and height
// 4 give slope 0.5, halfHeight 2, leftTerm 3 and yBottom 18, so at x = 10 the inside runs from y =
// 18 to 22.
void Rhombus::Init(float cx, float cy, float w, float h) {
    slope = h / w;
    halfHeight = h * 0.5f;
    leftTerm = (cx - w * 0.5f) * slope;
    yBottom = cy - halfHeight;
}

bool Rhombus::IstInnen(float x, float y) const {
    const float rising = slope * x + yBottom;
    const float falling = yBottom - slope * x;
    // The first two tests are the edges that rise with x, the last two those that fall.
    return y < rising + halfHeight - leftTerm && y > rising - halfHeight - leftTerm &&
           y > leftTerm + (halfHeight + falling) && y < leftTerm + (3 * halfHeight + falling);
}

float MarkLengthInSamples(float samplingDistanceMm) {
    const float length = kMarkLengthMm / samplingDistanceMm;
    // Written as a negation so that NaN fails as well. A distance of 0.1 mm gives 50 samples; a
    // distance of 0 gives infinity, which the upper limit stops.
    if (!(length > 0 && length <= kMaxScanSamples)) {
        throw LYRAException(kBadSamplingDistance,
                            Concat("unexpected sampling distance (", samplingDistanceMm, ")\n"),
                            VELA_HERE);
    }
    return length;
}

void SchabloneFuerQuickSearch::Init(StartUndEndmarkenForm form, float distanceMm) try {
    // Compares with the distance the grid was drawn for, so small steps cannot add up. Drawn at
    // 0.100 mm, it is kept at 0.104 (ratio 0.96) and redrawn at 0.106 (0.94). After a rectangle
    // the recorded distance is 0, which forces a redraw.
    const float ratio = samplingDistance / distanceMm;
    const bool rhombus = form == StartUndEndmarkenForm::kRhombus;
    if (rhombus && nBlack > 0 && ratio > 0.95f && ratio < 1.05f) return;

    // Zeroes the counts that are summed up below, and leaves an empty template if drawing throws.
    Reset();
    if (rhombus) {
        DrawRhombus(distanceMm);
    } else if (form == StartUndEndmarkenForm::kRectangle) {
        DrawRectangle(distanceMm);
    } else {
        throw LYRAException(kBadMarkForm,
                            Concat("unexpected type of mark (", static_cast<int>(form), ")\n"),
                            VELA_HERE);
    }
    for (const auto& column : grid) {
        nBlack += static_cast<int>(std::count(column.begin(), column.end(), kExpectBlack));
        nWhite += static_cast<int>(std::count(column.begin(), column.end(), kExpectWhite));
    }
}
VELA_CATCH_CHAIN

void SchabloneFuerQuickSearch::Reset() {
    *this = {};
}

void SchabloneFuerQuickSearch::MakeWhite(int nSamples, int nPixels) {
    grid.assign(nSamples, std::vector<int>(nPixels, kExpectWhite));
    width = nSamples;
    height = nPixels;
}

// The mark's blurred outline falls between a black core and a white surround, and is ignored.
void SchabloneFuerQuickSearch::DrawRhombus(float distanceMm) {
    const float markSamples = MarkLengthInSamples(distanceMm);
    const float markPixels = kRhombusHeightMm / PIXEL_PITCH;
    const float outerSamples = markSamples * 1.4f;
    const float outerPixels = markPixels * 1.17f;
    // 50 mark samples give an outline of 70 and a grid 72 samples wide.
    MakeWhite(Truncate(outerSamples + 2.5f), Truncate(outerPixels + 3.5f));
    samplingDistance = distanceMm;

    const int centrePixel = height / 2 - 1;
    const int centreSample = width / 2 - 1;
    Rhombus core;
    Rhombus outline;
    // Here x is the pixel and y the sample, the reverse of the grid's index order; hence
    // IstInnen(j, i) next to grid[i][j].
    core.Init(centrePixel, centreSample, markPixels * 0.715f, markSamples * 0.7f);
    outline.Init(centrePixel, centreSample, outerPixels, outerSamples);
    for (int i = 1; i < width - 1; ++i) {
        for (int j = 1; j < height - 1; ++j) {
            if (core.IstInnen(j, i)) {
                grid[i][j] = kExpectBlack;
            } else if (outline.IstInnen(j, i)) {
                grid[i][j] = kIgnore;
            }
        }
    }
}

// On each axis: one white cell, two ignored, the black core, one ignored and two white.
void SchabloneFuerQuickSearch::DrawRectangle(float distanceMm) {
    constexpr int kMargin = 3;
    MakeWhite(Truncate(MarkLengthInSamples(distanceMm) - 1) + 2 * kMargin,
              Truncate(kRectangleHeightMm / PIXEL_PITCH - 1) + 2 * kMargin);
    // 50 mark samples give a width of 55: sample 0 is white, 1 and 2 are ignored, 3 to 51 black,
    // 52 ignored, 53 and 54 white.
    for (int i = 1; i < width - 2; ++i) {
        for (int j = 1; j < height - 2; ++j) {
            const bool core =
                i >= kMargin && i < width - kMargin && j >= kMargin && j < height - kMargin;
            grid[i][j] = core ? kExpectBlack : kIgnore;
        }
    }
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
