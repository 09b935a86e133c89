#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "DeviceDriver/LYRA/HighLevel/ChemistryChart.h"
#include "DeviceDriver/LYRA/HighLevel/Model/Fixtures.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "virtual/Instrument.h"
#include "virtual/charts/Charts.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using Virtual::Point;

constexpr double kToleranceXMm = 0.3;
constexpr double kToleranceYMm = 0.15;
// A row is scanned along its skew, so a skewed rectangle's leading and trailing edges cross the
// sensor aslant and leave a sample or two that the mark only partly covers. The centroid across the
// pixels is the plain mean of every sample's own, and gives such a sample, dark at one end only,
// the same say as a full one: of the 8 samples that a mark touches at 0.7 mm, one that is off by
// 8 pixels moves the mark by a pixel, 0.16 mm. The y of a sample is that of its start, another
// 0.035 mm at the largest skew.
constexpr double kSkewedRectangleToleranceYMm = 0.2;
constexpr double kLargestExactSkew = 0.025;
// The bar's thickness and centre are measured on a column of samples a little inside each end,
// which the corner templates fix: the left template's white column lies two samples before the
// bar's first dark one, and the cross-section six samples after that white column; the right
// template's dark block ends on the bar's last dark sample, two before its white column, and the
// cross-section lies seven samples after the block's start. From the middle between the last white
// and the first dark sample, where a walk meets a crisp end, that is 4.5 samples inwards on the
// left and 5.5 on the right. A blurred end may move the column by a sample, a few hundredths of a
// millimetre in y at the largest skew.
constexpr double kLeftCrossSectionSamples = 4.5;
constexpr double kRightCrossSectionSamples = 5.5;

/// Scans the virtual instrument's charts along lines that are taken from their truth.
class ScannedChart : public testing::Test {
protected:
    ScannedChart() { scanner.Initialize(); }

    void Insert(Virtual::Chart printed, const Virtual::Placement& placement = {}) {
        chart = std::move(printed);
        skew = placement.skew;
        device.Insert(chart.sheet, placement);
        scanner.SetYPos(0);
        scanner.SwitchLed(true);

        conditions = ChartWith();
        for (const Virtual::Option& option : chart.description) {
            conditions.SetProperty(option.id, option.isInteger
                                                  ? Property(static_cast<int>(option.value))
                                                  : Property(static_cast<float>(option.value)));
        }
    }

    void Open(Virtual::Chart printed, const Virtual::Placement& placement = {}) {
        Insert(std::move(printed), placement);
        analyzer.CloseChart();
        analyzer.OpenChart(&conditions);
    }

    void Scan(Point from, Point to, TScanMode mode) {
        scanner.MoveAbsXy(from.x, from.y);
        scanner.ScanToXyPos(to.x, to.y, mode);
        scanner.NormalizeLineSensorData(mode);
    }

    /// From side to side, through a point in the instrument's coordinates.
    void ScanAcross(Point through, double slope, TScanMode mode) {
        const auto at = [&](double x) { return Point{x, through.y + slope * (x - through.x)}; };
        const Point left = at(0);
        const Point right = at(chart.sheet.GetSize().x + 40);
        Scan(mode == SCAN_FWD ? left : right, mode == SCAN_FWD ? right : left, mode);
    }

    MarkerLine FindStartBar() {
        const double x = device.PositionOf({chart.sheet.GetSize().x / 2, 0}).x;
        Scan({x, 3}, {x, 110}, SCAN_FWD);
        analyzer.SetDataOfOnePrescanLine(0, &scanner);
        float barX = 0;
        float barY = 0;
        analyzer.SearchStartbalken(&scanner, barX, barY, barWidth, 5);

        ScanAcross({barX, barY}, 0, SCAN_FWD);
        analyzer.SetDataOfOnePrescanLine(1, &scanner);
        Marker bar;
        analyzer.DetectSchraegeDesBalkens(&scanner, bar, barThickness);
        return bar.fwd;
    }

