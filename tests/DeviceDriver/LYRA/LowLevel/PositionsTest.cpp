/*
 * Checks how CScanner derives the position of each sample from step counters and the recorded ends
 * of a line, and how it finds samples by position. The fixture fills 80 packets, 0 to 39 forward
 * and 40 to 79 in reverse, and normalizes both lines, because the lookups work on the resulting
 * points. Tests that change the calibration or the counters have to normalize again before they
 * read a position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Failure.h"

namespace {

const Failure kInvalidSample(0, "GetLineSensorPosition: invalid sample");

/// A pair of 40 samples each, 0.5 mm apart: from (10, 5) to larger y, and back from (29.5, 9).
struct PositionsTest : testing::Test {
    PositionsTest() {
        scanner.spm.calib.microstepX = 0.0625f;
        scanner.spm.calib.microstepY = 0.03125f;
        scanner.spm.calib.spmOffsetX = 12;
        scanner.timeStamps = {.fwdPosX1 = 10,
                              .fwdPosY1 = 5,
                              .fwdPosY2 = 9,
                              .revPosX1 = 29.5f,
                              .revPosY1 = 9,
                              .revPosY2 = 5,
                              .samplesFwd = 40,
                              .samplesRev = 40,
                              .samplesSingle = 2};
        // Eight counts of 0.0625 mm make the 0.5 mm between samples in x, and two of 0.03125 mm
        // make 0.0625 mm in y. The x counter passes 32768 between samples 8 and 9, where a signed
        // 16-bit value would turn negative.
        for (int i = 0; i < 80; ++i) {
            scanner.packets[i].stepCounterX = static_cast<std::uint16_t>(32700 + 8 * i);
            scanner.packets[i].stepCounterY = static_cast<std::uint16_t>(7 + 2 * i);
        }
        scanner.NormalizeScanPositions(SCAN_FWD);
        scanner.NormalizeScanPositions(SCAN_REV);
    }

    std::pair<float, float> At(int sample) const {
        return {scanner.points[sample].posX, scanner.points[sample].posY};
    }

    CScanner scanner;
};

// The microstep offsets follow the direction of travel. Sample 16 lies at 10 + 16 * 0.5 + 0.25 =
// 18.25, while sample 56, the 16th step of the way back, lies at 29.5 - 8 - 0.25 = 21.25.
TEST_F(PositionsTest, FollowTheCountersInTheDirectionOfTheLine) {
    scanner.spm.calib.microstepOffsetX = 0.25f;
    scanner.spm.calib.microstepOffsetY = 0.125f;
    scanner.NormalizeScanPositions(SCAN_FWD);
    scanner.NormalizeScanPositions(SCAN_REV);
    EXPECT_EQ(At(16), std::pair(18.25f, 6.125f));
    EXPECT_EQ(At(56), std::pair(21.25f, 7.875f));

    // A static scan writes from point 0 on, over the forward line, and gives its samples the start
    // position without an offset.
    scanner.NormalizeScanPositions(SCAN_STATIC);
    EXPECT_EQ(At(1), std::pair(10.0f, 5.0f));
    EXPECT_EQ(FailureOf([&] { scanner.NormalizeLineSensorData(SCAN_FWD_REV); }),
              Failure(0, "unexpected mode NormalizeScanPosition"));
}

// Positions need differences modulo 65536: x goes from 65532 to 4, which is still a step of 8.
TEST_F(PositionsTest, CountersThatPassThroughZeroKeepCounting) {
    // Both lines pass through 0 between their samples 11 and 12, inside the part that is judged.
    for (int i = 0; i < 80; ++i) {
        scanner.packets[i].stepCounterX = static_cast<std::uint16_t>(65444 + 8 * (i % 40));
        scanner.packets[i].stepCounterY = static_cast<std::uint16_t>(65512 + 2 * (i % 40));
    }
    scanner.NormalizeScanPositions(SCAN_FWD);
    scanner.NormalizeScanPositions(SCAN_REV);
    EXPECT_EQ(At(16), std::pair(18.0f, 6.0f));
    EXPECT_EQ(At(39), std::pair(29.5f, 7.4375f));
    EXPECT_EQ(At(56), std::pair(21.5f, 8.0f));
    EXPECT_EQ(At(79), std::pair(10.0f, 6.5625f));
}

TEST_F(PositionsTest, AJumpOfTheCountersFailsExceptOnTheRamps) {
    const Failure disorder(14009, "incorrect order of scan positions \r\n");
    const std::tuple<int, int, Failure> cases[]{{9, 13, kSucceeds},  {10, 13, disorder},
                                                {20, 12, kSucceeds}, {20, 6, kSucceeds},
                                                {29, 5, disorder},   {30, 5, kSucceeds}};
    for (const auto& [sample, steps, outcome] : cases) {
        for (int i = 0; i < 40; ++i) {
            // From the given sample on the counter is shifted, so that the one step into it is the
            // given number instead of 8. Steps into samples 10 to 29 are judged, where 6 and 12
            // pass but 5 and 13 fail; the ten samples at either end are ramps.
            scanner.packets[40 + i].stepCounterX =
                static_cast<std::uint16_t>(8 * i + (i >= sample ? steps - 8 : 0));
        }
        EXPECT_EQ(FailureOf([&] { scanner.NormalizeLineSensorData(SCAN_REV); }), outcome) << sample;
    }
}

TEST_F(PositionsTest, TheSpectralHeadIsOneSampleAndItsOffsetAhead) {
    // Sample 10 takes the place of sample 11, 10 + 11 * 0.5 = 15.5, plus the offset of 12. That is
    // why sample 79, valid in itself, has no position for the head: it would need point 80.
    EXPECT_EQ(scanner.GetPosition(10, SCAN_FWD, true), 15.5f + 12);
    EXPECT_EQ(scanner.GetPosition(50, SCAN_REV, true), 24.0f + 12);
    EXPECT_EQ(FailureOf([&] { scanner.GetPosition(80, SCAN_REV, false); }), kInvalidSample);
    EXPECT_EQ(FailureOf([&] { scanner.GetPosition(79, SCAN_REV, true); }), kInvalidSample);
    EXPECT_EQ(FailureOf([&] { scanner.GetPosition(1, SCAN_STATIC, true); }),
              Failure(0, "GetSpmPosition: wrong parameter"));
}

TEST_F(PositionsTest, InterpolatesBetweenExistingSamplesOnly) {
    float x = 0;
    float y = 0;
    scanner.GetInterpolatedPosition(16.5f, 0, SCAN_FWD, false, &x, &y);
    EXPECT_EQ(x, 18.25f);
    EXPECT_NEAR(y, 6 + 8.19, 0.002);

    // With the head one sample ahead, 78.5 would need point 80. The huge values and NaN have to be
    // refused as floats, since converting them to int is undefined.
    for (const float sample : {-1.0f, 78.5f, 1e6f, -1e20f, 1e20f, NAN}) {
        EXPECT_EQ(
            FailureOf([&] { scanner.GetInterpolatedPosition(sample, 0, SCAN_FWD, true, &x, &y); }),
            kInvalidSample)
            << sample;
    }
}

TEST_F(PositionsTest, FindsTheNearestSampleAndTheInsideOfAPatch) {
    // A tie goes to the later sample: 15.25 lies midway between samples 10 and 11. The last case
    // gives sample 3 at 11.5, a full 1 mm from the x asked for, which is still accepted.
    EXPECT_EQ(scanner.GetXSample(15.2f, SCAN_FWD, false), 10);
    EXPECT_EQ(scanner.GetXSample(15.25f, SCAN_FWD, false), 11);
    EXPECT_EQ(scanner.GetXSample(24.25f, SCAN_REV, false), 51);
    EXPECT_EQ(scanner.GetXSample(10.5f, SCAN_FWD, false), 3);

    int first = 0;
    int last = 0;
    // Samples 16 to 24 lie at 18 to 22, so the range ends 2.6 mm inside each edge of a patch of
    // 9.2 mm around 20. In reverse with the head, samples 54 to 62 lie at 34 down to 30.
    scanner.GetXSampleRange(20, SCAN_FWD, false, 9.2f, first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(16, 24));
    scanner.GetXSampleRange(32, SCAN_REV, true, 9.2f, first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(54, 62));
}

TEST_F(PositionsTest, FindsNoSampleForAnXOffTheLine) {
    const auto search = [&](float x) {
        return FailureOf([&] { scanner.GetXSample(x, SCAN_FWD, false); });
    };
    // Sample 3 is 1.1 mm from 10.4, which is too far.
    EXPECT_EQ(search(10.4f), Failure(0, "GetXSample inaccurate"));
    EXPECT_EQ(search(NAN), Failure(0, "GetXSample inaccurate"));
    EXPECT_EQ(search(31), kInvalidSample);
    // Point 40 is the first of the reverse line. Moved to 31 it fits the x, but a forward search
    // must not return it, so the failure changes.
    scanner.points[40].posX = 31;
    EXPECT_EQ(search(31), Failure(0, "GetXSample fwd out of range"));
}

}  // namespace
