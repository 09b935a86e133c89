/*
 * Runs a ChartPilot against a virtual instrument and judges it by the commands it sends, the state
 * it leaves the instrument in and the codes of its exceptions. The cases follow a session:
 * start-up, conditions, reconnection, chart detection, homing and measurement. Bench joins pilot
 * and instrument, and clearing its logs sets the point from which commands are counted. Motion and
 * Choreography reduce the command log to the part a test compares. Several tests arm a fault, let
 * a call meet it and then check that the pilot recovers.
 */
#include "Bench.h"
#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::FloatEq;
using Virtual::BusFault;
using Virtual::FirmwareVersion;
using Virtual::Model;
using Virtual::StandardChart;

/// The commands that move the carriage or redefine y.
std::vector<std::string> Motion(const Virtual::Instrument& device) {
    std::vector<std::string> motion;
    std::ranges::copy_if(device.Commands(), std::back_inserter(motion), [](const auto& command) {
        return command.starts_with("M A") || command.starts_with("m Y");
    });
    return motion;
}

// Converts with the pilot's own calibration, so the expected command is rounded to the same motor
// steps. The mask writes a negative position as 16-bit two's complement: a count of -1 becomes
// ffff.
std::string MoveTo(ChartPilot& pilot, double x, double y) {
    const TSpmCalib& calib = pilot.GetScanner()->spm.calib;
    char command[32];
    std::snprintf(command, sizeof command, "M A %04lx %04lx",
                  std::lround(x / calib.microstepX) & 0xffff,
                  std::lround(y / calib.microstepY) & 0xffff);
    return command;
}

TEST(StartUp, FeedsASheetOutAndParks) {
    for (const bool sheet : {true, false}) {
        Virtual::Instrument device;
        // The sheet is shifted so that it already lies in the instrument when the pilot starts.
        if (sheet) device.Insert(StandardChart().sheet, {.shift = {0, -20}});
        {
            // The inner scope ends the pilot's life before the last two checks, which show that
            // its destructor sends nothing and leaves no handle open.
            ChartPilot pilot(nullptr, 0);
            const auto motion = Motion(device);
            // Only the last five motions are compared, as start-up moves the carriage before that
            // too. With a sheet inside, the feed is 300 mm instead of 50.
            EXPECT_THAT(std::vector(motion.end() - 5, motion.end()),
                        ElementsAre(MoveTo(pilot, 40, 0), MoveTo(pilot, 0, sheet ? -300 : -50),
                                    "m Y 0000 0000", "m Y 0000 0000", "M A 0000 0000"));
            EXPECT_FALSE(device.MotorsOn());
            device.ClearLogs();
        }
        EXPECT_THAT(device.Commands(), testing::IsEmpty());
        EXPECT_EQ(device.OpenHandles(), 0);
    }
}

TEST(StartUp, ThatFailsShowsRedAndLeavesTheLogWithoutConditions) {
    Virtual::Instrument device;
    device.GetDefects().dirtyTile = true;
    // The constructor throws, so no pilot exists afterwards and the red light has to come from the
    // failed start itself.
    EXPECT_EQ(CodeOf([] { ChartPilot pilot(nullptr, 0); }), kWhiteTileDirty);
    EXPECT_EQ(device.GetStatusLed(), Virtual::StatusLed::kRed);
    EXPECT_FALSE(ChartLogger::Instance()->LogLevelPasstUndFileIstOffen(LOG_EXCEPTIONS));

    // With the tile clean again a new pilot must start normally, so the failure may leave nothing
    // behind that blocks it.
    device.GetDefects().dirtyTile = false;
    EXPECT_TRUE(ChartPilot(nullptr, 0).IsConnected());
}

TEST(StartUp, TakesTheDeviceInformationFromTheInstrument) {
    const struct {
        Virtual::Setup setup;
        float maxChartSize;
        long filter;
        // Expected as year and month, 200000 plus the instrument's four characters. A blank counts
        // as a leading zero: " 911" gives 200911.
        long date;
    } instruments[] = {
        {{.calibrationDate = "0605"}, 248.75f, 2, 200605},
        {{.firmware = FirmwareVersion::kHomeOffset, .calibrationDate = " 911"}, 246.45f, 2, 200911},
        {{.model = Model::kWide, .uvLed = Virtual::UvLed::kTileGlow}, 351.5f, 1, 202406},
        {{.model = Model::kNarrow, .firmware = FirmwareVersion::kHomeOffset}, 148, 2, 202406},
    };
    for (const auto& expected : instruments) {
        const Bench bench(expected.setup);
        EXPECT_THAT(bench.pilot.GetCondition(MAX_CHART_SIZE_X).AsFloat(),
                    FloatEq(expected.maxChartSize));
        EXPECT_EQ(bench.pilot.GetCondition(PHYSICAL_FILTER).AsLong(), expected.filter);
        EXPECT_EQ(bench.pilot.GetCondition(CALIBRATION_DATE).AsLong(), expected.date);
        EXPECT_EQ(bench.pilot.GetCondition(SERIAL_NUMBER).AsLong(), expected.setup.serialNumber);
        EXPECT_EQ(bench.pilot.GetCondition(WHITE_TILE_ID).AsLong(), expected.setup.whiteTileId);
    }
}

