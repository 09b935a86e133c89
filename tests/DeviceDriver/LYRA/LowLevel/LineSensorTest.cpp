/*
 * Checks how CLineSensor turns raw counts into values between black and white. Dark and white
 * references are taken from eight equal packets, after which Normalize writes into four points
 * laid out as two forward samples and one reverse.
 */
#include <gmock/gmock.h>

#include "DeviceDriver/LYRA/LowLevel/Line.h"
#include "Failure.h"

namespace {

std::vector<TPacket> Samples(std::uint8_t counts) {
    TPacket packet;
    packet.lineSensorData.fill(counts);
    return std::vector<TPacket>(8, packet);
}

struct LineSensorTest : testing::Test {
    void Normalize(std::uint8_t counts, TScanMode mode) {
        sensor.NormalizeAllSamples(Samples(counts).data(), points,
                                   {.samplesFwd = 2, .samplesRev = 1, .samplesSingle = 1}, mode);
    }

    CLineSensor sensor;
    TNormalizedScanPoint points[4];
};

TEST_F(LineSensorTest, ScalesFromDarkToWhiteAndLimitsTheGainOfAWeakPixel) {
    auto white = Samples(130);
    for (TPacket& packet : white) {
        packet.lineSensorData[5] = 50;
    }
    // Most pixels give (40 - 10) / (130 - 10) = 0.25. Pixel 5 spans only 50 - 10 = 40 and would
    // give 0.75; the expected 0.5 means that it is divided by 60 instead.
    sensor.CalculateDarkReference(8, Samples(10).data());
    sensor.CalculateWhiteReference(8, white.data());
    Normalize(40, SCAN_STATIC);
    EXPECT_FLOAT_EQ(points[0].lineValues[101], 0.25f);
    EXPECT_FLOAT_EQ(points[0].lineValues[5], 0.5f);
}

// Equal references leave a span of zero, and dividing by it would give NaN instead of 0.
TEST_F(LineSensorTest, ADeadSensorReadsBlack) {
    sensor.CalculateDarkReference(8, Samples(10).data());
    sensor.CalculateWhiteReference(8, Samples(10).data());
    Normalize(10, SCAN_STATIC);
    EXPECT_THAT(points[0].lineValues, testing::Each(0.0f));
}

TEST_F(LineSensorTest, WritesOnlyTheSamplesOfTheMode) {
    Normalize(255, SCAN_REV);
    for (int i = 0; i < 4; ++i) {
        // The reverse sample follows the two forward ones, hence index 2; the other points stay at
        // 0.
        EXPECT_FLOAT_EQ(points[i].lineValues[0], i == 2 ? 1 : 0);
    }
    EXPECT_EQ(FailureOf([&] { Normalize(0, SCAN_FWD_REV_UV); }),
              Failure(14029,
                      "CMOS line normalization failed \r\n"
                      "unexpected mode NormalizeLineSensorData"));
}

}  // namespace
