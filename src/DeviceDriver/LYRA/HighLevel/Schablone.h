#pragma once

#include <vector>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

constexpr float kMarkLengthMm = 5.0f;
constexpr float kRhombusHeightMm = 2.5f;
constexpr float kRectangleHeightMm = 3.0f;

/// A diamond whose diagonals lie along the axes.
struct Rhombus {
    /// Centre, and full extent along x and along y.
    void Init(float cx, float cy, float w, float h);
    /// "Is inside": false on the edges.
    bool IstInnen(float x, float y) const;

    float slope = 0.0f;
    float halfHeight = 0.0f;
    float leftTerm = 0.0f;
    float yBottom = 0.0f;
};

/// "Template for the quick search": what the line sensor must see on and around a position mark.
class SchabloneFuerQuickSearch {
public:
    enum Cell : int { kIgnore = 0, kExpectWhite = 1, kExpectBlack = 2 };

    /// Builds the template; a rhombus made for a sampling distance within 5 % is kept. Throws
    /// 21012 for an unknown form and 20100 for a distance at which no line could hold a mark.
    void Init(StartUndEndmarkenForm form, float distanceMm);
    void Reset();

    int width = 0;   ///< In samples.
    int height = 0;  ///< In pixels.
    int nBlack = 0;
    int nWhite = 0;
    float samplingDistance = 0.0f;       ///< Recorded for the rhombus only.
    std::vector<std::vector<int>> grid;  ///< A Cell for each [sample][pixel].

private:
    void MakeWhite(int nSamples, int nPixels);
    void DrawRhombus(float distanceMm);
    void DrawRectangle(float distanceMm);
};

/// The length of a position mark in samples. Throws 20100 unless a line could hold that many.
float MarkLengthInSamples(float samplingDistanceMm);

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
