/*
 * Disturbs chosen line scans and checks that a measurement repeats what it must, delivers the
 * right rows all the same, or gives up in good order. The tables pair the scans to spoil with the
 * scans and retries expected; the Disturbed fixture prepares the chart, and its two Expect methods
 * compare the rows, the scan count and the log. The single tests after the tables cover paper that
 * slips, transfers that break off and endless paper that is used again after a failure.
 */
#include "Bench.h"

namespace {

using Virtual::StandardChart;

const Virtual::Setup kWithUv{.uvLed = Virtual::UvLed::kTileGlow};
constexpr Virtual::Placement kSlightlyAskew{.skew = 0.002, .stretchY = 1.01};

enum class Flow { kPairs, kUv, kEdgeToEdge };

// Line scans count from 1 after the prescan. A pair takes two, its repeat three (the first finds
// the marks again), its UV pass two more.
struct Disturbance {
    std::string name;
    Flow flow;
    // Repeats are counted as well, so a number after the first spoiled scan usually falls into a
    // repeat.
    std::set<int> spoiledScans;
    long scans;
    std::string retryText;
    // Counts only the retries that carry retryText. Where a UV pass fails until its pair is
    // repeated, the entry names the pair and leaves the UV retries out.
    int retries;
    // An entry that omits this gets the slight skew and stretch, while one that writes {} gets a
    // sheet lying straight. Naming only a skew drops the stretch.
    Virtual::Placement placement = kSlightlyAskew;
};

const std::string kPairText = "Retry 'DoTheUScan': Zeile = ";
const std::string kUvText = "Retry 'DoTheUVCycle': Zeilen = ";
const std::string kGraybarText = "Retry 'DoTheUScanEdgeToEdgeScanChart': Zeile = ";

class Disturbed : public testing::TestWithParam<Disturbance> {
protected:
    // The flow is set before the prescan. The scans to spoil are named after it, because its own
    // line scans must not be counted.
    void SetUp() override {
        bench.Set(MEASUREMENT_FLOW, uv ? 1 : 0);
        bench.Prescan(chart, GetParam().placement);
        bench.LocateGraybars(chart);
        bench.SpoilScans(GetParam().spoiledScans);
    }

    void ExpectScansAndRetries() {
        EXPECT_EQ(bench.LineScans(), GetParam().scans);
        // The leading newline ties the text to the start of a line. Each retry has to appear in
        // both files, in the second together with its cause.
        EXPECT_EQ(log.Count("Trace.txt", "\n" + GetParam().retryText), GetParam().retries);
        EXPECT_EQ(
            log.Count("Exceptions.txt", GetParam().retryText + " (Error from ):\nScan failed"),
            GetParam().retries);
    }

    void ExpectRightRows() {
        bench.Measure();
        bench.ExpectPatches(chart);
        if (uv) bench.ExpectPatches(chart, true);
    }

