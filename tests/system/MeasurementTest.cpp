#include "system/SystemTest.h"

namespace {

using Host::Light;
using Host::Option;

using Measurement = SystemTest;

TEST_F(Measurement, ChartsOfEveryRowTypeFollowOneAnother) {
    const Virtual::Chart charts[] = {
        Virtual::StandardChart({.rows = 5}),
        Virtual::BarcodeChart({.rows = 3}, {.text = "JOB-42"}),
        Virtual::SelfDescribingChart({.rows = 2, .columns = 16, .patch = {7, 9}}, {.text = "A.1"}),
    };
    for (const Virtual::Chart& chart : charts) {
        SCOPED_TRACE(chart.Value("ChartType"));
        ASSERT_SUCCEEDS(Host::Measure(device, chart, {.skew = 0.005}));
        EXPECT_FALSE(device.MotorsOn());
        EXPECT_TRUE(DeliversAllOf(chart));
        EXPECT_EQ(VELA_GetBarcodeText(), chart.barcodeText);

        // The chart before had more rows.
        Virtual::Spectrum spectrum;
        ExpectFailure(VELA_GetSpectrum(spectrum.data(), std::ssize(chart.patches), 0),
                      VELA_NoDataAvailable, 30000);
    }
    EXPECT_EQ(Option("NumberOfColumns"), "16");
    EXPECT_EQ(Option("PatchSizeY"), "9");
}

TEST_F(Measurement, RowsArrivePairByPairAndStayUntilTheNextPrescan) {
    const auto chart = Virtual::StandardChart({.rows = 5, .columns = 10});
    ASSERT_SUCCEEDS(Host::Prepare(device, chart));
    for (const int patches : {20, 40, 50}) {
        ASSERT_SUCCEEDS(VELA_TriggerMeasurement(false));
        const Host::Comparison result = Host::Compare(chart);
        EXPECT_EQ(result.delivered, patches);
        EXPECT_TRUE(result.NothingWrong()) << result.Text();
    }

    EXPECT_EQ(VELA_TriggerMeasurement(false), VELA_ChartNotRecognized);
    EXPECT_TRUE(DeliversAllOf(chart));
    EXPECT_EQ(VELA_TriggerPreScan(), VELA_ChartNotRecognized);
    EXPECT_EQ(Host::Compare(chart).delivered, 0);
}

TEST_F(Measurement, MoveHomeParksInMidChartAndKeepsTheResults) {
    const auto chart = Virtual::StandardChart({.columns = 10});
    ASSERT_SUCCEEDS(Host::Prepare(device, chart));
    ASSERT_SUCCEEDS(VELA_TriggerMeasurement(false));
    ASSERT_TRUE(device.MotorsOn());

    ASSERT_SUCCEEDS(VELA_MoveHome());
    EXPECT_FALSE(device.MotorsOn());
    EXPECT_FALSE(device.HasSheet());
    EXPECT_EQ(Host::Compare(chart).delivered, 20);
}

TEST_F(Measurement, UvRowsSurviveAnInstrumentThatMissesIdentificationRequests) {
    const auto chart = Virtual::StandardChart({.rows = 3});
    Set("MeasurementFlow", "1");
    ASSERT_SUCCEEDS(Host::Prepare(device, chart));
    device.OnCommand([](const std::string& command) -> std::optional<std::string> {
        if (command == "I") return "";
        return std::nullopt;
    });

    ASSERT_SUCCEEDS(VELA_TriggerMeasurement(true));
    EXPECT_TRUE(DeliversAllOf(chart, Light::kUv));
    EXPECT_TRUE(DeliversAllOf(chart, Light::kNormal));
}

TEST_F(Measurement, UvRowsKeepTheirNumbersWhenTheUvPassBeginsInMidChart) {
    const auto chart = Virtual::StandardChart({.rows = 6, .columns = 10});
    ASSERT_SUCCEEDS(Host::Prepare(device, chart));
    ASSERT_SUCCEEDS(VELA_TriggerMeasurement(false));
    Set("MeasurementFlow", "1");
    ASSERT_SUCCEEDS(VELA_TriggerMeasurement(true));

    const Host::Comparison result = Host::Compare(chart, Light::kUv);
    EXPECT_EQ(result.delivered, 40);
    EXPECT_TRUE(result.NothingWrong()) << result.Text();
}

TEST_F(Measurement, EachControlStripReplacesTheOneBefore) {
    for (const int type : Virtual::kStripTypes) {
        SCOPED_TRACE(type);
        const auto strip = Virtual::ControlStrip(type);
        ASSERT_SUCCEEDS(Host::Measure(device, strip));
        EXPECT_TRUE(DeliversAllOf(strip));
    }
}

TEST_F(Measurement, AControlStripInheritsNoUvRowsFromTheChartBefore) {
    Set("MeasurementFlow", "1");
    ASSERT_SUCCEEDS(Host::Measure(device, SmallChart()));
    const auto strip = Virtual::ControlStrip(10);
    ASSERT_SUCCEEDS(Host::Measure(device, strip));
    EXPECT_EQ(Host::Compare(strip, Light::kUv).delivered, 0);
}

TEST_F(Measurement, ChartTypesThatCannotBeReadAreRefused) {
    const auto describedAs = [](int type) {
        auto strip = Virtual::ControlStrip(10);
        for (Virtual::Option& option : strip.description) {
            if (option.name == "ChartType") option.value = type;
        }
        return strip;
    };
    // Strips of these types have no layout to match against.
    for (const int type : {12, 28}) {
        SCOPED_TRACE(type);
        ASSERT_SUCCEEDS(Host::Load(device, describedAs(type)));
        ExpectFailure(VELA_TriggerMeasurement(true), VELA_InvalidParameter, 21013,
                      "unexpected ChemistryChart Type");
    }
    ASSERT_SUCCEEDS(Host::Load(device, describedAs(30)));
    ExpectFailure(VELA_TriggerMeasurement(true), VELA_InvalidParameter, 21013);
    ASSERT_SUCCEEDS(Host::Load(device, SmallChart()));
    ExpectFailure(VELA_TriggerMeasurement(true), VELA_ChartNotRecognized, 16000);
}

class EdgeToEdge : public SystemTest {
protected:
    /// Each sample lies on the bar, and those well inside its ends have its spectrum.
    void ExpectBar(long row, const Virtual::Patch& bar, Virtual::Point centre) {
        constexpr double kApertureMm = 4;
        const long samples = VELA_GetNumberOfSamples(row);
        std::vector<float> insideX;
        for (long sample = 0; sample < samples; ++sample) {
            float position[2];
            Virtual::Spectrum spectrum;
            ASSERT_SUCCEEDS(VELA_GetPosition(position, row, sample));
            ASSERT_SUCCEEDS(VELA_GetSpectrum(spectrum.data(), row, sample));
            ASSERT_NEAR(position[1], centre.y, 0.5);
            if (std::abs(position[0] - centre.x) > bar.size.x / 2 - kApertureMm) continue;
            // A single sample is noisier than the mean over a patch.
            ASSERT_LE(Host::Deviation(spectrum, bar.ink.reflectance), 2 * Host::kTolerance);
            insideX.push_back(position[0]);
        }

        ASSERT_FALSE(insideX.empty());
        if (row % 2 == 1) std::ranges::reverse(insideX);
        EXPECT_TRUE(std::ranges::is_sorted(insideX));
        EXPECT_GT(insideX.back() - insideX.front(), 0.8 * bar.size.x);
    }
};

TEST_F(EdgeToEdge, EverySampleComesWithItsPosition) {
    for (const auto& bars : {Virtual::GrayBars{.count = 3}, {.count = 1, .toChartLineMm = 14}}) {
        const auto chart = Virtual::EdgeToEdgeChart({}, bars);
        ASSERT_SUCCEEDS(Host::Prepare(device, chart));
        std::vector<Virtual::Point> centres;
        for (const Virtual::Patch& bar : chart.grayBars) {
            centres.push_back(device.PositionOf(bar.centre));
        }
        ASSERT_SUCCEEDS(VELA_TriggerMeasurement(false));

        EXPECT_TRUE(DeliversAllOf(chart));
        EXPECT_EQ(VELA_GetNumberOfSamples(1), 0);
        for (int bar = 0; bar < bars.count; ++bar) {
            ExpectBar(bar + 2, chart.grayBars[bar], centres[bar]);
        }
        EXPECT_EQ(VELA_GetNumberOfSamples(bars.count + 2), 0);
        ExpectReported(VELA_NoDataAvailable, 30000);
    }
}

TEST_F(EdgeToEdge, OtherChartTypesHaveNoPositions) {
    float position[2];
    ExpectFailure(VELA_GetPosition(position, 0, 0), VELA_InvalidParameter, 12000,
                  "Unknown measure mode");
    EXPECT_EQ(VELA_GetNumberOfSamples(0), 0);
    ExpectReported(VELA_InvalidParameter, 12000, "Unknown measure mode");
}

}  // namespace
