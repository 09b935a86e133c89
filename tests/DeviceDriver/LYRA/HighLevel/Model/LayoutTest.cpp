/*
 * Checks which chart dimensions are accepted, by opening otherwise valid charts with single values
 * moved to just inside and just outside each limit. Verdict does the work: it layers settings over
 * the baseline chart, opens it and returns the error text. The tests also pin the order in which
 * rules are checked and how chart type and device width change the limits.
 */
#include <cmath>

#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "Fixtures.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

std::string Verdict(Settings chart, const Settings& changes = {}, bool wide = false) {
    // Appended settings are applied later, so the changes win over the chart's own entries.
    chart.insert(chart.end(), changes.begin(), changes.end());
    Properties conditions = ChartWith(chart);
    ChartAnalyzer analyzer;
    // Must be set before OpenChart, which already applies the width limits.
    analyzer.wideDevice = wide;
    return FailureOf([&] {
        analyzer.OpenChart(&conditions);
        // Opening does not check this chart type, so the check has to be requested.
        if (IntCondition(&conditions, CHART_TYPE) == 41) analyzer.CheckConfigurationData();
    });
}

TEST(ChartLayout, EachLimitAdmitsItselfAndRefusesWhatLiesBeyond) {
    // Type 50 brings the gray bar rules into play, and the larger distance to the first line makes
    // room for tall patches and bars.
    const Settings room{{DIST_TO_FIRST_LINE_Y, 30.0f}, {CHART_TYPE, 50}};
    // The baseline's marker distance of 153 mm could not fit on a chart of about 50 mm.
    const Settings narrow{{MARKER_DISTANCE, 40.0f}};
    // Two baseline patches take 12 mm; a single 5 mm patch leaves room for the smallest marker
    // distance.
    const Settings onePatch{{NUMBER_OF_COLUMS, 1}, {PATCH_SIZE_X, 5.0f}};
    // Some limits depend on other values. Markers may be 158 mm apart on the 163 mm chart, 5 mm
    // less than its width, but at 225 mm the device's own limit of 213 mm applies first. Two 6 mm
    // patches between markers 153 mm apart leave 141 mm for the first field, and 141.5 still
    // passes. 24 columns take 144 mm and fit, while 25 take 150 mm and do not. Among the gray bar
    // counts, 4 is refused although 1 and 5 pass.
    const struct {
        ConditionId id;
        // NaN stands among the bad values because it compares false with both ends of a range, so
        // a check written as "too small or too large" would let it through.
        std::variant<int, float> good, bad;
        std::string failure;
        Settings chart = {};
        bool wide = false;
    } limits[] = {
        {PATCH_SIZE_X, 4.9f, 4.8f, "21003 incorrect patch width (4.8 mm)!"},
        {PATCH_SIZE_X, 24.1f, 24.2f, "21003 incorrect patch width (24.2 mm)!"},
        {PATCH_SIZE_Y, 4.9f, NAN, "21004 incorrect patch height (nan mm)!"},
        {PATCH_SIZE_Y, 24.1f, 24.2f, "21004 incorrect patch height (24.2 mm)!", room},
        {CHART_SIZE_X, 49.9f, 49.8f, "21000 incorrect horizontal chartsize (49.8)!", narrow},
        {CHART_SIZE_X, 230.1f, 230.2f, "21000 incorrect horizontal chartsize (230.2)!"},
        {CHART_SIZE_X, 330.1f, 330.2f, "21000 incorrect horizontal chartsize (330.2)!", {}, true},
        {LARGE_BAR_SIZE_X, 9.9f, 9.8f, "21009 incorrect horizontal bar size (9.8 mm)!"},
        {LARGE_BAR_SIZE_X, 163.0f, 163.1f, "21009 incorrect horizontal bar size (163.1 mm)!"},
        {MARKER_DISTANCE, 13.9f, 13.8f, "21005 incorrect marker distance (13.8 mm)!", onePatch},
        {MARKER_DISTANCE, 158.0f, 158.5f, "21005 incorrect marker distance (158.5 mm)!"},
        {MARKER_DISTANCE,
         213.0f,
         213.5f,
         "21005 incorrect marker distance (213.5 mm)!",
         {{CHART_SIZE_X, 225.0f}}},
        {MARKER_DISTANCE,
         313.0f,
         313.5f,
         "21005 incorrect marker distance (313.5 mm)!",
         {{CHART_SIZE_X, 325.0f}},
         true},
        {NUMBER_OF_COLUMS, 1, 0, "21005 incorrect number of columns (0)!"},
        {NUMBER_OF_COLUMS, 24, 25,
         "21005 'number of columns' * 'patch size x' tool large (150 mm)!"},
        {DIST_TO_FIRST_FIELD, 6.9f, 6.8f, "21006 incorrect distance to first field (6.8 mm)!"},
        {DIST_TO_FIRST_FIELD, 141.5f, 141.6f,
         "21006 incorrect distance to first field ? (141.6 mm)"},
        {NUMBER_OF_ROWS, 1, 0, "21001 incorrect number of chartlines (0)!"},
        {NUMBER_OF_ROWS, 200, 201, "21001 incorrect number of chartlines (201)!"},
        {DIST_TO_FIRST_LINE_Y, 13.9f, 13.8f,
         "21007 incorrect vertical distance to first line (13.8 mm)!"},
        {DIST_TO_LARGE_BAR, 26.9f, 26.8f, "21008 incorrect distance to large bar (26.8 mm)!"},
        {DIST_TO_LARGE_BAR, 100.1f, 100.2f, "21008 incorrect distance to large bar (100.2 mm)!"},
        {LARGE_BAR_SIZE_Y, 3.9f, 3.8f, "21010 incorrect marker width (3.8 mm)!"},
        {LARGE_BAR_SIZE_Y, 10.1f, 10.2f, "21010 incorrect marker width (10.2 mm)!", room},
        {PATCH_SEARCH_MODE, 2, 3, "21011 unexpected searching mode (3)!"},
        {FORM_OF_MARKS, 1, 0, "21012 incorrect type of mark (0)!"},
        {E2E_NUMBER_OF_GRAYBARS, 1, -1, "20300 incorrect number of graybars (-1)!", room},
        {E2E_NUMBER_OF_GRAYBARS, 5, 4, "20300 incorrect number of graybars (4)!", room},
        {E2E_NUMBER_OF_GRAYBARS, 197, 199, "20300 incorrect number of graybars (199)!", room},
        {E2E_GRAYBAR_INTERVAL, 9.9f, 9.8f, "20301 incorrect graybar interval (9.8 mm)!", room},
        {E2E_GRAYBAR_INTERVAL, 100.1f, 100.2f, "20301 incorrect graybar interval (100.2 mm)!",
         room},
        {E2E_GRAYBAR_TO_CHARTLINE, 7.4f, 7.3f,
         "20302 incorrect vertical between chartline and graybar (7.3 mm)!", room},
        {E2E_GRAYBAR_TO_CHARTLINE, 62.1f, 62.2f,
         "20302 incorrect vertical between chartline and graybar (62.2 mm)!", room},
    };
    // Both values run on the same chart, so the tested setting alone makes the difference.
    for (const auto& limit : limits) {
        EXPECT_EQ(Verdict(limit.chart, {{limit.id, limit.good}}, limit.wide), "");
        EXPECT_EQ(Verdict(limit.chart, {{limit.id, limit.bad}}, limit.wide), limit.failure + "\n");
    }
}

