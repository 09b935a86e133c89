#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "virtual/charts/Chart.h"
#include "virtual/charts/Palettes.h"

namespace Virtual {

/// A chart with start bar and marks. The paper is as large as the print needs: 32 mm wider than
/// the patches. Nothing is checked against the instrument's limits, so that tests can exceed them.
struct Layout {
    int rows = 4;
    /// The patches of a row may span 198 mm; 298 mm on the wide instrument, 96 mm on the narrow.
    int columns = 14;
    Size patch{8, 8};
    MarkForm markForm = MarkForm::kRhombus;
    double barThicknessMm = 5;
    /// From the leading edge to the middle of the start bar.
    double barDistanceMm = 30;
    /// From start bar to first row; by default with 8 mm of white between them, or the barcode.
    std::optional<double> firstRowDistanceMm{};
    /// Only described, not printed: 1 for the plain centroid search, 2 for the one in Hough space.
    int markSearchMode = 2;
    std::function<Ink(int row, int column)> palette = DistinctColor;
};

struct Barcode {
    /// Digits, capitals, '-', '.', '*' and blanks.
    std::string text = "JOB-42";
    /// Added to the checksum.
    int checksumError = 0;
};

struct GrayBars {
    int count = 3;
    double intervalMm = 12;
    /// From the first line to the first bar, and from the last bar to the last line.
    double toChartLineMm = 9;
};

enum class Direction { kForward, kReversed };

inline constexpr std::array kStripTypes{10, 11, 20, 21, 22, 23, 24};

/// Chart type 0.
Chart StandardChart(const Layout& layout = {});
/// Twelve rows of 24 patches, for show.
Chart DemoChart();
/// A standard chart at the head of a roll. The instrument backs up to it after each measurement.
Chart EndlessChart(const Layout& layout = {});

/// Chart type 40. Throws `std::invalid_argument` if the text cannot be printed or does not fit.
Chart BarcodeChart(const Layout& layout = {}, const Barcode& barcode = {});
/// Chart type 41: its barcode also holds the layout, so patches are 6 mm or more in steps of
/// 0.25 mm, and the type fixes the bar's thickness and the first row's distance. The marks are
/// found only if the patches span 62 mm or more, or 100 mm for the wide instrument.
Chart SelfDescribingChart(const Layout& layout = {}, const Barcode& barcode = {});

/// Chart type 50: one line of patches, delivered twice, then the bars and a line of marks.
Chart EdgeToEdgeChart(const Layout& layout = {}, const GrayBars& bars = {});

/// A control strip of one of `kStripTypes`: five rows of one patch, whichever end goes in first.
Chart ControlStrip(int type, Direction direction = Direction::kForward);
/// A gray step wedge that is described as a strip of this type.
Chart ForeignStrip(int type);

/// For the diagnostics 24113 and 24114: a start bar and four marks in a square of 153 mm.
Chart ReferenceTarget();

/// The paper and the description of a standard chart, with nothing printed.
Chart BlankSheet(const Layout& layout = {});

/// Defects, for example `EraseMark(chart, chart.marks[2].right)`. The truth stays as it was.
void EraseMark(Chart& chart, Point mark);
/// Scratches a white gap through the mark.
void DamageMark(Chart& chart, Point mark);
void MoveMark(Chart& chart, Point mark, Point by);

}  // namespace Virtual
