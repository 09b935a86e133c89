#include "system/SystemTest.h"

namespace {

using Host::Option;

using Options = SystemTest;

TEST_F(Options, ManyNeedNoInstrument) {
    Set("Sorvane", "1");
    Set("charttype", "40");
    Set("reset", "All");
    const std::pair<const char*, const char*> answers[] = {
        {"Version", "Version 1.0.6  Build 72"},
        {"VersionMajor", "1"},
        {"VersionMinor", "0"},
        {"VersionRevision", "6"},
        {"VersionBuild", "72"},
        {"LastError", "no error"},
        {"LastErrorCode", "55"},
        {"ExtendedErrorInformation", "no error\n\n\nErrorCode = 55"},
        {"Colorimetric.Illumination", "D65"},
        {"Colorimetric.Observer", "TwoDegree"},
        {"Colorimetric.WhiteBase", "Absolute"},
        {"Colorimetric.DensityStandard", "DIN"},
        {"Colorimetric.DensityFilterMode", ""},
        {"ColorSpaceDescription.Type", "CIELab"},
    };
    for (const auto& [name, answer] : answers) {
        EXPECT_EQ(Option(name), answer) << name;
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(device.Transfers(), 0u);
}

TEST_F(Options, NamesAndIdsAddressTheSameConditions) {
    struct Case {
        const char* name;
        const char* id;
        const char* byDefault;
        const char* value;
    };
    const Case cases[] = {
        {"ChartType", "24000", "0", "41"},
        {"ChartSizeX", "24001", "200", "180.5"},
        {"NumberOfRows", "24003", "6", "11"},
        {"NumberOfColumns", "24004", "30", "-12"},
        {"PatchSizeX", "24009", "6", "6.5"},
        {"PatchSizeY", "24010", "6", "7.25"},
        {"LargeBarSizeX", "24026", "168.9", "120.1"},
        {"LargeBarSizeY", "24027", "5", "5.5"},
        {"DistToLargeBar", "24028", "30", "31.5"},
        {"MarkerDistance", "24040", "182", "150.5"},
        {"DistToFirstField", "24041", "7.5", "10.5"},
        {"DistToFirstLineY", "24042", "42", "20.5"},
        {"LoggingLevel", "24050", "0", "-1"},
        {"EndlessMeasurement", "24051", "0", "3"},
        {"MeasurementFlow", "24061", "0", "1"},
        {"IlluminationMode", "24060", "0", "4"},
        {"PhysicalFilter", "24030", "1", "2"},
        {"GrayBarInterval", "25000", "12", "13.5"},
        {"GrayBarChartline", "25001", "9", "9.5"},
        {"NumberOfGraybars", "25002", "3", "5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Option(c.name), c.byDefault) << c.name;
        Set(c.name, c.value);
        EXPECT_EQ(Option(c.id), c.value) << c.name;
    }
}

TEST_F(Options, ValuesAreReadAsFarAsTheyAreNumbers) {
    struct Case {
        const char* name;
        const char* value;
        const char* readBack;
    };
    // An unreadable value leaves what the line before it has set.
    const Case cases[] = {
        {"NumberOfRows", "12abc", "12"},
        {"NumberOfRows", "abc", "12"},
        {"NumberOfRows", "   ", "12"},
        {"NumberOfRows", "4294967299", "12"},
        {"NumberOfRows", "-2147483649", "12"},
        {"NumberOfRows", "2147483647", "2147483647"},
        {"24003x", "7.9", "7"},
        {"PatchSizeX", "6,5", "6"},
        {"PatchSizeX", "0.16215687", "0.162157"},
        {"PatchSizeX", " 6  7.5 ", "6 7.5 "},
        {"PatchSizeX", "8 x", "6 7.5 "},
        {"PatchSizeX", " ", "6 7.5 "},
        {"PatchSizeX", "1e99", "6 7.5 "},
    };
    for (const Case& c : cases) {
        Set(c.name, c.value);
        EXPECT_EQ(Option(c.name), c.readBack) << c.name << " = " << c.value;
    }
}

TEST_F(Options, FactsOfTheInstrumentCannotBeSet) {
    Set("SerialNumber", "5");
    Set("24032", "5");
    Set("Sorvane", "yes");
    EXPECT_EQ(Option("SerialNumber"), "104711");
    EXPECT_EQ(Option("WhiteTileID"), "20815");
    EXPECT_EQ(Option("CalibrationDate"), "202406");
    EXPECT_EQ(Option("Sorvane"), "no");
    EXPECT_EQ(Option("FirmwareVersion"), "v02.10");
    EXPECT_EQ(Option("Connection"), "yes");
}

TEST_F(Options, ARefusedValueLeavesTheConditionAsItWas) {
    struct Case {
        const char* name;
        const char* value;
        VELA_ErrorType type;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"ChartSizeX", "300", VELA_InvalidParameter, 21000, "Chart size too big"},
        {"IlluminationMode", "1", VELA_InvalidParameter, 21201, "Illumination not supported"},
        {"NumberOfRows", "6 7", VELA_InvalidParameter, 12000, ""},
        {"Colorimetric.Illumination", "Sun", VELA_InvalidParameter, 12000,
         "Sun is not a valid illuminationtype"},
        {"Colorimetric.Illumination", "F", VELA_UnexpectedException, 100, "lexical_cast(): fail"},
        {"ChartType", "", VELA_InvalidParameter, 12000, "parameter must not be empty"},
        {"ChartType", nullptr, VELA_InvalidParameter, 12000, "parameter must not be null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Option(c.name);
        ExpectFailure(VELA_SetOption(c.name, c.value), c.type, c.code, c.message);
        EXPECT_EQ(Option(c.name), before);
    }
}

TEST_F(Options, ReadingWhatIsNotThereFails) {
    Set("charttype", "40");
    ExpectOptionFails("charttype", VELA_InvalidParameter, 12000, "Unknown argument charttype");
    ExpectOptionFails("LastAutoDensityFilter", VELA_InvalidParameter, 12000, "Unknown argument");
    ExpectOptionFails("24002", VELA_InternalError, 20005, "Condition not found");
    ExpectOptionFails("", VELA_InvalidParameter, 12000, "parameter must not be empty");
    ExpectOptionFails(nullptr, VELA_InvalidParameter, 12000, "parameter must not be null");
}

TEST_F(Options, DeviceConditionsReadEmptyWhileTheInstrumentIsAway) {
    Set("ChartType", "40");
    device.Arm(Virtual::BusFault::kUnplug);
    EXPECT_EQ(Option("ChartType"), "");
    EXPECT_EQ(Option("Connection"), "no");
    EXPECT_EQ(VELA_IsConnected(), VELA_DeviceNotConnected);
    EXPECT_TRUE(reports.empty());

    device.LiftFaults();
    EXPECT_EQ(Option("ChartType"), "40");
}

TEST_F(Options, TheTextOfOneCallMayBeTheNameInTheNext) {
    Set("LastAutoDensityFilter", "Colorimetric.Observer");
    EXPECT_STREQ(VELA_GetOption(VELA_GetOption("Colorimetric.DensityFilterMode")), "TwoDegree");
}

TEST_F(Options, ResetDropsEverythingAndSendsNothing) {
    const auto chart = SmallChart();
    Set("Colorimetric.Illumination", "D50");
    ASSERT_SUCCEEDS(Host::Measure(device, chart));
    ExpectFailure(VELA_SetOption("Reset", "all"), VELA_InvalidParameter, 12000,
                  "the connected device does not support a reset with argument \"all\"!");
    EXPECT_TRUE(DeliversAllOf(chart));

    device.ClearLogs();
    Set("Reset", "All");
    Set("Reset", "All");
    EXPECT_THAT(device.Commands(), testing::IsEmpty());
    EXPECT_EQ(device.OpenHandles(), 0);

    EXPECT_EQ(VELA_RegisterErrorHandler(nullptr), nullptr);
    EXPECT_EQ(Option("Colorimetric.Illumination"), "D65");
    EXPECT_EQ(Option("NumberOfRows"), "6");
    EXPECT_EQ(Host::Compare(chart).delivered, 0);
    ASSERT_SUCCEEDS(Host::Measure(device, chart));
    EXPECT_TRUE(DeliversAllOf(chart));
}

}  // namespace