    /// Scans a little beside the row, so that its marks miss the middle of the sensor. The prescan
    /// takes the first row in reverse and predicts no x.
    MarkerLine FindMarks(int printedRow, bool asInPrescan = false) {
        const int row = asInPrescan ? kPrescanChartRow : printedRow;
        const TScanMode mode = row % 2 == 0 ? SCAN_FWD : SCAN_REV;
        Point first = device.PositionOf(chart.marks[printedRow].left);
        Point second = device.PositionOf(chart.marks[printedRow].right);
        ScanAcross({first.x, first.y + 0.37 * (printedRow - 1.5)}, skew, mode);

        if (mode == SCAN_REV) std::swap(first, second);
        const auto predict = [&](Point mark) {
            return MarkenPos{.x = asInPrescan ? -99.9f : static_cast<float>(mark.x + 1),
                             .y = static_cast<float>(mark.y - 1)};
        };
        const MarkenPos predicted[] = {predict(first), predict(second)};
        Marker marks;
        analyzer.SetDataOfOneChartLine(row, &scanner, mode, asInPrescan);
        analyzer.SearchPositionMarks(&scanner, row, predicted, marks);
        return mode == SCAN_FWD ? marks.fwd : marks.rev;
    }

    std::string ReadBarcode() {
        FindStartBar();
        ScanAcross(device.PositionOf(chart.barcodeStart), skew, SCAN_FWD);
        analyzer.SetDataOfBarCodeScan(&scanner, SCAN_FWD);
        return analyzer.ReadBarCode();
    }

    ControlStripMatcher::Spectra MatchStrip(int type) {
        const auto calibrate = [&](TScanMode mode) {
            scanner.MoveAbsXy(0, 3);
            if (mode == SCAN_FWD) scanner.DarkCalibration();
            scanner.WhiteCalibration(mode, false);
        };
        const double x = chart.sheet.GetSize().x / 2 + 9;
        calibrate(SCAN_FWD);
        Scan({x, 3}, {x, 400}, SCAN_FWD);
        calibrate(SCAN_REV);
        scanner.NormalizeOneScanLine(SCAN_FWD_REV);

        MeasureValues scan;
        scan.SetDataOfChemistryChartScan(&scanner);
        ControlStripMatcher matcher;
        SetAllFields(matcher, ChemistryChartDescription(type).fields);
        matcher.SetMeasureValues(scan.spectra);
        matcher.SetMeasureDistance(scan.samplingDistance);
        return matcher.Match();
    }

    /// The ends lie where the bar is printed in x. In y each end is reported on the bar's centre
    /// line where it crosses the column of its cross-section, not at the end itself: on a skewed
    /// bar that is a few samples' run of the skew away.
    void ExpectStartBarAt(const MarkerLine& found) {
        const Point left = device.PositionOf(chart.startBar.left);
        const Point right = device.PositionOf(chart.startBar.right);
        const double slope = (right.y - left.y) / (right.x - left.x);
        const double samplingDistance = scanner.timeStamps.fwdSamplingDist;
        const auto centreAt = [&](double x) { return left.y + slope * (x - left.x); };
        const double leftY = centreAt(left.x + kLeftCrossSectionSamples * samplingDistance);
        const double rightY = centreAt(right.x - kRightCrossSectionSamples * samplingDistance);
        EXPECT_NEAR(found.x1, left.x, kToleranceXMm);
        EXPECT_NEAR(found.y1, leftY, kToleranceYMm);
        EXPECT_NEAR(found.x2, right.x, kToleranceXMm);
        EXPECT_NEAR(found.y2, rightY, kToleranceYMm);
    }

    void ExpectAt(const MarkerLine& found, const Virtual::Ends& printed) {
        const Point left = device.PositionOf(printed.left);
        const Point right = device.PositionOf(printed.right);
        const bool skewedRectangle =
            chart.markForm == Virtual::MarkForm::kRectangle && std::abs(skew) > kLargestExactSkew;
        const double toleranceY = skewedRectangle ? kSkewedRectangleToleranceYMm : kToleranceYMm;
        EXPECT_NEAR(found.x1, left.x, kToleranceXMm);
        EXPECT_NEAR(found.y1, left.y, toleranceY);
        EXPECT_NEAR(found.x2, right.x, kToleranceXMm);
        EXPECT_NEAR(found.y2, right.y, toleranceY);
    }

