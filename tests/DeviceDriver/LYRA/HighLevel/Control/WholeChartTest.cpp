/*
 * Measures whole charts and strips on an undisturbed bench and compares everything delivered with
 * what was printed. The WholeChart table varies layout, placement and instrument over one
 * sequence: set the flow, prescan, locate the gray bars, measure, compare. Strips go without a
 * prescan and are measured as soon as they are loaded. The remaining tests fix the order in which
 * rows come, the way endless paper returns for the next prescan, and which rows may carry UV
 * spectra.
 */
#include "Bench.h"

namespace {

using Virtual::BarcodeChart;
using Virtual::EdgeToEdgeChart;
using Virtual::SelfDescribingChart;
using Virtual::StandardChart;
using Virtual::UvLed;

// The two placements are mirror images in skew, shift and stretch, so that between them the jobs
// meet deviations of either sign.
constexpr Virtual::Placement kAskew{
    .skew = 0.01, .shift = {1.5, 2}, .stretchX = 1.01, .stretchY = 1.01};
constexpr Virtual::Placement kAskewOtherWay{
    .skew = -0.01, .shift = {-1.5, -2}, .stretchX = 0.99, .stretchY = 0.99};

// The chart is given as a function, so it is printed when its test runs and not when the table is
// built.
struct Job {
    std::string name;
    Virtual::Chart (*print)();
    Virtual::Placement placement{};
    Virtual::Setup setup{};
};

class WholeChart : public testing::TestWithParam<Job> {};

TEST_P(WholeChart, DeliversWhatIsPrinted) {
    const Virtual::Chart chart = GetParam().print();
    // Follows from the lamp in the setup: a job with a UV LED is measured with the UV flow and has
    // its UV rows compared as well.
    const bool uv = GetParam().setup.uvLed != UvLed::kNone;
    Bench bench(GetParam().setup);
    bench.Set(MEASUREMENT_FLOW, uv ? 1 : 0);
    bench.Prescan(chart, GetParam().placement);
    bench.LocateGraybars(chart);
    bench.Measure();

    bench.ExpectPatches(chart);
    if (uv) bench.ExpectPatches(chart, true);
    bench.ExpectGraybars(chart);
    EXPECT_EQ(bench.pilot.GetBarcodeText(), chart.barcodeText);
    // A repeated pass would still deliver the right rows, so only the commands sent can reveal it.
    EXPECT_EQ(std::ranges::count(bench.device.Commands(), "I"), 0) << "a pass was repeated";
    bench.ExpectChartEnded();
}

// Entries write {} for the placement when only the setup differs. In SkewAtTheTolerance, twenty
// patches of 8 mm span 160 mm, over which a skew of 0.045 climbs 7.2 mm, more than the 6 mm of a
// row.
const Job kJobs[] = {
    {"OneRow", [] { return StandardChart({.rows = 1}); }},
    {"OddRowCountAskew", [] { return StandardChart({.rows = 5}); }, kAskew},
    {"FullWidthOfSmallPatches",
     [] {
         return StandardChart({.rows = 12, .columns = 33, .patch = {6, 6}});
     },
     kAskewOtherWay},
    {"RectanglesByPlainCentroid",
     [] { return StandardChart({.markForm = Virtual::MarkForm::kRectangle, .markSearchMode = 1}); },
     kAskew},
    {"NarrowestPatches",
     [] {
         return StandardChart({.rows = 2, .columns = 24, .patch = {4.9, 8}});
     }},
    // Between the two marks the first line climbs by more than the height of a row.
    {"SkewAtTheTolerance",
     [] {
         return StandardChart({.columns = 20, .patch = {8, 6}});
     },
     {.skew = 0.045}},
    {"HeadAheadInY",
     [] {
         return StandardChart({.patch = {8, 6}});
     },
     kAskew,
     {.headOffset = {12.5, 1.8}}},
    {"NarrowInstrument",
     [] { return StandardChart({.columns = 10}); },
     {},
     {.model = Virtual::Model::kNarrow}},
    {"HomeBesideTheTile",
     [] { return StandardChart(); },
     {},
     {.firmware = Virtual::FirmwareVersion::kHomeOffset}},
    {"UvOddRowCount",
     [] { return StandardChart({.rows = 3}); },
     kAskew,
     {.uvLed = UvLed::kTileGlow}},
    {"UvHeadBehindInY",
     [] {
         return StandardChart({.patch = {8, 6}});
     },
     kAskewOtherWay,
     {.uvLed = UvLed::kReflected, .headOffset = {11.84, -1.8}}},
    {"Barcode", [] { return BarcodeChart(); }, kAskew},
    {"SelfDescribing",
     [] {
         return SelfDescribingChart({.rows = 3, .patch = {7.25, 6.5}});
     },
     kAskewOtherWay},
    {"SelfDescribingWide",
     [] { return SelfDescribingChart({.columns = 36}); },
     kAskew,
     {.model = Virtual::Model::kWide}},
    {"EdgeToEdgeOneBar", [] { return EdgeToEdgeChart({}, {.count = 1}); }, kAskewOtherWay},
    {"EdgeToEdgeFiveBars",
     [] { return EdgeToEdgeChart({}, {.count = 5}); },
     kAskew,
     {.headOffset = {11.84, 1.2}}},
    {"EdgeToEdgeUv", [] { return EdgeToEdgeChart(); }, {}, {.uvLed = UvLed::kTileGlow}},
};

INSTANTIATE_TEST_SUITE_P(, WholeChart, testing::ValuesIn(kJobs), kByName);

TEST(Measurement, GoesPairByPairAndEndsWithTheLastRow) {
    const Virtual::Chart chart = StandardChart({.rows = 5});
    Bench bench;
    bench.Prescan(chart, kAskew);
    // Each call delivers the next pair, and the fifth row comes alone. The motors have to stay on
    // between the calls, since the chart ends only with the last row.
    for (const std::size_t delivered : {2, 4, 5}) {
        EXPECT_TRUE(bench.device.MotorsOn());
        bench.Measure(false);
        EXPECT_EQ(bench.rows.size(), delivered);
    }
    bench.ExpectPatches(chart);
    bench.ExpectChartEnded();

    // Every row has been fetched by now, so a further query is an error. One Row can serve for all
    // three results because none is looked at.
    Row row;
    EXPECT_EQ(CodeOf([&] { bench.pilot.QueryCurrentRow(row, row, row); }), kRowNotMeasured);
}

TEST(Measurement, FeedsEndlessPaperBackForTheNextPrescan) {
    const Virtual::Chart chart = Virtual::EndlessChart();
    Bench bench;
    bench.Prescan(chart);
    bench.Measure();
    bench.ExpectPatches(chart);
    bench.ExpectParked();
    const double firstRowY = chart.marks.front().left.y;
    // The paper comes to rest 40 mm ahead of the first row, which leaves the start bar to be
    // passed again by the next prescan.
    EXPECT_NEAR(bench.device.TruePosition().y, firstRowY - 40, 0.3);

    // Rows pile up over successive measurements, so those of the first run have to go before the
    // second is compared.
    bench.rows.clear();
    ASSERT_TRUE(bench.pilot.IsChartInserted());
    // Checked after IsChartInserted and before the prescan: at this point the counter reads 10 mm,
    // wherever the paper truly lies.
    EXPECT_NEAR(bench.device.CountedPosition().y, 10, 0.03);
    bench.pilot.TriggerPreScan();
    bench.Measure();
    bench.ExpectPatches(chart);
}

class Strip : public testing::TestWithParam<int> {};

// Both directions run on the same bench, so the second strip also shows that nothing of the first
// one's orientation is kept.
TEST_P(Strip, DeliversItsFieldsByPositionWhicheverEndGoesFirst) {
    Bench bench;
    for (const auto direction : {Virtual::Direction::kForward, Virtual::Direction::kReversed}) {
        const Virtual::Chart strip = Virtual::ControlStrip(GetParam(), direction);
        bench.Load(strip);
        bench.Measure();
        bench.ExpectPatches(strip);
        EXPECT_FALSE(bench.device.MotorsOn());
        EXPECT_EQ(bench.device.MeasurementLed(), '0');
    }
}

INSTANTIATE_TEST_SUITE_P(, Strip, testing::ValuesIn(Virtual::kStripTypes));

TEST(Measurement, WithholdsAStripOfMoreFieldsThanDeclaredRows) {
    Bench bench;
    bench.Load(Virtual::ControlStrip(10));
    // Set after loading, which describes the strip to the instrument and would replace the smaller
    // number.
    bench.Set(NUMBER_OF_ROWS, 4);
    // The mismatch raises no error here; it shows only in that no row is delivered.
    bench.Measure();
    EXPECT_THAT(bench.rows, testing::IsEmpty());
}

TEST(UvRows, NeverBelongToAnotherRowOrChart) {
    const Virtual::Chart chart = StandardChart({.rows = 6});
    Bench bench({.uvLed = UvLed::kTileGlow});
    bench.Prescan(chart);
    // Takes the first pair before the UV flow is set and leaves its rows unfetched. The call of
    // Measure below then collects them together with the later ones, so rows without and with UV
    // spectra meet in one chart.
    bench.pilot.TriggerMeasurement(false);
    bench.Set(MEASUREMENT_FLOW, 1);
    bench.Measure();
    EXPECT_THAT(bench.uvRows.at(1), testing::IsEmpty());
    EXPECT_THAT(bench.uvRows.at(2).at(0).LoadData(), Reads(chart.patches[2][0].ink.UnderUv()));

    // Starts out filled with a UV row of the previous chart, so the query has to empty it and not
    // just leave it alone.
    Row uvRow = bench.uvRows[2];
    bench.Load(Virtual::ControlStrip(10));
    bench.pilot.TriggerMeasurement(true);
    for (int field = 0; field < 5; ++field) {
        Row row;
        // Three elements put in beforehand show that the query for a strip does not touch its
        // third argument.
        Row untouched(3);
        bench.pilot.QueryCurrentRow(row, uvRow, untouched);
        EXPECT_THAT(uvRow, testing::IsEmpty());
        EXPECT_EQ(untouched.size(), 3u);
    }
}

}  // namespace
