/*
 * Asks for the numbered diagnostic options against a virtual instrument whose defects each test
 * chooses. Some ids run a test on the instrument, while others hand back what such a test has
 * stored, so the order of the questions matters: 24109 and 24110 follow 24108, and 24111 follows
 * 24112. Findings outlive a reset of the library. Several tests end by measuring a chart, to show
 * that the diagnostics left the library in working order.
 */
#include <cstdio>

#include "system/SystemTest.h"

namespace {

using Host::Option;

class Diagnostics : public SystemTest {
protected:
    // Asks in the order listed, which counts because a question may itself run a test and change
    // later answers.
    static void ExpectAnswers(std::initializer_list<std::pair<const char*, const char*>> answers) {
        for (const auto& [id, answer] : answers) {
            EXPECT_EQ(Option(id), answer) << id << ": " << Option("LastError");
        }
    }
};

// Needs a process in which no motor test has succeeded yet, as nothing clears the flag behind
// 24111.
TEST_F(Diagnostics, StoredAnswersAreBlankBeforeTheirTests) {
    ExpectAnswers({{"24102", "0"}, {"24105", "0"}, {"24106", "0"}, {"24107", ""}});
    ExpectAnswers({{"24109", "no"}, {"24110", "no"}, {"24111", "no"}});
    // These ids, even with a stray space or letter, answer "no" without a report or a bus
    // transfer, while 24200 is refused as an error.
    ExpectAnswers({{"24115", "no"}, {"24199", "no"}, {" 24100", "no"}, {"24100x", "no"}});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(device.Transfers(), 0u);
    ExpectOptionFails("24200", VELA_InternalError, 20005);
}

TEST_F(Diagnostics, ASoundInstrumentPassesAndTheFindingsOutliveAReset) {
    ExpectAnswers({{"24100", "yes"}, {"24101", "v02.10"}, {"24103", "yes"}, {"24104", "yes"}});
    ExpectAnswers({{"24108", "yes"}, {"24112", "yes"}});
    EXPECT_EQ(device.OpenHandles(), 0);
    EXPECT_FALSE(device.MotorsOn());

    Set("Reset", "All");
    // These are read after the reset, from what the tests above found.
    ExpectAnswers({{"24102", "1"}, {"24105", "104711"}, {"24106", "20815"}, {"24107", "2406"}});
    ExpectAnswers({{"24109", "yes"}, {"24110", "yes"}, {"24111", "yes"}});
}

TEST_F(Diagnostics, TestsWithTheirOwnConnectionAnswerAlikeWhetherOrNotTheLibraryHoldsIt) {
    // A chart follows, since these tests restart the firmware behind the library's back.
    const std::pair<const char*, const char*> freeInstrument[]{
        {"24100", "yes"}, {"24101", "v02.10"}, {"24103", "yes"},
        {"24104", "yes"}, {"24108", "yes"},    {"24112", "yes"}};
    for (const bool held : {false, true}) {
        Set("Reset", "All");
        if (held) {
            ASSERT_SUCCEEDS(VELA_IsConnected());
        }
        for (const auto& [id, answer] : freeInstrument) {
            EXPECT_EQ(Option(id), answer)
                << id << (held ? ", held: " : ", free: ") << Option("LastError");
        }
        EXPECT_TRUE(reports.empty());
        ASSERT_SUCCEEDS(Host::Measure(device, SmallChart()));
        EXPECT_TRUE(DeliversAllOf(SmallChart())) << (held ? "held" : "free");
    }
}

TEST_F(Diagnostics, ADamagedCalibrationFails) {
    // One flipped bit in the stored calibration is enough to make loading fail.
    device.GetCalibration().bytes[Virtual::CalibrationImage::kMatrix] ^= 1;
    ExpectOptionFails("24103", VELA_DeviceError, 14028, "load calib data from uP failed");
}

/// Nothing clears what an earlier 24103 loaded: this one loads a record that names no UV LED.
void LoadCalibrationWithoutUvLed(Virtual::Instrument& device) {
    Virtual::CalibrationImage& image = device.GetCalibration();
    const auto factory = image.bytes;
    image.SetInteger(Virtual::CalibrationImage::kOptionCode, 2, 0);
    EXPECT_EQ(Option("24103"), "yes") << Option("LastError");
    // The instrument gets its factory record back, but the library keeps the altered one until
    // 24103 is asked again.
    image.bytes = factory;
}

TEST_F(Diagnostics, TheIlluminationTestTellsSensorsFromLeds) {
    LoadCalibrationWithoutUvLed(device);
    // One working sensor is enough to prove the LED, so 24108 passes and the stored answers name
    // the sensor: 24110 for the spectral one, 24109 for the line sensor.
    device.GetDefects() = {.deadSpectralSensor = true};
    ExpectAnswers({{"24108", "yes"}, {"24109", "yes"}, {"24110", "no"}});
    device.GetDefects() = {.deadLineSensor = true};
    ExpectAnswers({{"24108", "yes"}, {"24109", "no"}, {"24110", "yes"}});
    // When neither sensor sees light, the LED is blamed. Assigning the whole struct also clears
    // the defect set before.
    device.GetDefects() = {.ledOutput = 0};
    ExpectOptionFails("24108", VELA_UnknownError, 40000, "Normal LED not working");
    ExpectAnswers({{"24109", "no"}, {"24110", "no"}});
}

TEST_F(Diagnostics, TheUvLedIsTestedOnceTheCalibrationHasNamedIt) {
    LoadCalibrationWithoutUvLed(device);
    device.GetDefects().uvLedOutput = 0;
    // The dark UV LED goes unnoticed at first, because the loaded record does not name it. Asking
    // 24103 loads the factory record, and the next 24108 tests that LED too.
    ExpectAnswers({{"24108", "yes"}, {"24103", "yes"}});
    ExpectOptionFails("24108", VELA_UnknownError, 40001, "UV LED not working");
    EXPECT_EQ(device.MeasurementLed(), '0');

    // Saturates the sensor: more than 32767 counts above the dark.
    device.GetDefects().uvLedOutput = 1000;
    // A saturated reading still counts as a working LED.
    ExpectAnswers({{"24108", "yes"}});
}

TEST_F(Diagnostics, TheMotorTestTellsABrokenHomeSwitchFromAJammedCarriage) {
    // Only a home search that succeeds sets the flag, and nothing clears it: "no" in a process
    // of its own, and whatever an earlier motor test left otherwise.
    const std::string homeFound = Option("24111");
    device.GetDefects() = {.brokenHomeSwitch = true, .jammedCarriage = true};
    ExpectOptionFails("24112", VELA_DeviceError, 14027, "SearchHome failed");
    device.GetDefects().jammedCarriage = false;
    // The broken switch alone does not fail the motor test, but no home was found either, so the
    // flag keeps its earlier value.
    ExpectAnswers({{"24112", "yes"}, {"24111", homeFound.c_str()}});
}

TEST_F(Diagnostics, TheReferenceTargetPassesEvenWhenSlightlyOff) {
    // A stretch of 0.985 shortens a distance of 153 to about 150.7, and the difference of 2.3
    // still passes. The next test's 1.027 makes it 157.1, and 4.1 is too much.
    for (const Virtual::Placement placement :
         {Virtual::Placement{}, {.skew = 0.005, .stretchY = 0.985}}) {
        ASSERT_SUCCEEDS(Host::Load(device, Virtual::ReferenceTarget(), placement));
        ExpectAnswers({{"24113", "yes"}, {"24114", "yes"}});
        EXPECT_FALSE(device.MotorsOn());
        EXPECT_FALSE(device.HasSheet());
    }
    // The tests build chart analyses of their own beside the device object's.
    ASSERT_SUCCEEDS(Host::Measure(device, SmallChart()));
    EXPECT_TRUE(DeliversAllOf(SmallChart()));
}

TEST_F(Diagnostics, UnequalScalesFailWithBothDistances) {
    constexpr double kStretch = 1.027;
    ASSERT_SUCCEEDS(Host::Load(device, Virtual::ReferenceTarget(), {.stretchY = kStretch}));
    ExpectAnswers({{"24113", "yes"}});
    ExpectOptionFails("24114", VELA_UnknownError, 40002);

    double x = 0, y = 0;
    // Both numbers must be read, or the comparisons below would run on the initial zeros.
    ASSERT_EQ(std::sscanf(VELA_GetOption("LastError"), "Distance X: %lf, distance Y: %lf", &x, &y),
              2);
    EXPECT_NEAR(x, 153, 0.3);
    EXPECT_NEAR(y, 153 * kStretch, 0.15);
}

TEST_F(Diagnostics, AFailedBarSearchEjectsTheSheet) {
    // No sheet has been loaded yet, which is a different failure from a sheet without bars.
    ExpectOptionFails("24113", VELA_ChartNotRecognized, 16000, "wrong operating sequence");
    ASSERT_SUCCEEDS(Host::Load(device, Virtual::BlankSheet()));
    ExpectOptionFails("24113", VELA_ChartNotRecognized, 24000);
    EXPECT_FALSE(device.HasSheet());
    EXPECT_FALSE(device.MotorsOn());
}

}  // namespace
