/*
 * Drives a bench through prescans and measurements and then reads back the log files these leave
 * behind. Each test attaches a LogDirectory to its Bench before the first prescan, so that both
 * passes are recorded. Failing runs must leave a trace and still report their own error code; a
 * full run must label its scans and list its patches. Read and Count take a file name without the
 * "Log_" that it carries on disk.
 */
#include "Bench.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

TEST(ExceptionLog, RecordsAFailedPrescanWithItsTrace) {
    Bench bench;
    LogDirectory log(bench, 8);
    EXPECT_EQ(CodeOf([&] { bench.Prescan(Virtual::BlankSheet()); }), kStartBarNotFound);

    const std::string entry = log.Read("Exceptions.txt");
    EXPECT_THAT(entry,
                StartsWith("\n" + std::string(40, '-') + "\nTriggerPreScan (Error from ):\n"));
    EXPECT_THAT(entry, HasSubstr("ChartAnalyzer::SearchStartbalken(): "));
    EXPECT_THAT(entry, EndsWith("\nErrorCode = 24000"));
    EXPECT_NE(log.Read("PrescanPict.raw"), "");
}

TEST(ExceptionLog, ThatCannotBeWrittenHidesNeitherTheErrorNorTheCleanUp) {
    Bench bench;
    LogDirectory log(bench, 1);
    // A directory already holds the name of the log file, so the file cannot be opened for writing
    // while the prescan error is being recorded.
    std::filesystem::create_directory(log.path + "/Log_Exceptions.txt");
    EXPECT_EQ(CodeOf([&] { bench.Prescan(Virtual::BlankSheet()); }), kStartBarNotFound);
    bench.ExpectChartEnded();
}

TEST(ChartLog, ShowsTheRowWhoseMarksWereNotFound) {
    Virtual::Chart chart = Virtual::StandardChart();
    Bench bench;
    LogDirectory log(bench, 9);
    EraseMark(chart, chart.marks[1].left);
    bench.Prescan(chart);
    EXPECT_EQ(CodeOf([&] { bench.Measure(); }), kMarksNotFound);
    // Kept as a double because the division below would otherwise be one of integers. The mark
    // missing from the second row fails the first pair, and a picture about twice as large as that
    // of a one-row chart proves that the failing row was written too.
    const double twoRows = log.Read("Pict.raw").size();

    bench.Prescan(Virtual::StandardChart({.rows = 1}));
    bench.Measure();
    EXPECT_NEAR(twoRows / log.Read("Pict.raw").size(), 2, 0.1);
}

TEST(ChartLog, LabelsEveryScanAndListsEveryPatch) {
    Bench bench({.uvLed = Virtual::UvLed::kTileGlow});
    LogDirectory log(bench, 11);
    bench.Set(MEASUREMENT_FLOW, 1);
    bench.Prescan(Virtual::EdgeToEdgeChart({.columns = 5}));
    bench.Measure();

    const std::pair<const char*, const char*> once[] = {
        {"Prescan.txt", "\t\tPrescan 0\n"},
        {"Prescan.txt", "\t\tPrescan 1\n"},
        {"Prescan.txt", "\t\tLine 0 rew\n"},
        {"SwInterfaceLog.txt", "\t\tChartLines 0 + 1 \n"},
        {"SwInterfaceLog.txt", "\t\tGraybars 0 + 1 \n"},
        {"SwInterfaceLog.txt", "\t\tGraybar 2 + last chartline \n"},
        {"SwIntfLogUVCycle.txt", "\t\tChartLines 0 + 1 \n"},
        {"Trace.txt", "\nSpmOffsX = 11.84 / SpmOffsY = 0"},
        {"NrmPixData.txt", "%chip id: \t"},
        {"L a b sample.txt", "\nUVcut\t0\t\t"},
        {"L a b positions.txt", "\nnoFilter\t0\t\t"},
    };
    // A count of exactly one catches a label that is missing as well as one written twice.
    for (const auto& [file, text] : once) {
        EXPECT_EQ(log.Count(file, text), 1) << file << ": " << text;
    }
    // Heading, chip id and white reference, then three lines for each patch.
    EXPECT_EQ(log.Count("NrmPixData.txt", "\n"), 3 + 3 * 10);
    // Two lines, each with three tabs and the first and last sample of every patch.
    EXPECT_EQ(log.Count("L a b sample.txt", "\t"), 2 * (3 + 2 * 10));
}

}  // namespace
