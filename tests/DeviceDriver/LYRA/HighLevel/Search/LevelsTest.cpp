/*
 * Tests how black, middle and white search levels are derived from the brightness of a scanned
 * line, averaged, and varied for retries. The tests paint dark areas over a line of plain paper,
 * or set levels directly, and compare the results in the order black, middle, white. The line is
 * new for each test, but within a test paint stays until it is painted over, so the order of the
 * Paint calls decides what is measured.
 */
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"
#include "DeviceDriver/LYRA/HighLevel/SearchLevels.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

class Levels : public SearchTest {
protected:
    CalcLevels& levels = *CalcLevels::Instance();
    PrescanZeile line = PaperLine<PrescanZeile>(150, 0.5f);
};

TEST_F(Levels, ComeFromThePaperAndTheFirstLongDarkRun) {
    // Repainting the whole line first removes the bar of the previous call. The three samples from
    // 60 on are too short a run for a bar; their 0.0 would become the black level if they were
    // taken.
    const auto analyze = [&](Range bar, float value) {
        Paint(line.messwerte, {0, 149}, kAllPixels, 0.92f);
        Paint(line.messwerte, {60, 62}, kAllPixels, 0.0f);
        Paint(line.messwerte, bar, kAllPixels, value);
        return levels.AnalyzeVerticalScan(&line, 9.5f);
    };
    EXPECT_THAT(analyze({80, 87}, 0.05f), LevelsAre(0.05f, 0.485f, 0.92f));
    EXPECT_THAT(analyze({80, 87}, 0.80f), LevelsAre(0.80f, 0.86f, 0.92f));
    EXPECT_EQ(FailureOf([&] { analyze({80, 87}, 0.83f); }), "24000 bar not found");
    // Eight samples make a bar and seven do not. A dark run that lasts to the end of the line is
    // refused too.
    EXPECT_EQ(FailureOf([&] { analyze({80, 86}, 0.05f); }), "24000 bar not found");
    EXPECT_EQ(FailureOf([&] { analyze({140, 149}, 0.05f); }), "24000 bar not found");
    // Darker than 0.828, but counted as 0.83.
    EXPECT_EQ(FailureOf([&] { analyze({80, 87}, 0.827f); }), "24000 no black values found");
}

TEST_F(Levels, NeedLightOnOneValueInTwenty) {
    Paint(line.messwerte, {0, 46}, kAllPixels, 0.09f);
    Paint(line.messwerte, {47, 47}, {50, 50}, 0.09f);
    EXPECT_NE(FailureOf([&] { levels.AnalyzeVerticalScan(&line, 9.5f); }), "24000 no light");
    Paint(line.messwerte, {47, 47}, {51, 51}, 0.09f);
    EXPECT_EQ(FailureOf([&] { levels.AnalyzeVerticalScan(&line, 9.5f); }), "24000 no light");
}

TEST_F(Levels, WindowMovesInsideTheLineAndFallsBackOnTheBaseLevels) {
    // The window of 10 by 10 values is pushed back to the samples 140 to 149 and the pixels 92 to
    // 101, so this paints exactly 50 of its 100 values.
    Paint(line.messwerte, {140, 144}, {92, 101}, kInk);
    const auto calculate = [&](int whiteCount, int blackCount) {
        return levels.CalculateScanLevels(&line, 100, 148, 10, 10, whiteCount, blackCount);
    };
    EXPECT_THAT(calculate(50, 50), LevelsAre(0.3f, 0.5f, 0.7f));
    // With 51 values required, neither colour has enough, and the base levels 0.3 and 0.75 step
    // in. A quarter of their span is 0.1125, which gives 0.3 + 0.1125 = 0.4125 and 0.75 - 0.1125 =
    // 0.6375.
    EXPECT_EQ(Trace([&] { EXPECT_THAT(calculate(51, 51), LevelsAre(0.4125f, 0.525f, 0.6375f)); }),
              "\nno white level detected (level = 0.1)\nno black level detected (level = 0.9)");

    // What is no number counts as black, and what is beyond the scale as its top.
    Paint(line.messwerte, {140, 144}, {92, 101}, kNan);
    Paint(line.messwerte, {145, 149}, {92, 101}, 1e30f);
    EXPECT_THAT(calculate(50, 50), LevelsAre(0.2975f, 0.595f, 0.8925f));
}

TEST_F(Levels, AtTheTwoEndsOfTheBarMustAgree) {
    line.balkenbreite = 5;
    const auto analyze = [&](float rightInk, float rightPaper) {
        Paint(line.messwerte, {75, 149}, kAllPixels, rightPaper);
        Paint(line.messwerte, {30, 74}, {35, 65}, kInk);
        Paint(line.messwerte, {75, 120}, {35, 65}, rightInk);
        return levels.AnalyzeHorizontalScannedBarArea(&line, 50, 29.5f, 50, 120.5f);
    };
    EXPECT_THAT(analyze(0.12f, kPaper), LevelsAre(0.3075f, 0.505f, 0.7025f));
    // The right end alone would give 0.325, 0.55 and 0.775 against 0.3, 0.5 and 0.7 on the left.
    // That is too far apart to average, so the base levels are returned.
    EXPECT_THAT(analyze(kInk, 1.0f), LevelsAre(0.3f, 0.5f, 0.75f));
    EXPECT_EQ(Trace([&] { EXPECT_THAT(analyze(0.18f, kPaper), LevelsAre(0.3f, 0.5f, 0.75f)); }),
              "\nDifference between detected black level from left (0.3) to detected black level "
              "from right (0.36) is 0.2");
}

TEST_F(Levels, AreAveragedByWeight) {
    const SearchLevels other{0.6f, 0.8f, 0.9f};
    EXPECT_THAT(levels.AverageLevels({}, 1, other, 2), LevelsAre(0.5f, 0.7f, 0.85f));
    // Sums of 0 and 0.0009 and a sum that is no number are all refused as divisors.
    for (const float weight : {-0.0004f, 0.0005f, kNan}) {
        EXPECT_EQ(FailureOf([&] { levels.AverageLevels({}, 0.0004f, other, weight); }),
                  "11000 Unable to divide (division by zero)");
    }
}

TEST_F(Levels, RetriesRaiseAndLowerThemInTurn) {
    // Odd attempts multiply by powers of 1.04 or 1.14, even ones by powers of 1 / 1.04 or 0.74.
    // Attempts 0 and 7 leave the levels unchanged.
    const float weak[] = {1, 1.04f, 0.961538f, 1.0816f, 0.924556f, 1.12486f, 0.888996f, 1};
    const float strong[] = {1, 1.14f, 0.74f, 1.2996f, 0.5476f, 1.48154f, 0.405224f, 1};
    for (int attempt = 0; attempt < 8; ++attempt) {
        for (const bool isStrong : {false, true}) {
            const float factor = (isStrong ? strong : weak)[attempt];
            EXPECT_THAT(levels.GetRetryLevels({}, attempt, isStrong),
                        LevelsAre(0.3f * factor, 0.5f * factor, 0.75f * factor))
                << attempt;
        }
    }
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
