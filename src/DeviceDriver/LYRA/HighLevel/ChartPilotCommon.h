#pragma once

#include "DeviceDriver/Generic/Utilities/Timing.h"
#include "DeviceDriver/LYRA/HighLevel/BuildSettings.h"
#include "DeviceDriver/LYRA/HighLevel/ChartPilot.h"
#include "Utilities/Tools/ClassicText.h"

// What the source files of ChartPilot share.
namespace Corvana::DeviceDriver::LYRA::HighLevel {

using Corvana::Utilities::Tools::Concat;
using Generic::Calculation::SpectrumData;
using Generic::Utilities::SleepMilliseconds;

/// The x of the paper's left edge under the spectral head.
inline constexpr float kPaperEdgeXMm = 9.0f;

/// A new sheet is drawn in to kGripYMm, backed up to kScanStartYMm and left to settle.
inline constexpr float kGripYMm = 10.0f;
inline constexpr float kScanStartYMm = 3.0f;
inline constexpr unsigned int kPaperSettleMs = 500;

/// Far enough back to push a sheet out, wherever it lies.
inline constexpr float kEjectYMm = -300.0f;

/// However high the patches or bars, the head may run no further off their middle.
inline constexpr float kMaxOffLineMm = 2.0f;

/// The start bar of a chart whose barcode carries the layout.
inline constexpr float kSelfDescribingBarThicknessMm = 6.0f;

/// The rows of an edge-to-edge chart: its first line twice, the gray bars, and its last line.
inline constexpr int kFirstGraybarRow = 2;
inline constexpr int kRowsBesideGraybars = 3;

inline float Skew(const MarkerLine& line) {
    return (line.y2 - line.y1) / (line.x2 - line.x1);
}

/// The point at x of the line through two marks, moved on by `advance` in y.
inline TScanPos PointOn(const MarkerLine& line, float x, float advance = 0) {
    return {x, line.y1 + Skew(line) * (x - line.x1) + advance};
}

/// A value for each of a line's two marks.
struct AtMarks {
    float left;
    float right;

    float Mean() const { return (left + right) * 0.5f; }
};

/// How much further in y than the reference line the marks lie, in multiples of `unit`.
inline AtMarks DistanceFrom(const MarkerLine& reference, const MarkerLine& marks, float unit = 1) {
    return {(marks.y1 - PointOn(reference, marks.x1).y) / unit,
            (marks.y2 - PointOn(reference, marks.x2).y) / unit};
}

/// Runs a step whose failure must not be passed on, and tells whether it succeeded.
template <class Step>
bool Attempt(const Step& step) {
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
