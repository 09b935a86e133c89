/*
 * Checks that a logged chart can be measured again from its log alone. The first test measures a
 * recorded chart, runs the replay program on the log directory and compares the printed barcode
 * and spectra with the rows the bench collected. The second feeds hand-made records to
 * ScanSimulation, which has to refuse the damaged ones and leave the scanner without samples.
 */
#include <sstream>

#include "Bench.h"

namespace {

TEST(Replay, GivesTheRecordedSpectraToThePrecisionOfTheLog) {
    const Virtual::Chart chart = RecordedChart();
    Bench bench;
    LogDirectory log(bench, 11);
    bench.Prescan(chart, {.skew = 0.01});
    bench.Measure();
    bench.ExpectPatches(chart);

    // The program looks for the log in its current directory, hence the cd. Its output goes to a
    // name with the "Log_" prefix, so that log.Read can fetch it.
    const std::string replay = "cd '" + log.path + "' && '" REPLAY_PROGRAM "' > Log_Replayed.txt";
    ASSERT_EQ(std::system(replay.c_str()), 0);
    std::istringstream replayed(log.Read("Replayed.txt"));
    std::string word;
    replayed >> word;
    EXPECT_EQ(word, chart.barcodeText);
    for (const Row& row : bench.rows) {
        for (const auto& patch : row) {
            // Reading past the end of the output leaves a value as it was, and NAN lies within no
            // tolerance, so a replay that stops early fails here.
            std::vector<float> spectrum(Virtual::kBands, NAN);
            for (float& value : spectrum) {
                replayed >> value;
            }
            ASSERT_THAT(spectrum, testing::Pointwise(testing::FloatNear(1e-6f), patch.LoadData()));
        }
    }
    // Anything left over would be a patch that was not measured.
    EXPECT_FALSE(replayed >> word);
    EXPECT_TRUE(std::filesystem::exists(log.path + "/Sim_SwInterfaceLog.txt"));
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    while (times-- > 0)
        text += piece;
    return text;
}

TEST(Replay, RefusesDamagedRecords) {
    // The counts are passed as text so that a case can also write something that is no number.
    const auto head = [](const std::string& forward, const std::string& reverse = "0") {
        return "\ncalibTime1 \t1.5\t\tlabel\nsamplesFwd \t" + forward + "\nsamplesRev \t" +
               reverse + "\n";
    };
    // A whole sample has 143 values: 142 ones and then 2.5, which the last check finds again as
    // posY.
    const std::string values = Repeated("1\t", 142);
    const std::string sample = values + "2.5\n";
    CScanner scanner;
    const auto load = [&](const std::string& text, int block = 0) {
        std::istringstream records(text);
        ScanSimulation recording;
        recording.ReadMeasVals(records);
        recording.GetScanDatas(block, &scanner, true);
    };

    // Each record breaks one rule. Some counts disagree with the lines that follow, but 10001
    // matches them and is refused for its size, and -1 and 2 add up to the one line present, so
    // only the sign gives them away. Other samples are cut short, run on into the next, lack a
    // value or begin with a number of thousands of digits.
    const std::string damaged[] = {
        head("2") + sample,
        head("1") + sample + sample,
        head("10001") + Repeated(sample, 10001),
        head("-1", "2") + sample,
        head("1e30", "1e30") + sample,
        head("one") + sample,
        head("1") + values + "2.",
        head("1") + values + "2.5x\n",
        head("1") + values + sample,
        head("1") + sample.substr(2),
        head("1") + Repeated("0", 5000) + sample,
        head("1") + "samplesFwd \t1\n" + sample,
        sample,
    };
    for (const std::string& text : damaged) {
        // The loop variable refers to the array element itself, so the difference of the addresses
        // is the index of the failing case.
        EXPECT_EQ(CodeOf([&] { load(text); }), kInvalidArgument) << &text - damaged;
        EXPECT_EQ(scanner.timeStamps.samplesFwd, 0);
    }
    EXPECT_THROW(load(head("0"), 1), Corvana::Utilities::Exceptions::OutOfRangeException);
    EXPECT_EQ(CodeOf([] { ScanSimulation().ReadMeasValFile("no such file"); }), kCannotOpenFile);

    // The same scanner accepts an undamaged record after all the refusals, which shows that the
    // damage caused them and not the form of head or sample.
    load(head("1") + sample);
    EXPECT_EQ(scanner.points[0].posY, 2.5f);
}

}  // namespace
