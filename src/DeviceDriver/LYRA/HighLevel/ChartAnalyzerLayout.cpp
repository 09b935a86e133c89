/*
 * Checks whether the instrument can take a chart and whether its bar, marks and patches fit
 * together. CheckConfigurationData copies most conditions into a Layout and runs one check after
 * another; the first broken rule throws with its own code. The order of the checks therefore
 * decides which error a chart with several faults reports. Nothing is stored or corrected, so the
 * check can be repeated whenever the conditions change.
 */
#include <algorithm>

#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

// Both ends belong to the range.
template <class Number>
struct Range {
    Number min;
    Number max;

    /// False for NaN.
    bool Holds(Number value) const { return value >= min && value <= max; }
};

// Lengths are allowed this much beyond their round limits; the ranges below include it.
constexpr float kSlackMm = 0.1f;

// The round limits are 5 and 24 mm. Patch sizes from a barcode start at 6 mm, so they can break
// only the upper one.
constexpr Range<float> kPatchSizeMm{4.9f, 24.1f};
constexpr Range<float> kBarLengthMm{9.9f, 340.1f};
constexpr Range<float> kBarThicknessMm{3.9f, 10.1f};
constexpr Range<float> kBarDistanceMm{26.9f, 100.1f};
constexpr Range<float> kMarkerDistanceMm{13.9f, 345.1f};
constexpr Range<float> kFirstFieldDistanceMm{6.9f, 340.1f};
constexpr Range<float> kGraybarIntervalMm{9.9f, 100.1f};
constexpr Range<float> kGraybarDistanceMm{7.4f, 62.1f};
constexpr Range<int> kRows{1, 200};
// With its three chart lines, an edge-to-edge chart has no more rows than any other.
constexpr Range<int> kGraybars{1, 197};

// The slack is already taken off the round 50 mm, so a test must not subtract it again.
constexpr float kMinChartWidthMm = 49.9f;
// Counts in full where both outer mark ends matter, and by half where a row of patches meets its
// end mark.
constexpr float kMarkLengthMm = 5.0f;
constexpr float kGapBehindBarMm = 6.0f;

struct InstrumentWidth {
    float chartMm;
    float scanMm;  ///< from the outer end of one mark to that of the other
};

// Either instrument can follow marks over 12 mm less than the widest chart it takes.
constexpr InstrumentWidth kStandardInstrument{230.0f, 218.0f};
constexpr InstrumentWidth kWideInstrument{330.0f, 318.0f};

struct Layout {
    float chartWidth;
    int rows;
    int columns;
    float barLength;
    float barThickness;
    float barDistance;
    float firstLineDistance;
    float markerDistance;
    float patchWidth;
    float patchHeight;
    float firstFieldDistance;
};

Layout ReadLayout(const Properties* conditions) {
    // The names must stay in the order of the struct's members, or the initializer does not
    // compile.
    return {.chartWidth = FloatCondition(conditions, CHART_SIZE_X),
            .rows = IntCondition(conditions, NUMBER_OF_ROWS),
            .columns = IntCondition(conditions, NUMBER_OF_COLUMS),
            .barLength = FloatCondition(conditions, LARGE_BAR_SIZE_X),
            .barThickness = FloatCondition(conditions, LARGE_BAR_SIZE_Y),
            .barDistance = FloatCondition(conditions, DIST_TO_LARGE_BAR),
            .firstLineDistance = FloatCondition(conditions, DIST_TO_FIRST_LINE_Y),
            .markerDistance = FloatCondition(conditions, MARKER_DISTANCE),
            .patchWidth = FloatCondition(conditions, PATCH_SIZE_X),
            .patchHeight = FloatCondition(conditions, PATCH_SIZE_Y),
            .firstFieldDistance = FloatCondition(conditions, DIST_TO_FIRST_FIELD)};
}

template <class Number>
void Require(bool holds, int code, const char* complaint, Number value, const char* ending) {
    using Corvana::Utilities::Tools::Concat;
    // The opening parenthesis is added here, so each ending has to bring the closing one.
    if (!holds) throw LYRAException(code, Concat(complaint, " (", value, ending, "\n"), VELA_HERE);
}

void RequireLength(bool holds, int code, const char* complaint, float millimetres) {
    Require(holds, code, complaint, millimetres, " mm)!");
}

void RequireWithin(Range<float> range, int code, const char* complaint, float millimetres) {
    RequireLength(range.Holds(millimetres), code, complaint, millimetres);
}

void CheckWidths(const Layout& chart, InstrumentWidth instrument, const Properties* conditions) {
    // Where the barcode gives the layout, the chart's width is merely how far the prescan looks,
    // and that is further than any chart reaches.
    const bool fits = chart.chartWidth <= instrument.chartMm + kSlackMm ||
                      IntCondition(conditions, CHART_TYPE) == Barcode_Chartinfo;
    // The lower limit holds for a barcode chart as well, and NaN fails it.
    Require(chart.chartWidth >= kMinChartWidthMm && fits, kBadChartSize,
            "incorrect horizontal chartsize", chart.chartWidth, ")!");

    RequireLength(kBarLengthMm.Holds(chart.barLength) && chart.barLength <= chart.chartWidth,
                  kBadStartBarLength, "incorrect horizontal bar size", chart.barLength);

    // The marker distance runs between mark centres, so half a mark sticks out at each end. On the
    // standard instrument a 230 mm chart can have its marks at most 213 mm apart, as 213 + 5 =
    // 218.
    const float usableWidth = std::min(instrument.scanMm, chart.chartWidth);
    RequireLength(kMarkerDistanceMm.Holds(chart.markerDistance) &&
                      chart.markerDistance + kMarkLengthMm <= usableWidth,
                  kBadMarkerDistance, "incorrect marker distance", chart.markerDistance);
}