TEST(Conditions, AreOfferedByKind) {
    const Bench bench;
    std::vector<int> integers;
    std::vector<int> floats;
    // The loop covers the whole 16-bit range of ids, so a newly offered condition fails this test
    // until it is listed below.
    for (int id = 0; id <= 0xffff; ++id) {
        if (bench.pilot.IsIntCondition(id)) integers.push_back(id);
        if (bench.pilot.IsFloatCondition(id)) floats.push_back(id);
    }
    EXPECT_THAT(integers, ElementsAreArray({24000, 24003, 24004, 24030, 24043, 24044, 24050, 24051,
                                            24060, 24061, 25002}));
    EXPECT_THAT(floats, ElementsAreArray({24001, 24002, 24005, 24006, 24007, 24008, 24009, 24010,
                                          24020, 24021, 24022, 24023, 24024, 24025, 24026, 24027,
                                          24028, 24034, 24040, 24041, 24042, 25000, 25001}));
    // 24002 is offered as a float, yet it has no value until one is set. Being offered does not
    // mean being present.
    EXPECT_EQ(CodeOf([&] { bench.pilot.GetCondition(24002); }), kConditionNotFound);
}

TEST(Conditions, AreCheckedAgainstThoseAlreadyStored) {
    constexpr int kStored = 0;
    const struct {
        unsigned short id;
        Property value;
        int outcome;
    } steps[] = {
        {CHART_SIZE_X, Property(248.75f), kStored},
        {CHART_SIZE_X, Property(248.8f), kBadChartSize},
        {CHART_SIZE_X, Property(NAN), kBadChartSize},
        {MEASUREMENT_FLOW, Property(1), kFlowNotSupported},
        {MEASUREMENT_FLOW, Property(2), kStored},
        {ILLUMINATION_MODE, Property(1), kIlluminationNotSupported},
        {PHYSICAL_FILTER, Property(1), kStored},
        {MEASUREMENT_FLOW, Property(0), kStored},
        {ILLUMINATION_MODE, Property(1), kIlluminationNotSupported},
        {MEASUREMENT_FLOW, Property(1), kStored},
        {ILLUMINATION_MODE, Property(1), kStored},
        {E2E_NUMBER_OF_GRAYBARS, Property(4), kStored},
        {CHART_TYPE, Property(50), kStored},
        {E2E_NUMBER_OF_GRAYBARS, Property(-2), kBadGraybarCount},
        {E2E_NUMBER_OF_GRAYBARS, Property(5), kStored},
        {NUMBER_OF_ROWS, Property(std::vector{6.0f, 7.0f}), kInvalidArgument},
        {DIST_TO_BARCODE_LINE, Property(std::vector<float>()), kInvalidArgument},
        {PATCH_SIZE_X, Property(7), kInvalidArgument},
        {PATCH_SIZE_X, Property(std::vector{6.0f, 7.0f}), kStored},
    };
    Bench bench;
    for (const auto& step : steps) {
        // The pointer difference is the number of the row, which names the failing step.
        SCOPED_TRACE(&step - steps);
        const auto stored = [&] { return bench.pilot.GetCondition(step.id).AsByteVector(false); };
        const auto set = [&] { bench.pilot.SetCondition(step.id, step.value); };
        // Reads the value back as bytes, so that integers, floats and lists can be compared alike.
        // It runs before the change as well, so each id in the table needs a value from the start.
        const auto before = stored();
        if (step.outcome == kStored) {
            set();
            EXPECT_EQ(stored(), step.value.AsByteVector(false));
        } else {
            EXPECT_EQ(CodeOf(set), step.outcome);
            // A refused value must leave the former one in place.
            EXPECT_EQ(stored(), before);
        }
    }
}

