/*
 * Provokes failures through the exported functions and checks what the host learns of them: the
 * returned type, the last error's code and text, and the report to its error handler. Faults and
 * defects are set on the virtual instrument, then lifted to show that the library works again. The
 * `Handlers` tests replace the registered handler with ones that throw, call back into the library
 * or reset it.
 */
#include <stdexcept>

#include "system/SystemTest.h"

namespace {

using Host::Option;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::MatchesRegex;

using Errors = SystemTest;

// An observer that does not exist gives VELA_InvalidParameter with code 12000, a failure that
// needs no defect or chart.
VELA_ErrorType FailWithoutInstrument() {
    return VELA_SetOption("Colorimetric.Observer", "Owl");
}

TEST_F(Errors, AMissingInstrumentIsSoughtAgainByEveryCall) {
    device.Arm(Virtual::BusFault::kUnplug);
    // The caller gets VELA_DeviceNotConnected while the handler hears of a communication error, so
    // the two are checked apart.
    EXPECT_EQ(VELA_IsConnected(), VELA_DeviceNotConnected);
    ExpectReported(VELA_CommunicationError, 14000);
    ExpectFailure(VELA_IsChartInserted(), VELA_CommunicationError, 14000);
    ExpectFailure(VELA_MoveHome(), VELA_CommunicationError, 14000);
    ExpectFailure(VELA_SetOption("ChartType", "abc"), VELA_CommunicationError, 14000);
    ExpectOptionFails("ChartType", VELA_CommunicationError, 14000);
    // This function returns text and no error type, so the failure shows in the report alone.
    EXPECT_STREQ(VELA_GetBarcodeText(), "");
    ExpectReported(VELA_CommunicationError, 14000);
    EXPECT_EQ(Option("Connection"), "no");

    device.LiftFaults();
    EXPECT_EQ(VELA_IsConnected(), VELA_NoError);
    EXPECT_EQ(VELA_IsChartInserted(), VELA_NoChartInserted);
    // A missing chart is an answer and not a failure: it leaves a code behind, but the handler is
    // not told.
    EXPECT_EQ(Host::LastErrorCode(), 55);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Errors, AFailedStartUpNamesItsReasonAndFreesTheInstrument) {
    device.GetDefects() = {.dirtyTile = true};
    ExpectFailure(VELA_IsConnected(), VELA_WhiteTileNotClean, 18000);
    // Replaces all defects, so the dirty tile is gone and the home search is the sole reason left.
    device.GetDefects() = {.brokenHomeSwitch = true};
    ExpectFailure(VELA_IsConnected(), VELA_DeviceError, 14027);
    EXPECT_EQ(device.OpenHandles(), 0);

    device.GetDefects() = {};
    EXPECT_EQ(VELA_IsConnected(), VELA_NoError);
}

TEST_F(Errors, ABadChartDeliversNothingAndTheNextOneIsMeasured) {
    auto withoutMark = Virtual::StandardChart();
    Virtual::EraseMark(withoutMark, withoutMark.marks[2].right);

    struct Case {
        Virtual::Chart chart;
        Virtual::Placement placement;
        VELA_ErrorType type;
        int code;
    };
    const Case cases[] = {
        {Virtual::StandardChart({.patch = {2, 8}}), {}, VELA_InvalidParameter, 21003},
        {Virtual::BlankSheet(), {}, VELA_ChartNotRecognized, 24000},
        {Virtual::BarcodeChart({}, {.checksumError = 1}), {}, VELA_ChartNotRecognized, 25000},
        {withoutMark, {}, VELA_ChartNotRecognized, 26000},
        {Virtual::ForeignStrip(10), {}, VELA_ChartNotRecognized, 27000},
        {Virtual::StandardChart(), {.skew = 0.06}, VELA_ChartOutOfTolerance, 28000},
    };
    for (const Case& c : cases) {
        // Adds the expected code to any failure message, to tell the cases apart.
        SCOPED_TRACE(c.code);
        ExpectFailure(Host::Measure(device, c.chart, c.placement), c.type, c.code);
        EXPECT_EQ(Host::Compare(c.chart).delivered, 0);
        // Compare asks for patches that do not exist, and those calls fail too. Their reports must
        // not be counted against the next case.
        reports.clear();
    }
    ASSERT_SUCCEEDS(Host::Measure(device, SmallChart()));
    EXPECT_TRUE(DeliversAllOf(SmallChart()));
}

TEST_F(Errors, ScansThatKeepBreakingOffAreACommunicationError) {
    ASSERT_SUCCEEDS(Host::Prepare(device, SmallChart()));
    // Set after the prescan, so that the measurement is the first to meet the broken scans.
    device.GetDefects().wrongTailSyncs = 100;
    ExpectFailure(VELA_TriggerMeasurement(true), VELA_CommunicationError, 14009);
}

TEST_F(Errors, AWorkingDirectoryMustBeGiven) {
    ExpectFailure(VELA_SetWorkingDirectory(nullptr), VELA_InvalidParameter, 12000,
                  "parameter must not be null");
    ExpectFailure(VELA_SetWorkingDirectory(""), VELA_InvalidParameter, 12000,
                  "parameter must not be empty");
}

TEST_F(Errors, TheLastErrorLastsUntilAnotherKindOfCall) {
    // The first failure that the device object records turns the trace on for the rest of the
    // process, and nothing turns it off. A blank sheet makes sure of it, whatever ran before.
    ASSERT_EQ(Host::Prepare(device, Virtual::BlankSheet()), VELA_ChartNotRecognized);
    FailWithoutInstrument();
    // Registering handlers must not wipe the last error, and neither must reading it in the three
    // ways below.
    VELA_RegisterErrorHandler(nullptr);
    VELA_RegisterDeviceMessageHandler(nullptr);
    // Any number of inner locations, each on a line of its own, and then the exported function as
    // the outermost one.
    const std::string trace =
        "(\n\t[^\n]+\\(\\): /src/[^\n]+)*\n\tVELA_SetOption\\(\\): /src/lyra_sdk.cpp:[0-9]+";
    EXPECT_THAT(Option("LastError"), MatchesRegex("Owl is not a valid observertype" + trace));
    // The message brings its trace along, so the locations show twice.
    EXPECT_THAT(Option("ExtendedErrorInformation"),
                MatchesRegex("Owl is not a valid observertype" + trace +
                             "\n[^\n]*CMetryException.?" + trace + "\nErrorCode = 12000"));
    EXPECT_EQ(Host::LastErrorCode(), 12000);

    // Asking for the version is the other kind of call: it succeeds and replaces the record of the
    // failure.
    Option("Version");
    EXPECT_EQ(Option("LastError"), "no error");
}

using Handlers = SystemTest;

TEST_F(Handlers, RegisteringReturnsThePreviousErrorHandlerButTheNewMessageHandler) {
    EXPECT_EQ(VELA_RegisterErrorHandler(nullptr), TakeNote);
    // Without a handler the failure still reaches the caller through the return value.
    EXPECT_EQ(FailWithoutInstrument(), VELA_InvalidParameter);
    EXPECT_TRUE(reports.empty());

    const VELA_DeviceMessageHandler handler = [](long, const char* text) {
        ADD_FAILURE() << "the instrument has no messages, but sent " << text;
    };
    EXPECT_EQ(VELA_RegisterDeviceMessageHandler(handler), handler);
    ASSERT_SUCCEEDS(Host::Measure(device, SmallChart()));
    EXPECT_EQ(VELA_RegisterDeviceMessageHandler(nullptr), nullptr);
}

TEST_F(Handlers, OnlyTheSdksOwnExceptionPassesThroughTheLibrary) {
    VELA_RegisterErrorHandler([](auto...) { throw std::runtime_error("the host's"); });
    // The foreign exception is swallowed, and the caller gets the original error rather than one
    // about the handler.
    EXPECT_EQ(FailWithoutInstrument(), VELA_InvalidParameter);

    struct HostException : VELA_SDK::Exception {};
    VELA_RegisterErrorHandler([](auto...) { throw HostException(); });
    EXPECT_THROW(FailWithoutInstrument(), HostException);
    // The error stays on record although the handler threw.
    EXPECT_EQ(Host::LastErrorCode(), 12000);
    EXPECT_THROW(VELA_GetOption(""), HostException);
}

TEST_F(Handlers, ACallFromTheHandlerDoesNotTurnTheFailureIntoASuccess) {
    // This inner call succeeds and sets the last error to "no error", yet the outer call must
    // still return its own failure. That holds for a refused option, for a function returning text
    // and for a failed start-up.
    VELA_RegisterErrorHandler([](auto...) { VELA_GetOption("Version"); });
    EXPECT_EQ(FailWithoutInstrument(), VELA_InvalidParameter);
    EXPECT_STREQ(VELA_GetOption(""), "");
    device.GetDefects().dirtyTile = true;
    EXPECT_EQ(VELA_IsConnected(), VELA_WhiteTileNotClean);
}

TEST_F(Handlers, TheHandlerMayResetAndRestartTheLibrary) {
    VELA_RegisterErrorHandler([](const char* function, VELA_ErrorType type, const char* message) {
        Set("Reset", "All");
        EXPECT_EQ(VELA_IsConnected(), VELA_NoError);
        // Noted after the reset on purpose: the function name and message handed to the handler
        // must still be readable once the library has been torn down and started again.
        TakeNote(function, type, message);
    });
    EXPECT_EQ(VELA_SetOption("ChartSizeX", "300"), VELA_InvalidParameter);
    // One failure gives one report; the restart inside the handler adds none.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].function, "VELA_SetOption");
    EXPECT_THAT(reports[0].message, HasSubstr("Chart size too big"));
}

}  // namespace
