/*
 * Checks the small records that the chart search passes around: limits of scan parameters, marker
 * geometry, the mean correction factor and what clearing a line leaves behind. The last test
 * covers the shared conditions object, whose state lives from its first use until its release.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "DeviceDriver/LYRA/HighLevel/LyraConditions.h"
#include "Fixtures.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using testing::FieldsAre;

// Both ranges include their ends: 1 to 10000 samples, and -0.001 to 1000 for the distance. When
// both values are bad, one failure carries both messages under the distance's number, 20100. An
// empty string stands for no failure.
TEST(ChartRecords, ScanParametersAreCheckedAtTheirLimits) {
    const struct {
        int samples;
        float distance;
        std::string failure;
    } cases[] = {
        {1, -0.001f, ""},
        {10000, 1000.0f, ""},
        {0, 0, "20002 unexpected number of samples (0)\n"},
        {10001, 0, "20002 unexpected number of samples (10001)\n"},
        {1, -0.0011f, "20100 unexpected sampling distance (-0.0011)\n"},
        {1, NAN, "20100 unexpected sampling distance (nan)\n"},
        {0, 1000.5f,
         "20100 unexpected number of samples (0)\nunexpected sampling distance (1000.5)\n"},
    };
    for (const auto& c : cases) {
        const Parameters pass{.nSamples = c.samples, .samplingDistance = c.distance};
        EXPECT_EQ(FailureOf([&] { pass.CheckValues(); }), c.failure);
    }
}

TEST(ChartRecords, AMarkerPutsTheStartMarkFirstInBothDirections) {
    const Marker forward({10, 20}, {300, 22}, true);
    EXPECT_THAT(forward, FieldsAre(FieldsAre(10, 300, 20, 22), FieldsAre(0, 0, 0, 0)));
    EXPECT_FLOAT_EQ(forward.SkewFwd(), 2.0f / 290);

    const Marker reverse({10, 20}, {300, 22}, false);
    // The reverse pass stores the same two points swapped, x values before y values, and leaves
    // the forward half at zero. The slope survives the swap, as (20 - 22) / (10 - 300) is again 2
    // / 290.
    EXPECT_THAT(reverse, FieldsAre(FieldsAre(0, 0, 0, 0), FieldsAre(300, 10, 22, 20)));
    EXPECT_FLOAT_EQ(reverse.SkewRev(), 2.0f / 290);
}

TEST(ChartRecords, TheCorrectionFactorIsAMeanOfAtLeastOne) {
    EXPECT_FLOAT_EQ((KorrFaktor{.count = 4, .sum = 4.2f}.Wert()), 1.05f);
    // A factor without any entries has no mean and must fail rather than return infinity or a NaN.
    EXPECT_EQ(FailureOf([] { KorrFaktor().Wert(); }), "11000 Division durch Null!");
}

TEST(ChartRecords, InitKeepsALinesSamplesAndResetKeepsItsFindings) {
    PrescanZeile used;
    used.messwerte.resize(3);
    used.SetSearchLevels({0.1f, 0.2f, 0.3f});
    used.balkenbreite = 5;
    used.histogram[9] = 306;

    // Each half starts from a fresh copy of `used`, since both calls change the line. `Init`
    // restores the default levels and clears the findings; `Reset` only drops the samples.
    PrescanZeile line = used;
    line.Init();
    EXPECT_EQ(line.messwerte.size(), 3u);
    EXPECT_THAT(line.base, FieldsAre(0.3f, 0.5f, 0.75f));
    EXPECT_EQ(line.balkenbreite, 0);
    EXPECT_EQ(line.histogram, Histogram{});

    line = used;
    line.Reset();
    EXPECT_TRUE(line.messwerte.empty());
    EXPECT_THAT(line.current, FieldsAre(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(line.balkenbreite, 5);
    EXPECT_EQ(line.histogram, used.histogram);
}

TEST(SharedChartState, DoesNotOutliveItsRelease) {
    LyraConditions::Instance()->yOffset = 1.5f;
    EXPECT_EQ(LyraConditions::Instance()->yOffset, 1.5f);
    LyraConditions::ReleaseInstance();
    // A second release with no instance left must do no harm. The next `Instance()` then builds a
    // new object with its offset back at 0.
    LyraConditions::ReleaseInstance();
    EXPECT_EQ(LyraConditions::Instance()->yOffset, 0);
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
