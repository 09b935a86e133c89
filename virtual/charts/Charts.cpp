/*
 * Builds test charts as a printed sheet together with the truth about it. One set of layout
 * functions supplies both the described distances and the printed positions, so the two agree.
 * `NewChart` describes, `PrintChart` adds the start bar and then the rows, and the chart kinds add
 * barcodes, gray bars or options on top. The printing helpers record bars, marks and patches in
 * the chart as they go. The barcode has to come after the start bar and the first marks, since it
 * is placed by them.
 */
#include "virtual/charts/Charts.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "virtual/charts/Code39.h"
#include "virtual/charts/Options.h"

namespace Virtual {
namespace {

using namespace Options;

constexpr double kEdgeToMarkMm = 8.5;
constexpr double kEdgeToBarMm = 12;
constexpr double kMarkToPatchesMm = 7.5;
constexpr double kBarToPatchesMm = 8;
constexpr double kTrailerMm = 30;
// Gives the narrowest paper that the instrument takes, 50 mm.
constexpr double kMinMarkDistanceMm = 33;

constexpr Size kRhombusMm{5, 2.5};
constexpr Size kRectangleMm{5, 3};

// From the middle of the start bar, and clear of the line sensor while it reads the barcode.
constexpr double kPatchesBehindBarcodeMm = 23;
constexpr double kNarrowElementMm = 0.42;
constexpr double kWideElementMm = 1.05;
constexpr double kGroupLengthMm = 5;
constexpr double kGroupPitchMm = 7.5;
constexpr std::size_t kGroupCharacters = 2;

constexpr double kGrayBarHeightMm = 8;

// Measured from the middle of the bar to the middle of the first row. A 6 mm bar and 10 mm patches
// give 3 + 5 + 8 = 16 mm, unless the layout sets its own distance.
double FirstRowDistance(const Layout& layout) {
    return layout.firstRowDistanceMm.value_or((layout.barThicknessMm + layout.patch.y) / 2 +
                                              kBarToPatchesMm);
}

double RowY(const Layout& layout, int row) {
    return layout.barDistanceMm + FirstRowDistance(layout) + row * layout.patch.y;
}

// Two columns of 8 mm would need 16 + 15 = 31 mm and are raised to 33. The patches still start at
// the left mark, so the spare room is on the right.
double MarkDistance(const Layout& layout) {
    return std::max(kMinMarkDistanceMm, layout.columns * layout.patch.x + 2 * kMarkToPatchesMm);
}

double FirstPatchDistance(const Layout& layout) {
    return kMarkToPatchesMm + layout.patch.x / 2;
}

double PaperWidth(const Layout& layout) {
    return MarkDistance(layout) + 2 * kEdgeToMarkMm;
}

double PaperLength(const Layout& layout) {
    // Rows count from 0, so this is the middle of the row that would follow the last one, plus the
    // trailer.
    return RowY(layout, layout.rows) + kTrailerMm;
}

double BarLength(const Layout& layout) {
    return PaperWidth(layout) - 2 * kEdgeToBarMm;
}

/// Described, but not yet printed.
Chart NewChart(int type, const Layout& layout, double lengthMm) {
    // The list is in the order in which the host sets the options.
    return {
        .sheet = Sheet({PaperWidth(layout), lengthMm}),
        .description = {kChartType(type), kChartSizeX(PaperWidth(layout)),
                        kNumberOfRows(layout.rows), kNumberOfColumns(layout.columns),
                        kPatchSizeX(layout.patch.x), kPatchSizeY(layout.patch.y),
                        kLargeBarSizeX(BarLength(layout)), kLargeBarSizeY(layout.barThicknessMm),
                        kDistToLargeBar(layout.barDistanceMm),
                        kMarkerDistance(MarkDistance(layout)),
                        kDistToFirstField(FirstPatchDistance(layout)),
                        kDistToFirstLineY(FirstRowDistance(layout)),
                        kFormOfMarks(static_cast<int>(layout.markForm)),
                        kMarkSearchMode(layout.markSearchMode)},
        .markForm = layout.markForm};
}

// Returns the patch so that a caller can record exactly what it printed.
Patch Print(Chart& chart, const Patch& patch) {
    chart.sheet.PrintRectangle(patch.centre, patch.size, patch.ink);
    return patch;
}

void PrintStartBar(Chart& chart, double y, Size size) {
    const double middle = chart.sheet.GetSize().x / 2;
    Print(chart, {{middle, y}, size, Black()});
    chart.startBar = {{middle - size.x / 2, y}, {middle + size.x / 2, y}};
    chart.startBarThicknessMm = size.y;
}

void PrintMark(Chart& chart, Point centre) {
    if (chart.markForm == MarkForm::kRhombus) {
        chart.sheet.PrintRhombus(centre, kRhombusMm, Black());
    } else {
        chart.sheet.PrintRectangle(centre, kRectangleMm, Black());
    }
}

void PrintMarks(Chart& chart, double y) {
    const Ends marks{{kEdgeToMarkMm, y}, {chart.sheet.GetSize().x - kEdgeToMarkMm, y}};
    PrintMark(chart, marks.left);
    PrintMark(chart, marks.right);
    chart.marks.push_back(marks);
}

void PrintRow(Chart& chart, const Layout& layout, int row) {
    const double y = RowY(layout, row);
    PrintMarks(chart, y);
    auto& patches = chart.patches.emplace_back();
    for (int column = 0; column < layout.columns; ++column) {
        // With 6 mm patches the first centre is at 8.5 + 7.5 + 3 = 19 mm from the paper's edge.
        const double x = kEdgeToMarkMm + FirstPatchDistance(layout) + column * layout.patch.x;
        patches.push_back(Print(chart, {{x, y}, layout.patch, layout.palette(row, column)}));
    }
}

Chart PrintChart(int type, const Layout& layout, double lengthMm) {
    Chart chart = NewChart(type, layout, lengthMm);
    PrintStartBar(chart, layout.barDistanceMm, {BarLength(layout), layout.barThicknessMm});
    for (int row = 0; row < layout.rows; ++row) {
        PrintRow(chart, layout, row);
    }
    return chart;
}

/// Leading zeros in the checksum fill the last group: the reader drops a group that is short.
std::string WithChecksum(const std::string& payload, int checksumError) {
    const std::string summed = payload + '*';
    // The sum runs over the character codes, '*' included, and starts from `checksumError`, so 0
    // gives a correct checksum. "AB" gives 65 + 66 + 42 = 173 and prints as "AB*173".
    const std::string sum =
        std::to_string(std::accumulate(summed.begin(), summed.end(), checksumError));
    // "A" gives "A*" and 107, five characters in all, so it becomes "A*0107".
    const bool lastGroupIsShort = (summed.size() + sum.size()) % kGroupCharacters != 0;
    return summed + (lastGroupIsShort ? "0" : "") + sum;
}

/// The elements run towards the start bar, as the line sensor's pixels do.
void PrintGroup(Chart& chart, Point centre, std::string_view characters) {
    std::vector<double> widths;
    for (const char character : characters) {
        // A narrow space parts two characters. Code 39 characters begin and end with a bar, so
        // bars and spaces keep alternating across the gap.
        if (!widths.empty()) widths.push_back(kNarrowElementMm);
        for (const char element : Code39Pattern(character)) {
            widths.push_back(element == 'w' ? kWideElementMm : kNarrowElementMm);
        }
    }
    // Starts at the end furthest from the start bar and works back, with the whole group centred
    // on `centre.y`. Two characters of three wide and six narrow elements, plus the gap, come to
    // 11.76 mm.
    double y = centre.y + std::accumulate(widths.begin(), widths.end(), 0.0) / 2;
    bool isBar = true;
    for (const double width : widths) {
        // Spaces are not printed; they are the paper between the bars.
        if (isBar) Print(chart, {{centre.x, y - width / 2}, {kGroupLengthMm, width}, Black()});
        y -= width;
        isBar = !isBar;
    }
}

void PrintBarcode(Chart& chart, double distanceMm, const std::string& chartInformation,
                  const Barcode& barcode) {
    chart.barcodeText = barcode.text;
    // The checksum also covers the chart information, which `barcodeText` leaves out.
    chart.barcodeSymbols = WithChecksum(chartInformation + barcode.text, barcode.checksumError);
    chart.barcodeStart = {kEdgeToMarkMm, chart.startBar.left.y + distanceMm};

    Point centre = chart.barcodeStart;
    for (std::size_t first = 0; first < chart.barcodeSymbols.size(); first += kGroupCharacters) {
        // The last group's centre may lie no further right than the right mark. At the smallest
        // mark distance, 33 mm, five groups fit at 0, 7.5, 15, 22.5 and 30 mm, which is ten
        // characters.
        if (centre.x > chart.marks.at(0).right.x) {
            throw std::invalid_argument("the barcode is wider than the chart");
        }
        PrintGroup(chart, centre, chart.barcodeSymbols.substr(first, kGroupCharacters));
        centre.x += kGroupPitchMm;
    }
}

std::string HexPair(double value) {
    // Only whole numbers from 0 to 255 fit in two hex digits; anything else would be cut to a
    // wrong size in the barcode.
    if (value < 0 || value > 255 || value != std::floor(value)) {
        throw std::invalid_argument("the barcode cannot hold this layout");
    }
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const auto byte = static_cast<std::size_t>(value);
    return {kDigits[byte / 16], kDigits[byte % 16]};
}

std::string ChartInformation(const Layout& layout) {
    // Sizes run from 6 to 69.75 mm in quarter millimetres: 10 mm is step 16 and gives "10".
    // Quarters are exact in binary, so the test for whole numbers in `HexPair` holds.
    const auto sizeCode = [](double mm) { return HexPair((mm - 6) / 0.25); };
    return HexPair(layout.rows) + HexPair(layout.columns) + sizeCode(layout.patch.x) +
           sizeCode(layout.patch.y);
}

bool FollowsFromBarcode(const Option& option) {
    // The barcode does not settle these five, so the host still has to describe them; all other
    // options count as derived.
    return std::ranges::none_of(
        std::array{kChartType, kDistToLargeBar, kLargeBarSizeX, kFormOfMarks, kMarkSearchMode},
        [&](const Key& key) { return key.id == option.id; });
}

}  // namespace

Chart StandardChart(const Layout& layout) {
    return PrintChart(0, layout, PaperLength(layout));
}

Chart DemoChart() {
    return StandardChart({.rows = 12, .columns = 24, .palette = DemoColor});
}

Chart EndlessChart(const Layout& layout) {
    // Only the paper is endless. The chart still has `layout.rows` printed rows, with blank paper
    // after them.
    Chart chart = PrintChart(0, layout, Sheet::kEndless);
    chart.description.push_back(kEndlessMeasurement(1));
    return chart;
}

Chart BarcodeChart(const Layout& layout, const Barcode& barcode) {
    constexpr double kBarcodeDistanceMm = 12;
    Layout spaced = layout;
    // Makes room for the barcode between bar and patches. A distance set in the layout is kept as
    // it is.
    spaced.firstRowDistanceMm =
        layout.firstRowDistanceMm.value_or(kPatchesBehindBarcodeMm + layout.patch.y / 2);

    Chart chart = PrintChart(40, spaced, PaperLength(spaced));
    PrintBarcode(chart, kBarcodeDistanceMm, "", barcode);
    return chart;
}

Chart SelfDescribingChart(const Layout& layout, const Barcode& barcode) {
    constexpr double kBarcodeDistanceMm = 13;
    Layout fixed = layout;
    // Thickness and distance replace whatever the layout says, because the barcode carries just
    // the rows, the columns and the patch size.
    fixed.barThicknessMm = 6;
    fixed.firstRowDistanceMm = kPatchesBehindBarcodeMm + layout.patch.y / 2;

    Chart chart = PrintChart(41, fixed, PaperLength(fixed));
    PrintBarcode(chart, kBarcodeDistanceMm, ChartInformation(fixed), barcode);
    // Copying has to come before erasing. Between them the two lists keep all the options, so
    // `Chart::Value` still finds each one.
    std::ranges::copy_if(chart.description, std::back_inserter(chart.derived), FollowsFromBarcode);
    std::erase_if(chart.description, FollowsFromBarcode);
    return chart;
}

Chart EdgeToEdgeChart(const Layout& layout, const GrayBars& bars) {
    Layout oneRow = layout;
    oneRow.rows = 1;
    const double firstBarY = RowY(oneRow, 0) + bars.toChartLineMm;
    // The first bar follows the patches' line at the same distance as the last line follows the
    // last bar. With three bars, 10 mm to a line and an interval of 9 mm, the bars are 10, 19 and
    // 28 mm from the first line and the last line is at 38 mm.
    const double lastLineY = firstBarY + (bars.count - 1) * bars.intervalMm + bars.toChartLineMm;

    Chart chart = PrintChart(50, oneRow, lastLineY + kTrailerMm);
    // The one printed row is recorded twice, as rows 0 and 1, which makes the first gray bar row
    // 2.
    chart.patches.push_back(chart.patches.front());
    const double width = PaperWidth(layout);
    // The second value is the height at which a bar would just touch the patches: 8 mm to the line
    // and 10 mm patches leave 6 mm.
    const double height = std::min(kGrayBarHeightMm, 2 * bars.toChartLineMm - layout.patch.y);
    for (int bar = 0; bar < bars.count; ++bar) {
        const Point centre{width / 2, firstBarY + bar * bars.intervalMm};
        const Ink ink =
            Gray(0.15f + 0.5f * static_cast<float>(bar + 1) / static_cast<float>(bars.count + 1));
        chart.grayBars.push_back(Print(chart, {centre, {width, height}, ink}));
    }
    // Comes after the first line's marks, so `marks` holds the first and then the last line.
    PrintMarks(chart, lastLineY);
    chart.description.insert(chart.description.end(),
                             {kNumberOfGraybars(bars.count), kGrayBarInterval(bars.intervalMm),
                              kGrayBarChartline(bars.toChartLineMm)});
    return chart;
}

Chart ReferenceTarget() {
    constexpr double kSideMm = 153;
    constexpr Size kBarMm{138, 6};
    constexpr double kBarY = 50;
    constexpr double kFirstRowY = kBarY + 12;
    // Puts the marks 153 mm apart across the sheet, at 8.5 and 161.5 mm; the two lines of marks
    // are as far apart, so the four form a square.
    constexpr double kWidthMm = kSideMm + 2 * kEdgeToMarkMm;

    Chart chart{.sheet = Sheet({kWidthMm, kFirstRowY + kSideMm + kTrailerMm}),
                .description = {kChartType(0), kChartSizeX(kWidthMm)}};
    PrintStartBar(chart, kBarY, kBarMm);
    PrintMarks(chart, kFirstRowY);
    PrintMarks(chart, kFirstRowY + kSideMm);
    return chart;
}

Chart BlankSheet(const Layout& layout) {
    // The description promises a full chart, but nothing is printed and no marks or patches are
    // recorded.
    return NewChart(0, layout, PaperLength(layout));
}

void EraseMark(Chart& chart, Point mark) {
    // Later shapes cover earlier ones, so paper white hides the mark. The rectangle is 1 mm larger
    // than the larger mark form each way, and `chart.marks` still lists the mark.
    chart.sheet.PrintRectangle(mark, {kRectangleMm.x + 1, kRectangleMm.y + 1}, PaperWhite());
}

void DamageMark(Chart& chart, Point mark) {
    // Wipes a 2 mm stripe through the middle of a 5 mm mark and leaves 1.5 mm on either side.
    chart.sheet.PrintRectangle(mark, {2, kRectangleMm.y + 1}, PaperWhite());
}

void MoveMark(Chart& chart, Point mark, Point by) {
    // Erasing has to come first: after a small move the white rectangle would otherwise cover part
    // of the new mark. `chart.marks` keeps the old place.
    EraseMark(chart, mark);
    PrintMark(chart, {mark.x + by.x, mark.y + by.y});
}

}  // namespace Virtual
