/*
 * Checks how a spectrum becomes an optical density: division by the paper white, weighting through
 * the filter channels of a standard, and the choice of channel by mode. Requests are built by
 * Through and mostly go to DensityService, while the paper white, filter loading, channel choice
 * and maximum search are also tested directly on the internal classes. The paper white is global,
 * so its order against the calls matters within a test. A density that cannot be computed must
 * surface as an exception with a fixed message, never as a number.
 */
#include <cmath>

#include "CMetry/ColorTest.h"
#include "CMetry/DensityService.h"
#include "CMetry/Internals/DensityCalculator.h"
#include "CMetry/Internals/DensityFilter.h"

namespace Corvana::CMetry::Internals {
namespace {

using Densities = ColorTest;

// The order matches the columns of peakNm and peakWeight in the table of standards, which is
// indexed with the same counter.
constexpr const char* kChannels[] = {"Black", "Cyan", "Magenta", "Yellow"};
constexpr const char* kModes[] = {"Black", "Cyan", "Magenta", "Yellow", "Max", "Auto", "Undefined"};
constexpr const char* kFailed = "Calculation of Density failed";

// The defaults need no paper white, so a test that leaves out the white base is independent of the
// global one.
QZMeasureConditions Through(std::string_view mode, std::string_view whiteBase = "Absolute",
                            std::string_view standard = "DIN") {
    return Conditions(
        {{DensityFilterModeKey, mode}, {WhiteBaseKey, whiteBase}, {DensityStandardKey, standard}});
}

std::string Failure(const QZSpectrum& spectrum, const QZMeasureConditions& conditions) {
    return Complaint([&] { DensityService::GetDensity(spectrum, conditions); });
}

using PaperWhite = ColorTest;

// Validity and division are separate checks. Without a paper white the division returns false and
// leaves the spectrum as it was. With an all-zero one it still runs, though the white is not
// valid, and gives 0.4 / 0 = infinity and 0 / 0 = NaN.
TEST_F(PaperWhite, DividesWhateverItHoldsAndIsValidOnlyWithAPositiveValue) {
    const QZSpectrum measured = Bands(0.4f, 0, 0.8f);
    QZSpectrum spectrum = measured;
    EXPECT_FALSE(BaseCalculator::IsPaperWhiteValid({}));
    EXPECT_FALSE(BaseCalculator::GetSpecBasedToPapWhite(spectrum));
    EXPECT_EQ(spectrum, measured);
    EXPECT_THROW(BaseCalculator::GetPaperWhite(), Utilities::Exceptions::NullPointerException);

    DensityService::SetPaperWhite(Flat(0));
    EXPECT_FALSE(BaseCalculator::IsPaperWhiteValid({}));
    ASSERT_TRUE(BaseCalculator::GetSpecBasedToPapWhite(spectrum));
    EXPECT_EQ(spectrum[0], INFINITY);
    EXPECT_TRUE(std::isnan(spectrum[20]));

    QZSample sample;
    sample.SetSpectrum(Flat(0.5f));
    // The second spectrum is a decoy: dividing by 0.25 would give 1.6 and 3.2 instead of the
    // expected 0.8 and 1.6.
    sample.SetSpectrum(Flat(0.25f));
    BaseCalculator::SetPaperWhitePointer(
        Utilities::Tools::SmartPointer<QZSample>(new QZSample(sample)));
    EXPECT_TRUE(BaseCalculator::IsPaperWhiteValid({}));
    // The division works in place, so the infinities of the previous step have to be replaced
    // before the next one.
    spectrum = measured;
    ASSERT_TRUE(BaseCalculator::GetSpecBasedToPapWhite(spectrum));
    EXPECT_EQ(spectrum, Bands(0.8f, 0, 1.6f)) << "by the first of its spectra";
}

TEST_F(Densities, EveryStandardReadsAGreyAlikeAndPeaksWhereItShould) {
    const struct {
        const char* standard;
        int peakNm[4];
        double peakWeight[4];
    } cases[] = {
        {"DIN", {570, 620, 530, 430}, {0.09457845, 10 / 37.0, 10 / 37.0, 10 / 37.0}},
        {"DINNB", {570, 620, 530, 430}, {0.09457845, 1, 1, 1}},
        {"ANSIA", {570, 620, 530, 440}, {0.09457845, 0.337973, 0.314337, 0.323954}},
        {"ANSIE", {570, 600, 530, 440}, {0.09457845, 0.30713, 0.189941, 0.187024}},
        {"ANSII", {570, 630, 530, 430}, {0.09457845, 0.515694, 0.515694, 0.723666}},
        {"ANSIT", {570, 600, 530, 460}, {0.09457845, 0.30713, 0.189941, 0.140388}},
        {"SPI", {570, 620, 540, 430}, {0.09457845, 0.46867895, 0.49147895, 0.48156747}},
    };
    for (const auto& c : cases) {
        for (int channel = 0; channel < 4; ++channel) {
            SCOPED_TRACE(std::string(c.standard) + " " + kChannels[channel]);
            const auto conditions = Through(kChannels[channel], "Absolute", c.standard);
            // A flat reflectance of 0.1 must read -log10(0.1) = 1 in every channel, whatever the
            // scale of the weights.
            EXPECT_NEAR(DensityService::GetDensity(Flat(0.1f), conditions), 1.0, 2e-6);

            QZSpectrum line;
            // With light in a single 10 nm step, the density is the negative logarithm of that
            // step's weight. For DIN cyan at 620 nm it is -log10(10 / 37) = 0.568.
            line[line.GetArrayIndex(c.peakNm[channel])] = 1.0f;
            EXPECT_NEAR(DensityService::GetDensity(line, conditions),
                        -std::log10(c.peakWeight[channel]), 2e-6);
        }
    }
}

// The same object is switched from a standard without weights to DIN, so validity has to follow
// the latest standard set.
TEST_F(Densities, AFilterKnowsWhetherItWasLoaded) {
    DensityFilter filters;
    filters.SetDensityStandard(QZDensityStdTYPE::Undefined);
    EXPECT_FALSE(filters[kVisualChannel].IsValid());
    filters.SetDensityStandard(QZDensityStdTYPE::DIN);
    EXPECT_TRUE(filters[kVisualChannel].IsValid());
    EXPECT_NEAR(filters[kVisualChannel].GetSum(), 99.99989, 2e-5);
}

// Densities are listed as black, cyan, magenta, yellow. Colours from 0.71 to 1.0 count as grey and
// give the visual channel, while 0.7 to 1.0 is already a colour. Cyan wins a tie with magenta, and
// black wins one with cyan. A densest colour of 0.009 counts as blank, and so do negative and NaN
// values.
TEST_F(Densities, TheAutomaticChoiceIsTheDensestChannelUnlessGreyOrBlank) {
    const struct {
        float densities[4];
        int channel;
    } cases[] = {
        {{0.5f, 1.2f, 0.3f, 0.2f}, kCyanChannel},       {{0.5f, 0.2f, 1.2f, 1.1f}, kMagentaChannel},
        {{0.5f, 0.2f, 1.1f, 1.2f}, kYellowChannel},     {{0.3f, 0.9f, 0.9f, 0.1f}, kCyanChannel},
        {{1.0f, 1.0f, 0.2f, 0.1f}, kVisualChannel},     {{0.8f, 0.71f, 0.9f, 1.0f}, kVisualChannel},
        {{0.8f, 0.7f, 0.9f, 1.0f}, kYellowChannel},     {{0, 0.009f, 0, 0}, kVisualChannel},
        {{-0.5f, -0.1f, -0.2f, -0.3f}, kVisualChannel}, {{NAN, NAN, NAN, NAN}, kVisualChannel},
    };
    for (const auto& c : cases) {
        QZDensity densities;
        for (unsigned short channel = 0; channel < 4; ++channel) {
            densities.SetValue(c.densities[channel], channel);
        }
        EXPECT_EQ(static_cast<int>(DensityCalculator::GetDensityFilter(densities)), c.channel)
            << "case " << &c - cases;
    }
}

// "Max" takes its value from the darkest sample, -log10(0.01) = 2, but its name from the automatic
// choice. That choice sees only the blue band at 0.1 and so gives yellow with density 1.
// "Undefined" behaves like "Auto" in both respects.
TEST_F(Densities, TheModeDecidesOnValueAndName) {
    QZSpectrum yellow = Bands(0.1f, 1, 1);
    yellow[30] = 0.01f;  // 680 nm, beyond every DIN colour filter
    for (const auto& [mode, density, name] : {std::tuple("Magenta", 0.0, "Magenta"),
                                              {"Auto", 1.0, "Yellow"},
                                              {"Undefined", 1.0, "Yellow"},
                                              {"Max", 2.0, "Yellow"}}) {
        EXPECT_NEAR(DensityService::GetDensity(yellow, Through(mode)), density, 1e-6) << mode;
        EXPECT_EQ(DensityService::GetDensityFilterName(yellow, Through(mode)), name);
    }
}

// Among equal maxima the one nearest 550 nm wins, and at equal distance the shorter wavelength,
// hence 540 over 560. Dips at 400 and 710 nm lie outside the search. With only those two, every
// sample inside it ties and 550 itself is returned.
TEST_F(Densities, TheMaximumIsSoughtFrom410To700AndTiesGoToTheMiddle) {
    const std::pair<std::vector<int>, int> cases[] = {{{540, 560}, 540},
                                                      {{450, 600}, 600},
                                                      {{400, 700}, 700},
                                                      {{410, 710}, 410},
                                                      {{400, 710}, 550}};
    for (const auto& [dipsNm, expectedNm] : cases) {
        QZSpectrum spectrum = Flat(1);
        for (const int nm : dipsNm) {
            spectrum[spectrum.GetArrayIndex(nm)] = 0.1f;
        }
        float density = 0;
        unsigned short nm = 0;
        ASSERT_TRUE(
            DensityCalculator::GetMaxDensity(spectrum, QZWhiteBaseTYPE::Absolute, density, nm));
        EXPECT_EQ(nm, expectedNm);
    }
}

TEST_F(Densities, AreRelativeToTheLatestPaperWhiteUnlessAbsolute) {
    DensityService::SetPaperWhite(Flat(0.9f));
    // Replaces the 0.9 white. Relative densities are then -log10(0.05 / 0.5) = 1, where the first
    // white would have given 1.255.
    DensityService::SetPaperWhite(Flat(0.5f));
    for (const char* mode : kModes) {
        EXPECT_NEAR(DensityService::GetDensity(Flat(0.05f), Through(mode)), 1.30103, 1e-5);
        for (const char* whiteBase : {"Paper", "Automatic", "Undefined"}) {
            EXPECT_NEAR(DensityService::GetDensity(Flat(0.05f), Through(mode, whiteBase)), 1, 1e-5)
                << mode << ", " << whiteBase;
        }
    }
}

// The error for a missing paper white is kept apart from the general one, and asking for the
// filter name raises it too.
TEST_F(Densities, NeedAPaperWhiteUnlessAbsolute) {
    for (const char* mode : kModes) {
        for (const char* whiteBase : {"Paper", "Automatic"}) {
            const auto conditions = Through(mode, whiteBase);
            EXPECT_EQ(Failure(Flat(0.1f), conditions), "Missing WhiteReference");
            EXPECT_EQ(Complaint([&] { DensityService::GetDensityFilterName(Flat(1), conditions); }),
                      "Missing WhiteReference");
        }
    }
    // An "Undefined" white base without a paper white depends on the mode: the automatic choice
    // fails, while the maximum falls back to the absolute density.
    EXPECT_EQ(Failure(Flat(0.1f), Through("Auto", "Undefined")), kFailed);
    EXPECT_FLOAT_EQ(DensityService::GetDensity(Flat(0.1f), Through("Max", "Undefined")), 1.0f);
}

TEST_F(Densities, AFailureNeverPassesForADensity) {
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        // Set again for each mode, because the end of the previous round leaves an all-zero paper
        // white behind.
        DensityService::SetPaperWhite(Flat(0.5f));
        for (const float value : {0.0f, -0.1f, NAN}) {
            EXPECT_EQ(Failure(Flat(value), Through(mode)), kFailed);
            EXPECT_EQ(Failure(Flat(value), Through(mode, "Paper")), kFailed);
        }
        EXPECT_EQ(Complaint([&] { DensityService::GetDensityFilterName(Flat(0), Through(mode)); }),
                  kFailed);
        DensityService::SetPaperWhite(Flat(0));
        EXPECT_EQ(Failure(Flat(0.5f), Through(mode, "Paper")), kFailed);
    }
    // This white does hold positive values, so it passes as valid. Only the blue band, which
    // yellow reads, is divided by zero, and that alone must be enough to fail.
    DensityService::SetPaperWhite(Bands(0, 1, 1));
    EXPECT_EQ(Failure(Flat(0.5f), Through("Yellow", "Paper")), kFailed);
}

TEST_F(Densities, StandardsWithoutWeightsFailInEveryChannel) {
    for (const char* standard : {"User", "Undefined"}) {
        for (const char* mode : {"Black", "Cyan", "Auto"}) {
            // A successful DIN call comes first, so weights left over from it would show up below
            // as a density of 0.30 instead of a failure.
            DensityService::GetDensity(Flat(0.5f), Through(mode));
            EXPECT_EQ(Failure(Flat(0.5f), Through(mode, "Absolute", standard)), kFailed);
        }
    }
}

}  // namespace
}  // namespace Corvana::CMetry::Internals