    // The parameter is already set when the fixture is constructed, so these initialisers may use
    // it. Their order matters: chart depends on the flow, and log needs a finished bench.
    const bool uv = GetParam().flow == Flow::kUv;
    const Virtual::Chart chart = GetParam().flow == Flow::kEdgeToEdge
                                     ? Virtual::EdgeToEdgeChart()
                                     : StandardChart({.columns = 20, .patch = {8, 6}});
    Bench bench{kWithUv};
    LogDirectory log{bench, 2};
};

using Recovery = Disturbed;

TEST_P(Recovery, DeliversEachRowOnce) {
    ExpectRightRows();
    bench.ExpectGraybars(chart);
    ExpectScansAndRetries();
}

// In ReverseLineThreeTimes, scans 1 and 2 take the first pair and scan 4 spoils the second. The
// repeats 5-7 and 8-10 each fail at their last scan and 11-13 succeeds, which makes 13 scans and 3
// retries. In UvUntilThePairIsRepeated, the UV pass fails at scan 7 and its three repeats at 8, 9
// and 10; then the pair is taken again with 11-13 and the UV pass with 14 and 15.
const Disturbance kRecoverable[] = {
    {"FirstScan", Flow::kPairs, {1}, 6, kPairText + "0\n", 1},
    {"ReverseLineThreeTimes", Flow::kPairs, {4, 7, 10}, 13, kPairText + "3\n", 3},
    {"PairOnASkewedSheet", Flow::kPairs, {3}, 6, kPairText + "2\n", 1, {.skew = 0.02}},
    {"UvThreeTimes", Flow::kUv, {7, 9, 10}, 12, kUvText + "2/3\n", 3},
    {"UvUntilThePairIsRepeated", Flow::kUv, {7, 8, 9, 10}, 15, kPairText + "4\n", 1, {}},
    {"UvUntilTheFirstPairIsRepeated",
     Flow::kUv,
     {3, 4, 5, 6},
     15,
     kPairText + "2\n",
     1,
     {.stretchY = 1.01}},
    // The restart shifts the paper by 2 mm, which a UV pass on its own would not notice.
    {"UvOnASkewedSheet", Flow::kUv, {7}, 12, kPairText + "4\n", 1, {.skew = 0.02}},
    {"GraybarsThreeTimes", Flow::kEdgeToEdge, {4, 6, 8}, 12, kGraybarText + "3\n", 3, {}},
    {"LastChartLine", Flow::kEdgeToEdge, {6}, 8, kGraybarText + "5\n", 1},
    // The paper stops 1.8 mm from the middle of the line, where the instrument is told it lies
    // unless it was asked first.
    {"GraybarOnASkewedSheet", Flow::kEdgeToEdge, {3}, 7, kGraybarText + "2\n", 1, {.skew = 0.02}},
    {"ReverseGraybarOnASkewedSheet",
     Flow::kEdgeToEdge,
     {4},
     8,
     kGraybarText + "3\n",
     1,
     {.skew = -0.02}},
    {"GraybarTwiceOnASkewedSheet",
     Flow::kEdgeToEdge,
     {3, 4},
     8,
     kGraybarText + "2\n",
     2,
     {.skew = 0.02}},
};

INSTANTIATE_TEST_SUITE_P(, Recovery, testing::ValuesIn(kRecoverable), kByName);

using GivingUp = Disturbed;

TEST_P(GivingUp, EndsTheChartWhichCanThenBeMeasuredAgain) {
    EXPECT_EQ(CodeOf([&] { bench.Measure(); }), kScanFailed);
    ExpectScansAndRetries();
    // A failed scan does not turn the instrument red, unlike a chart found out of limits.
    EXPECT_FALSE(bench.TurnedRed());
    bench.ExpectChartEnded();

    bench.Prescan(chart, GetParam().placement);
    ExpectRightRows();
}

// A pass gets one try and three repeats. For Uv, four failures send the measurement back to the
// pair, whose repeat takes three scans: 3-6 fail, 7-9 repeat the pair, 10-13 fail, and so on up to
// 27. That makes four rounds of three UV retries, 12 in all.
const Disturbance kUnrecoverable[] = {
    {"Pair", Flow::kPairs, {3, 4, 5, 6}, 6, kPairText + "2\n", 3},
    {"Uv",
     Flow::kUv,
     {3, 4, 5, 6, 10, 11, 12, 13, 17, 18, 19, 20, 24, 25, 26, 27},
     27,
     kUvText + "0/1\n",
     12,
     {}},
    {"Graybars", Flow::kEdgeToEdge, {5, 6, 7, 8}, 8, kGraybarText + "4\n", 3},
    // The restart would shift the paper by 4.6 mm, onto the marks of the next row.
    {"PairOnASteepSheet", Flow::kPairs, {3}, 3, kPairText + "2\n", 0, {.skew = 0.045}},
};

INSTANTIATE_TEST_SUITE_P(, GivingUp, testing::ValuesIn(kUnrecoverable), kByName);

// The first line is repeated on a skewed sheet, and the seven gray bars and the last line must
// still be met where they lie.
TEST(RepeatedFirstLine, StillLeadsToTheGraybarsAndTheLastLine) {
    const Virtual::Chart chart = Virtual::EdgeToEdgeChart({}, {.count = 7});
    Bench bench;
    bench.Prescan(chart, {.skew = 0.02});
    bench.LocateGraybars(chart);
    bench.SpoilScans({1});
    bench.Measure();
    bench.ExpectPatches(chart);
    bench.ExpectGraybars(chart);
}

// While the paper still moves, the instrument does not say where it is.
TEST(GraybarBrokenOff, EndsTheChartRatherThanGuessWhereThePaperStopped) {
    const Virtual::Chart chart = Virtual::EdgeToEdgeChart();
    Bench bench;
    LogDirectory log{bench, 2};
    bench.Prescan(chart, {.skew = 0.02});
    bench.LocateGraybars(chart);
    // A scan that is merely spoiled at this place and skew is repeated, as GraybarOnASkewedSheet
    // shows. One that is broken off must end the chart without any retry.
    bench.BreakOffScans({3});
    EXPECT_EQ(CodeOf([&] { bench.pilot.TriggerMeasurement(true); }), kScanFailed);
    EXPECT_EQ(bench.LineScans(), 3);
    EXPECT_EQ(log.Count("Trace.txt", kGraybarText), 0);

    Row spectra;
    Row uv;
    Row places;
    // The two rows scanned before the gray bar can still be fetched, but without any places.
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(bench.pilot.isMoreDataAvailable());
        bench.pilot.QueryCurrentRow(spectra, uv, places);
        EXPECT_TRUE(places.empty());
    }
    EXPECT_FALSE(bench.pilot.isMoreDataAvailable());
    bench.ExpectChartEnded();
}

