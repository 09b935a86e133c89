#include "Bench.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;
using Virtual::Chart;
using Virtual::StandardChart;

struct BadChart {
    std::string name;
    /// Spoils a standard chart or its description, after the host has described it.
    void (*spoil)(Chart& chart, Bench& bench);
    int code;
    std::string text;
    bool red;
    long scans;
    Virtual::Placement placement{};
};

void Keep(Chart&, Bench&) {}

class Refused : public testing::TestWithParam<BadChart> {};

TEST_P(Refused, WithItsReasonAndTheHeadParked) {
    Bench bench;
    Chart chart = StandardChart();
    bench.Load(chart);
    GetParam().spoil(chart, bench);
    bench.device.Insert(chart.sheet, GetParam().placement);
    bench.device.ClearLogs();

    const auto e = Caught<LYRAException>([&] {
        bench.pilot.TriggerPreScan();
        bench.Measure();
    });
    EXPECT_EQ(e.code, GetParam().code);
    EXPECT_THAT(e.what(), StartsWith(GetParam().text));
    EXPECT_EQ(bench.TurnedRed(), GetParam().red);
    EXPECT_EQ(bench.LineScans(), GetParam().scans);
    bench.ExpectParked();
    EXPECT_EQ(CodeOf([&] { bench.pilot.TriggerMeasurement(true); }),
              GetParam().code == kBadChartType ? kBadChartType : kWrongSequence);
}

// The prescan takes three scans. The chart's start bar is 120 x 5 mm and its marks 127 mm apart.
const BadChart kBadCharts[] = {
    {"TooManyColumns", [](Chart&, Bench& bench) { bench.Set(NUMBER_OF_COLUMS, 30); },
     kBadMarkerDistance, "'number of columns'", false, 0},
    {"UnknownType", [](Chart&, Bench& bench) { bench.Set(CHART_TYPE, 30); }, kBadChartType,
     "unexpected ChartType", false, 3},
    {"Blank", [](Chart& chart, Bench&) { chart = Virtual::BlankSheet(); }, kStartBarNotFound, "",
     true, 1},
    {"BarTooShort", [](Chart&, Bench& bench) { bench.Set(LARGE_BAR_SIZE_X, 129.0f); },
     kPrescanOutOfLimit, "prescan: startMarkerLength out of limit \r\nloLimit: 121 \n", true, 2},
    {"TooSkewed",
     Keep,
     kPrescanOutOfLimit,
     "prescan:  skew out of limit \r\nloLimit: -0.05 \n",
     true,
     2,
     {.skew = 0.055}},
    {"TooSkewedForSmallPatches",
     [](Chart&, Bench& bench) { bench.Set(PATCH_SIZE_X, 6.0f); },
     kPrescanOutOfLimit,
     "prescan:  skew out of limit \r\nloLimit: -0.025 \n",
     true,
     2,
     {.skew = -0.03}},
    {"MarksTooClose", [](Chart&, Bench& bench) { bench.Set(MARKER_DISTANCE, 138.0f); },
     kPrescanOutOfLimit, "alignment markerDistanceRev", true, 3},
    {"MarkMissing", [](Chart& chart, Bench&) { EraseMark(chart, chart.marks[3].left); },
     kMarksNotFound, "chart line 3: marks not found !", true, 3 + 4},
    {"MarkOffInX",
     [](Chart& chart, Bench& bench) {
         bench.Set(MARKER_DISTANCE, 136.0f);
         MoveMark(chart, chart.marks[2].right, {-1.5, 0});
     },
     kPrescanOutOfLimit, "markerDistanceFwd", true, 3 + 3},
    {"MarkOffInY",
     [](Chart& chart, Bench&) {
         MoveMark(chart, chart.marks[3].right, {0, 2.2});
     },
     kRowOutOfLimit, "mrkYDistRight out of limit \r\nloLimit: -1.7 \n", true, 3 + 4 + 3 * 3},
    {"ImplausiblePatch",
     [](Chart& chart, Bench&) {
         Virtual::Ink glare = Virtual::Gray(0.5f);
         std::fill_n(glare.reflectance.end() - 4, 4, 2.1f);
         chart.sheet.PrintRectangle(chart.patches[1][4].centre, {8, 8}, glare);
     },
     kImplausibleSpectrum, "spectral value out of tolerance", false, 3 + 2},
};

INSTANTIATE_TEST_SUITE_P(, Refused, testing::ValuesIn(kBadCharts), kByName);

struct Paper {
    std::string name;
    Chart (*print)(const Virtual::Layout& layout);
    bool roll;
};

class ThinStartBar : public testing::TestWithParam<Paper> {};