TEST(DeviceObject, KeepsWhatItIsGivenAndTellsWhoItIs) {
    Bench bench;
    EXPECT_EQ(bench.pilot.Whoami(), "ChartPilot");
    EXPECT_THAT(bench.pilot.GetFirmware(), testing::StartsWith("v02.10"));

    EXPECT_EQ(CodeOf([&] { bench.pilot.GetBinaryData(7); }), kBinaryDataNotFound);
    bench.pilot.SetBinaryData(7, {1, 2});
    EXPECT_THAT(bench.pilot.GetBinaryData(7), ElementsAre(1, 2));

    using Corvana::DeviceDriver::Generic::Calculation::SpectrumConverter;
    const HighLevelInterface::Converter first(new SpectrumConverter("A"));
    const HighLevelInterface::Converter second(new SpectrumConverter("B"));
    bench.pilot.AppendSpectrumConverter(first);
    bench.pilot.AppendSpectrumConverter(second);
    // Steps are linked to each other directly, so the first one shows what the pilot has appended
    // to it or taken away.
    EXPECT_TRUE(first->GetNext() == second);
    bench.pilot.RemoveSpectrumConverter(second);
    EXPECT_TRUE(first->GetNext().IsNull());

    EXPECT_EQ(CodeOf([&] { bench.pilot.SetWorkingDirectory(nullptr); }), kInvalidArgument);
    EXPECT_EQ(CodeOf([&] { bench.pilot.SetWorkingDirectory(""); }), kInvalidArgument);
}

TEST(Connection, IsMadeAgainAfterReplugging) {
    Bench bench;
    bench.device.ClearLogs();
    EXPECT_TRUE(bench.pilot.IsConnected());
    // Asking for the connection really talks to the instrument, so an unplugged one is noticed at
    // once.
    EXPECT_THAT(bench.device.Commands(), ElementsAre("I", "I"));
    bench.device.Arm(BusFault::kUnplug);
    EXPECT_FALSE(bench.pilot.IsConnected());
    bench.device.LiftFaults();
    // No separate call is needed to reconnect: the same question opens the connection again.
    EXPECT_TRUE(bench.pilot.IsConnected());
}

TEST(Connection, MadeAgainInMidChartEndsTheChart) {
    Bench bench;
    // Twelve rows leave more to measure after the first part, so the later refusal cannot come
    // from a finished chart.
    bench.Prescan(StandardChart({.rows = 12}));
    bench.Measure(false);
    bench.device.Arm(BusFault::kLostRead);
    // The answer is true because the connection has been made anew. The chart in progress is lost
    // by that, and the next measurement is out of sequence.
    EXPECT_TRUE(bench.pilot.IsConnected());
    EXPECT_EQ(CodeOf([&] { bench.Measure(false); }), kWrongSequence);
    EXPECT_FALSE(bench.device.MotorsOn());
}

TEST(ChartDetection, StartsTheInstrumentAgainAfterAFailureOverTheCentre) {
    const Virtual::Chart chart = StandardChart();
    Bench bench;
    bench.Load(chart);
    bench.device.Arm(BusFault::kHang);
    EXPECT_EQ(CodeOf([&] { bench.pilot.TriggerPreScan(); }), kCommandFailed);
    bench.device.LiftFaults();

    // This call starts the instrument again after the hang. Only then can the same chart be
    // prescanned and measured in full.
    ASSERT_TRUE(bench.pilot.IsConnected());
    bench.Prescan(chart);
    bench.Measure();
    bench.ExpectPatches(chart);
}

TEST(ChartDetection, LooksAtTheCentreOfTheDescribedChart) {
    const struct {
        Model model;
        int type;
        float size;
        double centre;
    } cases[] = {
        {Model::kStandard, 0, 200, 120.84},
        {Model::kStandard, 41, 200, 45.84},
        {Model::kWide, 0, 200, 118.7},
        {Model::kWide, 0, 260, 150.84},
    };
    for (const auto& expected : cases) {
        Bench bench({.model = expected.model});
        bench.Set(CHART_TYPE, expected.type);
        bench.Set(CHART_SIZE_X, expected.size);
        // No sheet is inserted, so the answer is no, but the head has still travelled to the place
        // where it looked.
        EXPECT_FALSE(bench.pilot.IsChartInserted());
        EXPECT_NEAR(bench.device.TruePosition().x, expected.centre, 0.05);
        EXPECT_FALSE(bench.device.MotorsOn());
    }
}

// Half of 10 mm plus the 20.84 mm seen above would be 25.84 mm, which is raised to 30.
TEST(ChartDetection, NeverLooksNearerToTheTileThan30Mm) {
    Bench bench;
    bench.Set(CHART_SIZE_X, 10.0f);
    // Whether paper can be detected there depends on which way the motor step is rounded.
    Attempt([&] { bench.pilot.IsChartInserted(); });
    EXPECT_NEAR(bench.device.TruePosition().x, 30, 0.05);
}

