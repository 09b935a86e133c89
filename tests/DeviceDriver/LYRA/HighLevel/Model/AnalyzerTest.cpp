/*
 * Feeds hand-made scanner buffers to a ChartAnalyzer and checks what it stores, refuses and finds.
 * Open hands the analyzer a pointer to the fixture's conditions; Take then copies one pass of the
 * scanner's points into a row, and Get looks a row up. Refusals are compared as "code message"
 * text, so an empty string means success. Tests that search for bars or marks first paint the
 * scanner with Scan, then store the line, then search, because each search reads brightness levels
 * left by lines stored earlier.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Fixtures.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using testing::FieldsAre;
using testing::FloatEq;

struct AnalyzerTest : LogTest {
    AnalyzerTest() {
        // The values differ from one another, so a field copied from the wrong place shows up. The
        // two sample counts also differ, which tells the passes apart: forward covers points 0 to
        // 411, reverse 412 to 811.
        scanner.timeStamps = {.fwdPosX1 = 1,
                              .fwdPosY1 = 2,
                              .fwdPosX2 = 3,
                              .fwdPosY2 = 4,
                              .revPosX1 = 5,
                              .revPosY1 = 6,
                              .revPosX2 = 7,
                              .revPosY2 = 8,
                              .calibTime1 = 9,
                              .calibTime2 = 10,
                              .samplesFwd = 412,
                              .samplesRev = 400,
                              .fwdSamplingDist = 11,
                              .revSamplingDist = 12,
                              .fwdRampUpDnDist = 13,
                              .revRampUpDnDist = 14};
    }

    // The analyzer keeps reading these conditions after the call, so a later Apply changes what it
    // sees. Settings from an earlier Open stay in force unless they are named again.
    void Open(const Settings& changes = {}) {
        Apply(conditions, changes);
        analyzer.OpenChart(&conditions);
    }

    std::string Get(int row) {
        return FailureOf([&] { analyzer.GetChartZeile(row); });
    }

    std::string Take(int row, TScanMode mode = SCAN_FWD, bool extraRow = false) {
        return FailureOf([&] { analyzer.SetDataOfOneChartLine(row, &scanner, mode, extraRow); });
    }

    /// Fakes a forward scan in steps of 0.5 mm over black boxes on paper of this brightness.
    void Scan(TScanPos from, TScanPos step, int samples, float paper,
              const std::vector<MarkerLine>& boxes) {
        // Assigning the whole struct zeroes the fields not named, so samplesRev becomes 0 and the
        // buffer holds a forward pass only.
        scanner.timeStamps = {.samplesFwd = samples, .fwdSamplingDist = 0.5f};
        for (int i = 0; i < samples; ++i) {
            TNormalizedScanPoint& point = scanner.points[i];
            point.posX = from.x + i * step.x;
            point.posY = from.y + i * step.y;
            for (int pixel = 0; pixel < kLinePixels; ++pixel) {
                // Pixels 0 to 101 are centred on 50.5, and a higher pixel lies at a smaller y.
                const float y = point.posY - (pixel - 50.5f) * PIXEL_PITCH;
                const bool black =
                    std::any_of(boxes.begin(), boxes.end(), [&](const MarkerLine& box) {
                        return point.posX > box.x1 && point.posX < box.x2 && y > box.y1 &&
                               y < box.y2;
                    });
                point.lineValues[pixel] = black ? 0.04f : paper;
            }
        }
    }

    CScanner scanner;
    ChartAnalyzer analyzer;
};

auto LevelsAre(float black, float mid, float white) {
    return FieldsAre(FloatEq(black), FloatEq(mid), FloatEq(white));
}

TEST_F(AnalyzerTest, ARowTakesItsOwnPassOfTheLastScan) {
    Open();
    // 812 is 412 forward plus 400 reverse samples. With posX equal to the index, the stored value
    // tells which point was copied.
    for (int i = 0; i < 812; ++i) {
        scanner.points[i].posX = i;
    }
    TNormalizedScanPoint& last = scanner.points[811];
    last.posY = 33;
    last.spectrum[35] = 0.5f;
    last.Lab = {50, 1, -2};
    last.lineValues[101] = 0.25f;

    ASSERT_EQ(Take(0, SCAN_FWD), "");
    const ChartZeile& forward = *analyzer.GetChartZeile(0);
    EXPECT_THAT(forward.parameters, FieldsAre(412, 9, 1, 2, 3, 4, 13, 11));
    EXPECT_EQ(forward.sampleOffset, 0);
    EXPECT_EQ(forward.messwerte.back().posX, 411);

    ASSERT_EQ(Take(1, SCAN_REV, true), "");
    ChartZeile& reverse = *analyzer.GetChartZeile(1);
    EXPECT_EQ(reverse.zusatzZeile, 1);
    // Dirty the flags and leave zusatzZeile at 1, so that taking the same row again must clear
    // both. The reference stays in use across that second Take.
    reverse.messwerte.back().flag.fill(kFlagRed);
    ASSERT_EQ(Take(1, SCAN_REV), "");
    EXPECT_THAT(reverse.parameters, FieldsAre(400, 10, 5, 6, 7, 8, 14, 12));
    EXPECT_THAT(
        std::tie(reverse.zeile, reverse.zusatzZeile, reverse.scanMode, reverse.sampleOffset),
        FieldsAre(1, 0, SCAN_REV, 412));
    EXPECT_THAT(reverse.messwerte.back(),
                FieldsAre(last.spectrum, last.Lab, last.lineValues, 811, 33, testing::Each(0)));
}

TEST_F(AnalyzerTest, TheHistogramTakesAnyValueAndAddsUpOverRetries) {
    Open();
    scanner.timeStamps.samplesFwd = 1;
    // NaN, minus infinity and -0.3 count in the first column, 0.25 in the third, 0.7 in the eighth
    // and 1.0 in the eleventh. 1.95, 2.5, 1e30 and infinity share the last. The other 92 pixels
    // hold 0.95, so the first line adds up to 102 and the second to 204.
    const float values[] = {NAN, -INFINITY, -0.3f, 0.25f, 0.7f, 1.0f, 1.95f, 2.5f, 1e30f, INFINITY};
    scanner.points[0].lineValues.fill(0.95f);
    std::copy(std::begin(values), std::end(values), scanner.points[0].lineValues.begin());

    EXPECT_EQ(Record(LOG_HISTOGRAMM, "Histogramm.txt", [&] { Take(1), Take(1); }),
              "\nZeile 1\t3\t0\t1\t0\t0\t0\t0\t1\t0\t92\t1\t0\t0\t0\t0\t0\t0\t0\t0\t4"
              "\nZeile 1\t6\t0\t2\t0\t0\t0\t0\t2\t0\t184\t2\t0\t0\t0\t0\t0\t0\t0\t0\t8");
}

TEST_F(AnalyzerTest, AnEmptyScanIsRefusedUnlessSimulated) {
    // Set before Open, the flag no longer helps when the empty scan arrives below; it has to be
    // set again after opening.
    analyzer.simulation = 1;
    Open();
    ASSERT_EQ(Take(0), "");
    scanner.timeStamps.samplesFwd = 0;
    EXPECT_EQ(Take(0), "20002 unexpected number of samples (0)\n");
    // The refused scan leaves the 412 samples of the previous one in the row.
    EXPECT_EQ(analyzer.GetChartZeile(0)->messwerte.size(), 412u);

    analyzer.simulation = 1;
    EXPECT_EQ(Take(0), "");
    // The reverse pass begins behind the forward one, so it would run from 9700 to 10100. The
    // message still names only its own 400 samples.
    scanner.timeStamps.samplesFwd = 9700;
    EXPECT_EQ(Take(1, SCAN_REV), "20002 unexpected number of samples (400)\n");
}

TEST_F(AnalyzerTest, AChartOfOneRowStillHasRowOneForThePrescan) {
    Open({{NUMBER_OF_ROWS, 1}});
    EXPECT_EQ(Get(1), "");
    EXPECT_EQ(Take(1, SCAN_REV, true), "");
    // Without the extra-row argument the same row counts as a chart line and is held to the
    // declared number.
    EXPECT_EQ(Take(1, SCAN_REV),
              "20001 unexpected number of chart lines (1) - 1 lines are declared !\n");
    EXPECT_EQ(Get(2), "20001 unexpected number of chart lines (2) - 1 lines are declared !\n");
    EXPECT_EQ(Get(-1), "20001 unexpected number of chart lines (-1) - 1 lines are declared !\n");
}

TEST_F(AnalyzerTest, RowsThatAreNotStoredAreRefusedWhateverIsDeclared) {
    EXPECT_EQ(Take(0), "20001 unexpected number of chart lines (0) - 0 lines are declared !\n");

    Open({{CHART_TYPE, 50}, {NUMBER_OF_ROWS, 20}});
    // Opening this chart type rewrites the declared number of rows from 20 to 2.
    EXPECT_EQ(IntCondition(&conditions, NUMBER_OF_ROWS), 2);
    // Declaring 8 rows after opening lets rows 5 and 6 pass the check against the declaration, so
    // the stored rows alone decide. Three bars and three lines give rows 0 to 5.
    Apply(conditions, {{NUMBER_OF_ROWS, 8}});
    EXPECT_EQ(Take(5), "") << "three gray bars and three chart lines";
    EXPECT_EQ(Take(6), "20001 unexpected chartline (6)\n");
    EXPECT_EQ(Get(6), "20001 unexpected chartline (6)\n");
    // The extra-row argument skips the check against the declaration, yet the index must still
    // name a stored row.
    EXPECT_EQ(Take(-1, SCAN_FWD, true), "20001 unexpected chartline (-1)\n");

    analyzer.CloseChart();
    EXPECT_EQ(Get(0), "20001 unexpected chartline (0)\n");
}

TEST_F(AnalyzerTest, ASelfDescribingChartIsSizedAndCheckedByItsBarcode) {
    // A patch width of 0 is accepted here because this chart type is not checked on opening, and
    // no row exists until SetChartInfo has run.
    Open({{CHART_TYPE, 41}, {PATCH_SIZE_X, 0.0f}});
    EXPECT_EQ(Get(0), "20001 unexpected chartline (0)\n");

    std::string text = "0A100808JOB";
    analyzer.SetChartInfo(text);
    // The first eight characters are consumed and the rest is handed back through the same string.
    EXPECT_EQ(text, "JOB");
    EXPECT_EQ(Get(9), "");

    text = "0A1E0808";
    EXPECT_EQ(FailureOf([&] { analyzer.SetChartInfo(text); }),
              "21005 incorrect marker distance (255 mm)!\n");
}

TEST_F(AnalyzerTest, BadArgumentsHaveTheirOwnErrors) {
    Open();
    float x = 0;
    Marker marker;
    const MarkenPos nominal[2];
    // The null check comes before the others: the cases using this text also pass a width of 0, a
    // static scan or row 9 of a two-row chart. For prescan step -1 it is the other way round, and
    // the step is reported first.
    const std::string noScanner = "20200 CScanner* == NULL !";
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { analyzer.GetPrescanZeile(2); }, "20000 unexpected value of step (2)\n"},
        {[&] { analyzer.SetDataOfOnePrescanLine(-1, nullptr); },
         "20000 unexpected value of prescan step (-1)!\n"},
        {[&] { analyzer.SearchStartbalken(&scanner, x, x, x, 3.95f); },
         "20106 unexpected value of sollbreite (3.95)!\n"},
        {[&] { analyzer.SearchStartbalken(&scanner, x, x, x, 10.05f); },
         "20106 unexpected value of sollbreite (10.05)!\n"},
        {[&] { analyzer.SetDataOfBarCodeScan(&scanner, SCAN_STATIC); },
         "20101 unexpected scan direction (4)\n"},
        {[&] { analyzer.SetDataOfOneChartLine(9, &scanner, SCAN_FWD_REV, false); },
         "20101 unexpected scan direction (2)\n"},
        {[&] { analyzer.SearchStartbalken(nullptr, x, x, x, 0); }, noScanner},
        {[&] { analyzer.SetDataOfBarCodeScan(nullptr, SCAN_STATIC); }, noScanner},
        {[&] { analyzer.SetDataOfOneChartLine(9, nullptr, SCAN_STATIC, false); }, noScanner},
        {[&] { analyzer.SearchPositionMarks(nullptr, 9, nominal, marker); }, noScanner},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOf(c.first), c.second);
    }
}

TEST_F(AnalyzerTest, EachSearchStartsFromTheLevelsOfTheLinesBeforeIt) {
    Open({{LARGE_BAR_SIZE_X, 60.0f}, {MARKER_DISTANCE, 60.0f}, {NUMBER_OF_ROWS, 4}});
    // The bar is 60 mm wide and 6 mm high, matching the conditions and the width given to the
    // search.
    const MarkerLine bar(30.2f, 90.2f, 47.1f, 53.1f);
    float x, y, width;
    Marker marker;

    // The levels lie a quarter, a half and three quarters of the way from black to paper.
    Scan({60, 15}, {0, 0.5f}, 100, 0.84f, {bar});
    analyzer.SetDataOfOnePrescanLine(0, &scanner);
    analyzer.SearchStartbalken(&scanner, x, y, width, 6);
    Scan({5, y}, {0.5f, 0}, 220, 0.96f, {bar});
    analyzer.SetDataOfOnePrescanLine(1, &scanner);
    analyzer.DetectSchraegeDesBalkens(&scanner, marker, width);
    EXPECT_THAT(analyzer.GetPrescanZeile(1)->base, LevelsAre(0.24f, 0.44f, 0.64f));
    // Paper of 0.96 spans 0.92 above black, hence 0.04 + 0.23, 0.46 and 0.69.
    EXPECT_THAT(analyzer.GetPrescanZeile(1)->current, LevelsAre(0.27f, 0.50f, 0.73f));

    const auto search = [&](int row, float paper) {
        // Both marks are centred 0.2 mm to the right of their nominal x, at 30.2 and 90.2.
        Scan({5, 65}, {0.5f, 0}, 220, paper,
             {{27.7f, 32.7f, 63.5f, 66.5f}, {87.7f, 92.7f, 63.5f, 66.5f}});
        const MarkenPos nominal[] = {{.x = 30, .y = 65}, {.x = 90, .y = 65}};
        Take(row);
        return FailureOf([&] { analyzer.SearchPositionMarks(&scanner, row, nominal, marker); });
    };
    // This paper is white only to the levels of the second retry, which are 1.04 times lower.
    ASSERT_EQ(search(0, 0.69f), "");
    EXPECT_THAT(analyzer.GetChartZeile(0)->base, LevelsAre(0.26f, 0.48f, 0.70f));

    EXPECT_EQ(search(2, 0.3f), "26000 chart line 2: marks not found !\n");
    ASSERT_EQ(search(2, 0.9f), "");
    // Row 2 starts from the mean of row 0's base and its levels divided by 1.04, so 0.48 becomes
    // about 0.471. The failed search on dark paper just before has no effect on this.
    const float lowered = (1 + 1 / 1.04f) / 2;
    EXPECT_THAT(analyzer.GetChartZeile(2)->base,
                LevelsAre(0.26f * lowered, 0.48f * lowered, 0.70f * lowered));

    // Opening again drops the learned levels, and with no prescan stored row 0 starts from fixed
    // ones. The 60 mm sizes are still in the conditions.
    Open();
    ASSERT_EQ(search(0, 0.9f), "");
    EXPECT_THAT(analyzer.GetChartZeile(0)->base, LevelsAre(0.3f, 0.5f, 0.75f));
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