// Found 3.6 mm thick, a bar described as 4.0 mm is not convincing enough to stop looking, but lies
// within the tolerance once five looks have found no better.
TEST_P(ThinStartBar, IsLookedAtFiveTimesAndThenAccepted) {
    const Chart chart = GetParam().print({.barThicknessMm = 3.6});
    Bench bench;
    bench.Load(chart);
    bench.Set(LARGE_BAR_SIZE_Y, 4.0f);
    bench.Watch();
    bench.pilot.TriggerPreScan();
    // Five looks across the bar, then the scans along it and along the first row.
    ASSERT_EQ(bench.paths.size(), 5u + 2u);
    const double barY = chart.startBar.left.y;
    for (int look = 0; look < 5; ++look) {
        EXPECT_LT(bench.paths[look].trueStart.y, barY) << "look " << look;
        EXPECT_GT(bench.paths[look].trueEnd.y, barY) << "look " << look;
    }

    bench.Measure();
    bench.ExpectPatches(chart);
    // A roll stays in the instrument for the next chart; a sheet leaves it after its last row.
    EXPECT_EQ(bench.device.HasSheet(), GetParam().roll);
}

INSTANTIATE_TEST_SUITE_P(, ThinStartBar,
                         testing::Values(Paper{"CutSheet", StandardChart, false},
                                         Paper{"Roll", Virtual::EndlessChart, true}),
                         kByName);

TEST(Prescan, KeepsTheSkewToleranceOfSmallPatchesForLaterCharts) {
    Bench bench;
    bench.Prescan(StandardChart({.patch = {6, 6}}));
    bench.pilot.MoveHome(true);
    EXPECT_EQ(CodeOf([&] { bench.Prescan(StandardChart(), {.skew = 0.03}); }), kPrescanOutOfLimit);
}

TEST(Measurement, NeedsAChartThatAPrescanHasFound) {
    Bench bench;
    const auto expectRefusal = [&] {
        bench.device.ClearLogs();
        EXPECT_EQ(CodeOf([&] { bench.Measure(); }), kWrongSequence);
        EXPECT_EQ(bench.LineScans(), 0);
        bench.ExpectParked();
    };
    for (const int type : {0, 40, 41, 50}) {
        bench.Load(StandardChart());
        bench.Set(CHART_TYPE, type);
        expectRefusal();
    }

    // The sheet that was found has left the instrument, and this is another.
    bench.Prescan(StandardChart());
    bench.pilot.MoveHome(true);
    bench.Load(StandardChart(), {.shift = {0, -8}});
    expectRefusal();
}

TEST(Measurement, RefusesAStripWithoutLayoutOrMatch) {
    Bench bench;
    LogDirectory log(bench, 1);
    bench.Load(Virtual::ForeignStrip(10));
    EXPECT_EQ(CodeOf([&] { bench.Measure(); }), kStripNotMatched);
    EXPECT_TRUE(bench.TurnedRed());
    EXPECT_FALSE(bench.pilot.isMoreDataAvailable());
    EXPECT_THAT(log.Read("Exceptions.txt"),
                HasSubstr("InternalMeasurementChemistry (Error from ):\nno match"));
    bench.ExpectParked();

    for (const int type : {12, 28}) {
        bench.Set(CHART_TYPE, type);
        const auto e = Caught<LYRAException>([&] { bench.Measure(); });
        EXPECT_EQ(e.code, kBadChartType);
        EXPECT_THAT(e.what(), StartsWith("unexpected ChemistryChart Type"));
    }
}

TEST(Measurement, RefusesEndlessPatchesOfNoWidthSetAfterThePrescan) {
    Bench bench;
    bench.Prescan(StandardChart());
    bench.Set(PATCH_SIZE_X, 0.0f);
    bench.Set(NUMBER_OF_COLUMS, 2'000'000'000);
    EXPECT_EQ(CodeOf([&] { bench.Measure(); }), kInvalidArgument);
}

const std::string kBeyondReach = "mm beyond the reach of the instrument \r\n";

TEST(SheetBeyondTheYCounter, EndsInAnErrorAfterRightRowsOnly) {
    // 16 bits of steps reach 887 mm. Row 34 lies at 866.5 mm and row 35 at 890.5 mm. With the bar
    // 21 mm further in and the sheet skewed, the line of row 34 begins within the reach and only
    // its end lies beyond.
    const std::pair<double, Virtual::Placement> sheets[]{{30, {}}, {51, {.skew = 0.02}}};
    for (const auto& [barDistance, placement] : sheets) {
        SCOPED_TRACE(barDistance);
        Chart chart = StandardChart(
            {.rows = 40, .columns = 5, .patch = {8, 24}, .barDistanceMm = barDistance});
        Bench bench;
        bench.Prescan(chart, placement);
        const auto measurePairs = [&] {
            while (bench.rows.size() < 40)
                bench.Measure(false);
        };
        // Refused before the instrument is sent there: it would take the target for one far
        // behind.
        EXPECT_THAT(Caught<LYRAException>(measurePairs).what(), HasSubstr(kBeyondReach));
        EXPECT_FALSE(bench.pilot.isMoreDataAvailable());
        chart.patches.resize(34);
        bench.ExpectPatches(chart);
        bench.ExpectChartEnded();
    }
}

TEST(SheetBeyondTheYCounter, EndsInAnErrorForGrayBarsToo) {
    Bench bench;
    bench.Prescan(Virtual::EdgeToEdgeChart({.columns = 5}, {.count = 11, .intervalMm = 100}));
    EXPECT_THAT(Caught<LYRAException>([&] { bench.Measure(); }).what(), HasSubstr(kBeyondReach));
    bench.ExpectChartEnded();
}

}  // namespace
