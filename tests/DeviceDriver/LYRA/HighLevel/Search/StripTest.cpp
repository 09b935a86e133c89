/*
 * Feeds made-up control strip scans to ControlStripMatcher and judges it by the text it logs and
 * the spectra it returns. The fixture's Match turns a list of stretches into one spectrum per
 * sample, describes the two expected fields to a new matcher and leaves the outcome in a member,
 * which is therefore only meaningful after the call. The last tests check chart layouts by type
 * and the copying of spectra into result rows.
 */
#include "DeviceDriver/LYRA/HighLevel/ChemistryChart.h"
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

/// So many samples of one colour; `blue` holds below 500 nm.
struct Stretch {
    int samples;
    double red;
    double blue = red;
};

// One changing sample, unlike any field.
constexpr Stretch kEdge{1, 2.0};

/// A strip of a black field and, 15 mm further on, a yellow one; 5 to 10 samples each.
class Strip : public SearchTest {
protected:
    /// Returns the matcher's log.
    std::string Match(const std::vector<Stretch>& stretches) {
        ControlStripMatcher::Spectra scan;
        for (const Stretch& stretch : stretches) {
            // The first 12 bands take the blue value and the others the red one, so a stretch
            // without a blue value is flat, which makes it gray.
            std::vector<double> spectrum(kSpmBandCount, stretch.red);
            std::fill_n(spectrum.begin(), 12, stretch.blue);
            scan.insert(scan.end(), stretch.samples, spectrum);
        }
        return Record(LOG_CONTROL_STRIP_MATCHER, "ControlStripMatcher.txt", [&] {
            ControlStripMatcher matcher;
            SetAllFields(matcher, {{10, 10, 1, 1, 1}, {25, 10, 200.0 / 3, 60, 0}});
            matcher.SetMeasureValues(scan);
            matcher.SetMeasureDistance(1);
            result = matcher.Match();
        });
    }

    ControlStripMatcher::Spectra result;
};

// Needs a count of at least 1, since only 1 ends the recursion.
std::string Repeated(const std::string& text, int times) {
    return times == 1 ? text : text + ", " + Repeated(text, times - 1);
}

// The run of 11 exceeds the maximum of 10 and shows as question marks; the run of 4 is under the
// minimum of 5 and shows as dots. Samples 12 to 21 have their middle at 12 + 10 / 2 = 17, samples
// 28 to 33 at 28 + 6 / 2 = 31. Black comes last here, so 32, 17 wins by 4 points to 2. Each
// average leaves out the outermost sample at both ends of its run.
TEST_F(Strip, EveryStepOfAReversedMatchIsLogged) {
    const std::string written =
        Match({{11, 0.5}, kEdge, {10, 0.75, 0}, kEdge, {4, 0.5}, kEdge, {6, 0.125}, kEdge});
    EXPECT_EQ(written, std::string(94, '*') +
                           "\nField added: 10; 1, 1, 1\nField size: 10\n"
                           "Field added: 25; 66.66666666666667, 60, 0\nField size: 10\n"
                           "Minimal L value: 0.125\nMaximal L value: 2\n"
                           "Maximal measure points per field: 10\n"
                           "Minimal measure points per field: 5\n"
                           "Measure value categories:\n???????????.==========......======.\n"
                           "Probable field positions: 17, 31\n"
                           "Possible matches (2):\n17, 32\n32, 17\n"
                           "Gray fields, from highest to lowest: 0\nYellow fields: 1\n"
                           "Matching points for 17, 32: 2\nMatching points for 32, 17: 4\n"
                           "Best match: 32, 17\n"
                           "Averaging spectras: [29, 33[\nAveraging spectras: [13, 21[\n"
                           "Resulting spectras:\n" +
                           Repeated("0.125", 36) + "\n" + Repeated("0", 12) + ", " +
                           Repeated("0.75", 24) + "\n");
    EXPECT_EQ(result.size(), 2u);
}

// Only samples 2 to 5 are alike, but with the two changing ones before them the run is 0 to 5,
// long enough for a field with its middle at 6 / 2 = 3.
TEST_F(Strip, ChangingSamplesAtTheStartCountIntoTheFirstRun) {
    EXPECT_THAT(Match({{1, 0.5}, {1, 0.6}, {1, 0.8}, {1, 0.81}, {2, 0.85}, {1, 0.9}, {5, 0.95}}),
                HasSubstr("\n..====.=====\nProbable field positions: 3, 9\n"));
}

// Match builds a new matcher each time, yet the last sample of the previous scan still matters.
// After 2.0 the first 0.5 is a change and the run counts from sample 0, middle 7 / 2 = 3; after
// 0.5 it is none and the run starts at sample 2, middle 2 + 5 / 2 = 4.
TEST_F(Strip, FirstSampleIsComparedWithTheLastOfTheStripBefore) {
    const std::vector<Stretch> scan{{1, 0.5}, kEdge, {5, 0.5}};
    Match({kEdge});
    EXPECT_THAT(Match(scan), HasSubstr("\n..=====\nProbable field positions: 3\n"));
    EXPECT_THAT(Match(scan), HasSubstr("\n..=====\nProbable field positions: 4\n"));
}

TEST_F(Strip, NeedsABlackFieldAndAStableYellowOne) {
    const Stretch black{8, 0.05};
    const Stretch gap{7, 0.5};
    const Stretch yellow{8, 0.8, 0.1};
    // Each strip spoils one condition: no samples, too much blue for yellow, a run of 11, NaN
    // values, and a first field that is lighter than a single sample of 0.05. The good strip at
    // the end shows that the remaining layout is acceptable.
    const std::vector<Stretch> rejected[] = {
        {},
        {black, kEdge, gap, kEdge, {8, 0.8, 0.7}},
        {black, kEdge, gap, kEdge, {11, 0.8, 0.1}},
        {black, kEdge, gap, kEdge, {8, kNan}},
        {{8, 0.2}, kEdge, gap, kEdge, yellow, kEdge, {1, 0.05}},
    };
    for (const auto& scan : rejected) {
        EXPECT_THAT(Match(scan), EndsWith("\n!!!!!!!!!! NO GOOD MATCH !!!!!!!!!!\n"));
        EXPECT_TRUE(result.empty());
    }
    Match({black, kEdge, gap, kEdge, yellow});
    EXPECT_EQ(result.size(), 2u);
}

TEST(StripDescription, ExistsOnlyForTypesWithALayout) {
    for (const long type : {0, 12, 25, 28}) {
        EXPECT_EQ(FailureOf([&] { ChemistryChartDescription{type}; }),
                  "21013 unexpected ChemistryChart Type");
    }
    const auto fields = ChemistryChartDescription(11).fields;
    EXPECT_THAT(fields.at(1), testing::FieldsAre(110.5, 12.5, 10, 10, 10));
    EXPECT_THAT(fields.at(4), testing::FieldsAre(49.5, 12.5, 80, 80, 1));
}

TEST(StripResults, AreAppendedOneToARow) {
    std::vector<std::vector<Generic::Calculation::SpectrumData>> rows(1);
    unsigned short count = 1;
    // The count goes in as the number of rows in use and comes out raised by one per spectrum, 1 +
    // 2 = 3, so the second spectrum lands in row 2.
    PutDataToResultBuffer({{0.1, 0.2}, {0.3, 0.4}}, rows, count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(rows.at(2).size(), 1u);
    EXPECT_THAT(rows[2][0].LoadData(), testing::ElementsAre(0.3f, 0.4f));
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