TEST(ChartLayout, TheFirstBrokenRuleDecides) {
    // The entries stand in the order in which the rules are checked, and must stay in step with
    // the codes below.
    Settings faults{{PATCH_SIZE_X, 1.0f},
                    {PATCH_SIZE_Y, 1.0f},
                    {CHART_SIZE_X, 1.0f},
                    {LARGE_BAR_SIZE_X, 1.0f},
                    {MARKER_DISTANCE, 1.0f},
                    {DIST_TO_FIRST_FIELD, 1.0f},
                    {NUMBER_OF_ROWS, 0},
                    {DIST_TO_FIRST_LINE_Y, 1.0f},
                    {DIST_TO_LARGE_BAR, 1.0f},
                    {LARGE_BAR_SIZE_Y, 1.0f},
                    {PATCH_SEARCH_MODE, 0},
                    {FORM_OF_MARKS, 3},
                    {E2E_NUMBER_OF_GRAYBARS, 0},
                    {E2E_GRAYBAR_INTERVAL, 1.0f},
                    {E2E_GRAYBAR_TO_CHARTLINE, 1.0f}};
    for (const int code : {21003, 21004, 21000, 21009, 21005, 21006, 21001, 21007, 21008, 21010,
                           21011, 21012, 20300, 20301, 20302}) {
        EXPECT_EQ(Verdict({{CHART_TYPE, 50}}, faults).substr(0, 5), std::to_string(code));
        // Dropping the first entry restores its baseline value. The next rule in line then becomes
        // the first broken one, while the faults behind it remain.
        faults.erase(faults.begin());
    }
}

TEST(ChartLayout, GrayBarsMatterOnlyEdgeToEdge) {
    // The baseline is chart type 0. The same count of 0 gives error 20300 with type 50.
    EXPECT_EQ(Verdict({{E2E_NUMBER_OF_GRAYBARS, 0}}), "");
}

TEST(ChartLayout, ASelfDescribingChartMayBeAsWideAsThePrescanLooks) {
    // 248.75 mm is beyond the 230.1 mm that other charts may have on the normal device, and 351.5
    // mm beyond the 330.1 mm on the wide one.
    const Settings chart{{CHART_TYPE, 41}, {CHART_SIZE_X, 248.75f}};
    EXPECT_EQ(Verdict(chart), "");
    EXPECT_EQ(Verdict(chart, {{CHART_SIZE_X, 351.5f}}, true), "");
    // The extra width does not extend the marker distance: 213.5 mm is refused although the chart
    // would have room for it.
    EXPECT_EQ(Verdict(chart, {{MARKER_DISTANCE, 213.5f}}),
              "21005 incorrect marker distance (213.5 mm)!\n");
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
