/*
 * Checks the fine search for the place where brightness crosses a level. `SucheUebergang` makes a
 * single walk from a start point; `SucheKante` makes several walks from neighbouring starts and
 * combines them. `Draw` lays one profile along both axes, so the same numbers serve for all
 * directions, and `Walk` and `Edge` turn the two output values into an optional.
 */
#include <optional>

#include "DeviceDriver/LYRA/HighLevel/FeinSuche.h"
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using testing::FloatEq;
using testing::Optional;

class FineSearch : public SearchTest {
protected:
    /// The values run along pixel 50 from sample 0, and along sample 0 from pixel 50.
    void Draw(const std::vector<float>& values) {
        samples.assign(values.size(), {});
        // Fills the whole first sample with the last value, so a walk that starts at pixel 60
        // meets nothing new until it reaches the profile. `values` must not be empty.
        samples[0].pixel.fill(values.back());
        for (std::size_t i = 0; i < values.size(); ++i) {
            samples[i].pixel[50] = samples[0].pixel[50 + i] = values[i];
        }
    }

    std::optional<float> Walk(int sample, int pixel, int direction, float level = 0.5f) {
        FeinSuche().SucheUebergang(samples.data(), static_cast<int>(samples.size()), sample, pixel,
                                   static_cast<SearchDirection>(direction), level, position, found);
        return Result();
    }

    std::optional<float> Edge(int sample, int pixel, int lines, int direction,
                              bool skipSpreadCheck = false) {
        FeinSuche().SucheKante(samples.data(), static_cast<int>(samples.size()), sample, pixel,
                               lines, static_cast<SearchDirection>(direction), 0.5f,
                               skipSpreadCheck, position, found);
        return Result();
    }

    std::optional<float> Result() const {
        if (found) return position;
        // A search without a result must also set the position to 0, so that no older value is
        // left over.
        EXPECT_EQ(position, 0);
        return std::nullopt;
    }

    std::vector<Messwert> samples;
    // These start values are ones no search should leave behind: a call that sets nothing would
    // show up as an edge at -1.
    float position = -1;
    bool found = true;
};

TEST_F(FineSearch, InterpolatesTheCrossingFromEitherSide) {
    Draw({0.2f, 0.4f, 0.8f});
    // The level of 0.5 lies a quarter of the way from 0.4 to 0.8, so the crossing is at 1 + 0.25,
    // from whichever side it is reached.
    EXPECT_THAT(Walk(0, 50, kSamplePositive), Optional(FloatEq(1.25f)));
    EXPECT_THAT(Walk(2, 50, kSampleNegative), Optional(FloatEq(1.25f)));
    EXPECT_THAT(Walk(0, 50, kPixelPositive), Optional(FloatEq(51.25f)));
    EXPECT_THAT(Walk(0, 60, kPixelNegative), Optional(FloatEq(51.25f)));
    // A single walk treats the unknown direction 5 like the negative pixel direction.
    EXPECT_THAT(Walk(0, 60, 5), Optional(FloatEq(51.25f)));
}

TEST_F(FineSearch, OnlyTheStartCountsAsLyingOnTheLevel) {
    Draw({0.2f, 0.5f, 0.2f, 0.5004f, 0.5011f, 0.9f});
    // Sample 1 lies exactly on the level but is passed over, as the profile falls again. The
    // crossing between 0.2 and 0.5004 is just short of 3.
    EXPECT_THAT(Walk(0, 50, kSamplePositive), Optional(testing::FloatNear(3, 0.01f)));
    // At the start a deviation of 0.0004 counts as lying on the level. The 0.0011 of sample 4 is
    // too much, and nothing after it crosses the level.
    EXPECT_EQ(Walk(3, 50, kSamplePositive), 3);
    EXPECT_EQ(Trace([&] { EXPECT_FALSE(Walk(4, 50, kSamplePositive)); }),
              "\nFeinSuche::SucheUebergang: border not found (searchdir sample positive, "
              "tolerance 0.5)");
}

TEST_F(FineSearch, FindsNoEdgeNextToAValueThatIsNoNumber) {
    Draw({0.2f, kNan, 0.8f});
    EXPECT_FALSE(Walk(0, 50, kSamplePositive));
}

TEST_F(FineSearch, WalksOfAnEdgeMustAgree) {
    Draw({0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.1f});
    // Three walks start at samples 0, 1 and 2, along the search direction, and all meet the edge
    // at 2.5.
    EXPECT_THAT(Edge(1, 50, 3, kSamplePositive), Optional(FloatEq(2.5f)));
    // The four walks start at pixels 50 to 53. Three find 52.5, but the last starts on the bright
    // side and finds 54.5, which is too far apart. Without the spread check the mean counts: (3 *
    // 52.5 + 54.5) / 4 = 53.
    EXPECT_FALSE(Edge(0, 52, 4, kPixelPositive));
    EXPECT_THAT(Edge(0, 52, 4, kPixelPositive, true), Optional(FloatEq(53.0f)));
    // Of the starts 3, 4 and 5 the last has no sample left to cross, and one walk without a result
    // spoils the edge even when the spread is ignored.
    EXPECT_FALSE(Edge(4, 50, 3, kSamplePositive, true));
    // Unlike a single walk, an edge search finds nothing in an unknown direction, though it does
    // not throw.
    EXPECT_FALSE(Edge(0, 60, 1, 5));
}

TEST_F(FineSearch, AWalkNamesItsFirstBadArgumentAndAnEdgeAllOfThem) {
    Draw({0.2f, 0.8f});
    EXPECT_EQ(FailureOf([&] { Walk(0, 50, 1, 2.0f); }), "");
    EXPECT_EQ(FailureOf([&] { Walk(0, 50, 1, 0); }), "20104 unexpected value of tolerance (0)\n");
    // The level is a NaN here as well, but only the start pixel is reported.
    EXPECT_EQ(FailureOf([&] { Walk(0, 102, 1, kNan); }),
              "20003 unexpected start line array diode (102)\n");
    EXPECT_EQ(FailureOf([&] { Edge(0, 1, 4, 3); }),
              "20003 unexpected start line array diode (1)\n");
    // Three walks around sample 0 would begin at -1, and the message names that shifted start.
    EXPECT_EQ(FailureOf([&] { Edge(0, 50, 3, 1); }), "20002 unexpected start sample (-1)\n");
    // A new vector is needed instead of clear(), which would keep the memory and so a pointer that
    // is not null.
    samples = std::vector<Messwert>();
    EXPECT_EQ(FailureOf([&] { Edge(0, 50, 0, 0); }),
              "20103 nullpointer: pMessWerte !\nunexpected searching direction\n"
              "unexpected number of samples (0)\nunexpected start sample (0)\n"
              "unexpected number of lines (0)\n");
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