TEST(GivingUpOnEndlessPaper, FeedsItBackOnceForTheNextPrescan) {
    const Virtual::Chart chart = Virtual::EndlessChart({.rows = 12});
    Bench bench;
    bench.Prescan(chart);
    bench.Measure(false);
    bench.Measure(false);
    // The count starts anew with this call, so these are the first try of the third pair and its
    // three repeats.
    bench.SpoilScans({1, 2, 3, 4});
    EXPECT_EQ(CodeOf([&] { bench.Measure(false); }), kScanFailed);
    bench.ExpectParked();

    bench.SpoilScans({});
    // Drops the four rows delivered before the failure, so that only the second run is compared.
    // The chart is not loaded again: the prescan has to find it where the paper was fed back to.
    bench.rows.clear();
    ASSERT_TRUE(bench.pilot.IsChartInserted());
    bench.pilot.TriggerPreScan();
    bench.Measure();
    bench.ExpectPatches(chart);
}

TEST(SlippedPaper, IsFoundAgainByItsMarks) {
    const Virtual::Chart chart = StandardChart({.rows = 6, .patch = {8, 6}});
    Bench bench;
    bench.Prescan(chart);
    bench.Measure(false);
    bench.device.SlipPaper(1.8);
    bench.Measure();
    bench.ExpectPatches(chart);
    EXPECT_EQ(bench.LineScans(), 6 + 2);
}

TEST(BrokenOffScan, IsRepeatedFromWhereverThePaperStopped) {
    const Virtual::Chart chart = StandardChart({.patch = {8, 6}});
    Bench bench;
    bench.Prescan(chart, {.skew = -0.02});
    bench.Measure(false);
    // The exchange is reached only for line scans and gives false only once, so the fault strikes
    // the first line scan after this point and spares the repeat.
    bench.device.OnCommand([&, armed = false](const std::string& command) mutable {
        if (IsLineScan(command) && !std::exchange(armed, true)) {
            bench.device.Arm(Virtual::BusFault::kFailedTransfer, 20);
        }
        return std::nullopt;
    });
    bench.Measure();
    bench.ExpectPatches(chart);
    // The broken scan and the three of the repeat replace the two that the second pair would have
    // taken.
    EXPECT_EQ(bench.LineScans(), 4 + 2);
}

}  // namespace