    Virtual::Instrument device;
    CScanner scanner;
    Virtual::Chart chart = Virtual::BlankSheet();
    double skew = 0;
    Properties conditions;
    ChartAnalyzer analyzer;
    float barWidth = 0;
    float barThickness = 0;
};

class ScannedMarks : public ScannedChart,
                     public testing::WithParamInterface<std::tuple<Virtual::MarkForm, int>> {};

TEST_P(ScannedMarks, StartBarAndMarksAreFoundWhereTheyArePrinted) {
    const auto printed = Virtual::StandardChart(
        {.markForm = std::get<0>(GetParam()), .markSearchMode = std::get<1>(GetParam())});
    // The shift moves the print across the grid of the samples.
    for (const double slope : {-0.05, -0.025, 0.0, 0.01, 0.05}) {
        SCOPED_TRACE(slope);
        Open(printed, {.skew = slope, .shift = {5 * slope, 0}});

        ExpectStartBarAt(FindStartBar());
        EXPECT_NEAR(barWidth, chart.startBarThicknessMm, kToleranceXMm);
        EXPECT_NEAR(barThickness, chart.startBarThicknessMm, kToleranceYMm);
        ExpectAt(FindMarks(0, true), chart.marks[0]);
        for (int row = 0; row < std::ssize(chart.marks); ++row) {
            SCOPED_TRACE(row);
            ExpectAt(FindMarks(row), chart.marks[row]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FormsAndSearches, ScannedMarks,
                         testing::Combine(testing::Values(Virtual::MarkForm::kRhombus,
                                                          Virtual::MarkForm::kRectangle),
                                          testing::Values(1, 2)));

TEST_F(ScannedChart, BarcodesAreRead) {
    for (const double slope : {-0.05, 0.0, 0.03}) {
        SCOPED_TRACE(slope);
        Open(Virtual::BarcodeChart({}, {"PRESS 7.B-42"}), {.skew = slope});
        EXPECT_EQ(ReadBarcode(), "PRESS 7.B-42");
    }

    Open(Virtual::SelfDescribingChart({.rows = 11, .columns = 15, .patch = {7.25, 9}}, {"JOB"}));
    std::string text = ReadBarcode();
    EXPECT_EQ(text, "0B0F050CJOB");
    analyzer.SetChartInfo(text);
    EXPECT_EQ(text, "JOB");
    ExpectAt(FindMarks(0, true), chart.marks[0]);
}

TEST_F(ScannedChart, EveryStripLayoutMatchesInBothDirections) {
    for (const int type : Virtual::kStripTypes) {
        const auto fields = ChemistryChartDescription(type).fields;
        for (const auto direction : {Virtual::Direction::kForward, Virtual::Direction::kReversed}) {
            SCOPED_TRACE(testing::Message()
                         << type << " direction " << static_cast<int>(direction));
            Insert(Virtual::ControlStrip(type, direction));
            const auto spectra = MatchStrip(type);
            EXPECT_EQ(spectra.size(), fields.size());
            for (std::size_t k = 0; k < spectra.size(); ++k) {
                const auto rank = std::count_if(
                    fields.begin(), fields.end(),
                    [&](const auto& other) { return other.position < fields[k].position; });
                const auto& printed = chart.patches[rank][0].ink.reflectance;
                EXPECT_THAT(spectra[k], testing::Pointwise(testing::DoubleNear(0.01), printed))
                    << "field " << k;
            }
        }
    }
}

TEST_F(ScannedChart, DefectiveChartsEndInTheirOwnErrors) {
    Open(Virtual::BlankSheet());
    EXPECT_EQ(FailureOf([&] { FindStartBar(); }), "24000 bar not found");

    auto printed = Virtual::StandardChart();
    EraseMark(printed, printed.marks[2].right);
    Open(printed);
    FindStartBar();
    EXPECT_EQ(FailureOf([&] { FindMarks(2); }), "26000 chart line 2: marks not found !\n");

    Open(Virtual::BarcodeChart({}, {.checksumError = 1}));
    EXPECT_EQ(FailureOf([&] { ReadBarcode(); }), "25000 barcode detection: checksum not ok");

    for (const int type : Virtual::kStripTypes) {
        Insert(Virtual::ForeignStrip(type));
        EXPECT_TRUE(MatchStrip(type).empty()) << type;
    }
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