TEST(ChartDetection, FeedsOutASheetThatWasThereFirstAndThenOnlyLooks) {
    Bench bench;
    const Virtual::Sheet sheet = StandardChart().sheet;
    bench.device.Insert(sheet, {.shift = {0, -20}});
    // The first question after start-up feeds out a sheet that is already there and answers no.
    // Bench::Load therefore asks once before it inserts its sheet.
    EXPECT_FALSE(bench.pilot.IsChartInserted());
    EXPECT_FALSE(bench.device.HasSheet());

    bench.device.Insert(sheet);
    bench.device.ClearLogs();
    bench.Set(CHART_SIZE_X, 201.5f);
    EXPECT_TRUE(bench.pilot.IsChartInserted());
    // From now on the question moves nothing, even after a new chart size has been set.
    EXPECT_THAT(Motion(bench.device), testing::IsEmpty());
}

TEST(Homing, RestartsTheInstrumentUpToThreeTimesAndNeverFails) {
    // The pilot logs this line once for each restart while homing, so counting it counts the
    // restarts. It has to match the logged text exactly.
    const std::string text = "Move Home nachdem InitShort aufgerufen worden ist !";
    Bench bench;
    LogDirectory log(bench, 2);
    bench.Prescan(StandardChart());
    bench.device.Arm(BusFault::kFailedTransfer);
    bench.pilot.MoveHome(true);
    EXPECT_EQ(log.Count("Trace.txt", text), 1);
    // The sheet is still fed out by 300 mm once the restart has succeeded.
    EXPECT_THAT(Motion(bench.device), testing::Contains(MoveTo(bench.pilot, 0, -300)));
    EXPECT_FALSE(bench.device.HasSheet());
    EXPECT_FALSE(bench.device.MotorsOn());

    bench.device.Arm(BusFault::kSilence);
    // With an instrument that stays silent, the call gives up after three restarts and returns
    // without an exception.
    bench.pilot.MoveHome(true);
    // The log still holds the line from the first part, hence 1 + 3.
    EXPECT_EQ(log.Count("Trace.txt", text), 1 + 3);
}

/// Moves, scans and the references between them, one letter each.
std::string Choreography(const Virtual::Instrument& device) {
    std::string steps;
    char led = '0';
    for (const std::string& command : device.Commands()) {
        // Remembers the last light chosen by digit. Commands with a letter in this place, such as
        // "L r 00", leave it as it is.
        if (command.starts_with("L ") && command[2] <= '2') led = command[2];
        // Only x decides: a move to x = 0 goes to the tile, whatever its y.
        if (command.starts_with("M A")) steps += command.starts_with("M A 0000") ? '|' : 'm';
        if (IsLineScan(command)) {
            // An f in this place is the top digit of a negative count, as in MoveTo, and marks a
            // scan in the backward direction.
            steps += command[14] == 'f' ? '<' : '>';
        } else if (command.starts_with("S g")) {
            // A scan that goes nowhere is a reference, named after its light: 0 gives d, 1 gives w
            // and 2 gives u.
            steps += "dwu"[led - '0'];
        }
    }
    return steps;
}

TEST(Measurement, TakesItsReferencesOnTheTileAroundEachPair) {
    // | to the tile, m any other move, > and < scans; dark, white and UV references.
    Bench bench({.uvLed = Virtual::UvLed::kTileGlow});
    bench.Set(MEASUREMENT_FLOW, 1);
    // Three rows make one pair and a single row, so both shapes of a measurement occur.
    bench.Load(Virtual::BarcodeChart({.rows = 3}));
    const auto stepsOf = [&](const auto& action) {
        // Clearing the log first limits each string to the commands of one call.
        bench.device.ClearLogs();
        action();
        return Choreography(bench.device);
    };
    EXPECT_EQ(stepsOf([&] { bench.pilot.TriggerPreScan(); }), "mm>|>|dw>m<|w");
    // The pair is scanned out and back between its references, then once more under UV, closed by
    // a UV reference.
    EXPECT_EQ(stepsOf([&] { bench.Measure(false); }), "|dw>m<|wu||>m<u");
    // The third row has no partner, so each pass has a single scan and no way back. The final
    // moves to the tile belong to the end of the chart.
    EXPECT_EQ(stepsOf([&] { bench.Measure(false); }), "|dw>|wu||>|u||");
}

}  // namespace