void CheckPatchesBetweenMarks(const Layout& chart) {
    // Without a column the length below would shrink by half a patch and could pass as fitting.
    Require(chart.columns >= 1, kBadMarkerDistance, "incorrect number of columns", chart.columns,
            ")!");

    const auto columns = static_cast<float>(chart.columns);
    // From the start mark's centre to the first patch's centre, on to the far edge of the last
    // patch, plus the near half of the end mark. 20 columns of 8 mm with the first field at 11.5
    // mm need 156 + 11.5 + 2.5 = 170 mm.
    const float needed =
        chart.patchWidth * (columns - 0.5f) + chart.firstFieldDistance + kMarkLengthMm / 2;
    const bool fits = needed <= chart.markerDistance;
    // A row that runs into its end mark is either too long or starts too late.
    const float rowLength = chart.patchWidth * columns;
    // With marks 175 mm apart, 22 columns of 8 mm take 176 + 5 mm, so the row length is blamed. 20
    // columns with the first field at 20 mm need 178.5 mm, but 160 + 5 would fit, so the next
    // check blames the start.
    RequireLength(fits || rowLength + kMarkLengthMm <= chart.markerDistance, kBadMarkerDistance,
                  "'number of columns' * 'patch size x' tool large", rowLength);
    Require(fits, kBadFirstFieldDistance, "incorrect distance to first field ?",
            chart.firstFieldDistance, " mm)");
    RequireWithin(kFirstFieldDistanceMm, kBadFirstFieldDistance,
                  "incorrect distance to first field", chart.firstFieldDistance);
}

void CheckHeights(const Layout& chart) {
    Require(kRows.Holds(chart.rows), kBadRowCount, "incorrect number of chartlines", chart.rows,
            ")!");

    // Half the bar, half a patch and the gap between them, less the slack. A 6 mm bar and 8 mm
    // patches need 7 + 6 - 0.1 = 12.9 mm from centre to centre.
    const float nearestLine =
        (chart.barThickness + chart.patchHeight) * 0.5f + kGapBehindBarMm - kSlackMm;
    RequireLength(chart.firstLineDistance >= nearestLine, kBadFirstLineDistance,
                  "incorrect vertical distance to first line", chart.firstLineDistance);
    RequireWithin(kBarDistanceMm, kBadStartBarDistance, "incorrect distance to large bar",
                  chart.barDistance);
    // Comes after the first line's check, which already uses the thickness: a bar far too thick
    // can be reported as a first line that is too near.
    RequireWithin(kBarThicknessMm, kBadStartBarThickness, "incorrect marker width",
                  chart.barThickness);
}

void CheckMarkSearch(const Properties* conditions) {
    const int mode = IntCondition(conditions, PATCH_SEARCH_MODE);
    // The stored number may be anything; one that equals neither enumerator is refused here,
    // before SearchPositionMarks casts it.
    Require(MrkSearchMode{mode} == MrkSearchMode::kInvertedValues ||
                MrkSearchMode{mode} == MrkSearchMode::kHoughSpace,
            kBadSearchMode, "unexpected searching mode", mode, ")!");

    const int form = IntCondition(conditions, FORM_OF_MARKS);
    Require(StartUndEndmarkenForm{form} == StartUndEndmarkenForm::kRhombus ||
                StartUndEndmarkenForm{form} == StartUndEndmarkenForm::kRectangle,
            kBadMarkForm, "incorrect type of mark", form, ")!");
}

void CheckGraybars(const Properties* conditions) {
    // Lines are scanned in pairs, and the last gray bar pairs with the closing chart line.
    const int count = IntCondition(conditions, E2E_NUMBER_OF_GRAYBARS);
    // Five bars and the closing line make three pairs; four bars would leave one line without a
    // partner.
    Require(kGraybars.Holds(count) && count % 2 == 1, kBadGraybarCount,
            "incorrect number of graybars", count, ")!");
    RequireWithin(kGraybarIntervalMm, kBadGraybarInterval, "incorrect graybar interval",
                  FloatCondition(conditions, E2E_GRAYBAR_INTERVAL));
    RequireWithin(kGraybarDistanceMm, kBadGraybarDistance,
                  "incorrect vertical between chartline and graybar",
                  FloatCondition(conditions, E2E_GRAYBAR_TO_CHARTLINE));
}

}  // namespace

void ChartAnalyzer::CheckConfigurationData() const try {
    // The conditions must have been stored by OpenChart before this is called.
    const Layout chart = ReadLayout(configuration);
    // Patch sizes are settled first because the checks of row length and first line compute with
    // them.
    RequireWithin(kPatchSizeMm, kBadPatchWidth, "incorrect patch width", chart.patchWidth);
    RequireWithin(kPatchSizeMm, kBadPatchHeight, "incorrect patch height", chart.patchHeight);
    CheckWidths(chart, wideDevice ? kWideInstrument : kStandardInstrument, configuration);
    CheckPatchesBetweenMarks(chart);
    CheckHeights(chart);
    CheckMarkSearch(configuration);
    // For other chart types the gray bar entries are not even read, so their values do not matter.
    if (IntCondition(configuration, CHART_TYPE) == EdgeToEdgeScan) CheckGraybars(configuration);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
