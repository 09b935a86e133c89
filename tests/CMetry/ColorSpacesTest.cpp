/*
 * Pins the numbers that CMetryService::GetVector and the static CMetryCalculator conversions give
 * for fixed spectra and colours. Most tests build a small spectrum, ask for a space and white base
 * through In, and compare three components with precomputed values. The calculator tests instead
 * pass a colour in and read the answer from an output vector. The paper white is state shared by
 * the whole process: the fixture clears it before each test, so a test that needs one has to set
 * it first.
 */
#include <array>
#include <cmath>

#include "CMetry/CMetryService.h"
#include "CMetry/ColorTest.h"
#include "CMetry/DensityService.h"
#include "CMetry/Internals/CMetryCalculator.h"

namespace Corvana::CMetry {
namespace {

using Internals::CMetryCalculator;
using Triple = std::array<double, 3>;
using ColorSpaces = ColorTest;

QZMeasureConditions In(std::string_view space, std::string_view whiteBase = "Absolute") {
    return Conditions({{ColorSpaceTypeKey, space}, {WhiteBaseKey, whiteBase}});
}

// Checks the first three components only; the fourth is tested separately where it matters.
void ExpectColor(const QZColorVector& color, const Triple& expected, double tolerance) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(color[i], expected[i], tolerance) << "component " << i;
    }
}

// Inverts L* = 116 t^(1/3) - 16, so lightness 50 gives a reflectance of (66 / 116)^3 = 0.184. This
// holds only above L* 8, where the cube-root branch applies.
QZSpectrum GreyOfLightness(double lightness) {
    return Flat(static_cast<float>(std::pow((lightness + 16.0) / 116.0, 3.0)));
}

// Under D65 and the 2° observer, worked out from each space's formula in double precision.
const QZSpectrum kPurple = Bands(0.6f, 0.05f, 0.4f);
// No component may be zero here, because the test that walks these rows divides by each one to get
// a relative error.
const std::pair<const char*, Triple> kPurpleIn[] = {
    {"CIEXYZ", {27.9145, 14.6674, 62.0367}},
    {"CIExyY", {0.266822, 0.140199, 14.6674}},
    {"CIEuvY1976", {0.257255, 0.304138, 14.6674}},
    {"CIEuvY1960", {0.257255, 0.202759, 14.6674}},
    {"CIELab", {45.1753, 68.6675, -60.3286}},
    {"CIELCh", {45.1753, 91.4044, 318.699}},
    {"CIELuv", {45.1753, 0.257255, 0.304138}},
    {"CIELChuv", {45.1753, 0.398347, 49.7737}},
    {"HunterLab", {38.2981, 67.1788, -77.3295}},
    {"RxRyRz", {22.9129, 14.6674, 56.9756}},
    {"LCHzv", {50.5481, 46.3463, 324.559}},
    {"LABzv", {50.5481, 37.7588, -26.8747}},
    {"RGB", {160, 53, 209}},
};

TEST_F(ColorSpaces, EachGivesItsComponentsWithTheSpectrumsFilter) {
    QZSpectrum spectrum = kPurple;
    // The spectrum's own illuminant A differs from the default D65 of the request. Since the
    // expected values are for D65, the test fails if the spectrum's illuminant is used for the
    // calculation.
    spectrum.GetMeasCond() = Conditions({{PhysicalFilterKey, "UVCut"}, {IlluminationKey, "A"}});
    for (const auto& [space, expected] : kPurpleIn) {
        SCOPED_TRACE(space);
        QZMeasureConditions conditions = In(space, "Automatic");
        const QZColorVector color = CMetryService::GetVector(spectrum, conditions);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(color[i] / expected[i], 1.0, 1e-5) << "component " << i;
        }
        EXPECT_EQ(color[3], 0.0f);
        // Set only after the call: the request went in with the default filter, and the result
        // must carry the spectrum's filter with all other conditions taken from the request.
        conditions.SetMeasureCondition(PhysicalFilterKey, "UVCut");
        EXPECT_EQ(color.GetMeasureConditions(), conditions);
    }
}

// With no light the chromaticity would be 0 / 0, so each space needs a fallback. CIExyY and CIELuv
// fall back to the D65 point, while the uvY scales give 4/19 and 9/19 (6/19 in the 1960 scale),
// which is what X = Y = Z yields. A colour without chroma has hue 360.
TEST_F(ColorSpaces, BlackIsFiniteInEverySpace) {
    // D65 lies at x 0.31273, y 0.32902, u' 0.19784, v' 0.46834.
    const std::pair<const char*, Triple> cases[] = {
        {"CIExyY", {0.31273, 0.32902, 0}},
        {"CIEuvY1976", {4 / 19.0, 9 / 19.0, 0}},
        {"CIEuvY1960", {4 / 19.0, 6 / 19.0, 0}},
        {"CIELCh", {0, 0, 360}},
        {"CIELuv", {0, 0.19784, 0.46834}},
        {"HunterLab", {0.001, 0, 0}},
        {"RxRyRz", {0, 0, 0}},
        {"LCHzv", {0, 0, 360}},
        {"RGB", {0, 0, 0}},
    };
    for (const auto& [space, expected] : cases) {
        SCOPED_TRACE(space);
        ExpectColor(CMetryService::GetVector(Flat(0), In(space)), expected, 1e-5);
    }
    EXPECT_EQ(CMetryService::GetVector(Flat(0), In("CIELab"))[0], 0.0f) << "never below zero";
}

TEST_F(ColorSpaces, OnesWithoutAFormulaAreRefused) {
    // "Undefined" is a value the conditions accept, so the refusal has to come from GetVector and
    // not from building the request.
    for (const std::string space : {"CMYK", "Undefined"}) {
        EXPECT_EQ(Complaint([&] { CMetryService::GetVector(kPurple, In(space)); }),
                  "GetVector not supported for ColorSpace " + space);
    }
}

TEST_F(ColorSpaces, OnlyTheWhiteBasePaperRelatesToThePaperWhite) {
    // Has to run before the paper white is set below, since the failure depends on there being
    // none.
    for (const auto& color : kPurpleIn) {
        EXPECT_EQ(Complaint([&] { CMetryService::GetVector(kPurple, In(color.first, "Paper")); }),
                  "CMetryCalculator");
    }
    DensityService::SetPaperWhite(kPurple);
    // The colour is its own paper white here, so it reads as pure white. The loop after it shows
    // that the other white bases ignore the paper even while one is set.
    ExpectColor(CMetryService::GetVector(kPurple, In("CIELab", "Paper")), {100, 0, 0}, 0.001);
    for (const char* whiteBase : {"Absolute", "Automatic", "Undefined"}) {
        EXPECT_NEAR(CMetryService::GetVector(kPurple, In("CIELab", whiteBase))[0], 45.1753, 0.001);
    }
}

TEST_F(ColorSpaces, AnEmissionSpectrumNeedsNeitherIlluminantNorPaper) {
    const QZSpectrum lamp = Flat(1, Conditions({{IlluminationKey, "Emission"}}));
    // "Paper" is requested although none is set, which throws for a remission spectrum. The result
    // also reports Emission in place of the D65 default of the request.
    const QZColorVector xyz = CMetryService::GetVector(lamp, In("CIEXYZ", "Paper"));
    ExpectColor(xyz, {72.99, 72.98, 73.01}, 0.005);
    EXPECT_EQ(xyz.GetMeasureConditions().GetMeasureCondition(IlluminationKey), "Emission");
}

// For the second colour the ratios to white are 0.005, 0.004 and 0.002. That gives L* = 903.29 *
// 0.004 = 3.6132, a* = 500 * 7.787 * 0.001 = 3.8935 and b* = 200 * 7.787 * 0.002 = 3.1148.
TEST_F(ColorSpaces, LabAndItsInverseAgreeOnBothBranches) {
    // The second colour lies on the straight line near black, where L* is 903.29 Y / Yn.
    const std::pair<Triple, Triple> cases[] = {{{109.850, 100, 35.585}, {100, 0, 0}},
                                               {{0.54925, 0.4, 0.07117}, {3.6132, 3.8935, 3.1148}}};
    const auto underA = [](const Triple& c) {
        return QZColorVector(c[0], c[1], c[2], Conditions({{IlluminationKey, "A"}}));
    };
    for (const auto& [xyz, lab] : cases) {
        QZColorVector result;
        // A marker that must survive all the conversions: they write three components and leave
        // the fourth to the caller.
        result[3] = 7.0f;
        CMetryCalculator::GetVector_CIELab(underA(xyz), result);
        ExpectColor(result, lab, 0.001);
        CMetryCalculator::GetNormValence({}, result);  // leaves the cache with another illuminant
        CMetryCalculator::GetVector_CIEXYZ(underA(lab), result);
        ExpectColor(result, xyz, 0.001);
        EXPECT_EQ(result[3], 7.0f);
    }
}

TEST_F(ColorSpaces, TheLinearLimitOfLabIsComparedInDouble) {
    // Y / 100 is the float nearest 0.008856, which lies above it, and then the next lower float.
    // L* from 116 t^(1/3) - 16 and from 903.29 t (7.787 for the slope).
    for (const auto& [y, lightness] :
         {std::pair(0.88560003f, 7.9995923), {0.885599911f, 7.9995535}}) {
        QZColorVector lab;
        CMetryCalculator::GetVector_CIELab({0, y, 0, {}}, lab);
        // The two branches differ by about 0.00004 at this point, so the tolerance has to stay
        // well below that to tell which one was taken.
        EXPECT_NEAR(lab[0], lightness, 5e-6) << y;
    }
}

TEST_F(ColorSpaces, HueRunsFromAboveZeroTo360) {
    // The positive a axis reads 360 and not 0. The last pair points to 135 degrees, but its chroma
    // is so small that it counts as having no hue and also gives 360.
    const float cases[][3] = {
        {5, 0, 360}, {0, 5, 90}, {-5, 0, 180}, {5, -5, 315}, {-9e-6f, 9e-6f, 360}};
    for (const auto& [a, b, hue] : cases) {
        QZColorVector lch;
        CMetryCalculator::GetVector_CIELCh_ab({50, a, b, {}}, lch);
        EXPECT_FLOAT_EQ(lch[2], hue) << a << ", " << b;
    }
}

TEST_F(ColorSpaces, TheUvScalesTakeXyYButNoOtherSpace) {
    QZColorVector uvY;
    ASSERT_TRUE(
        CMetryCalculator::GetVector_CIEuvY1976({0.31273f, 0.32902f, 40, In("CIExyY")}, uvY));
    ExpectColor(uvY, {0.19784, 0.46834, 40}, 1e-5);
    // With Y = 0 the given x and y are disregarded. Converted, they would give 0.444 and 0.5
    // instead of the fallback 4/19 and 9/19.
    ASSERT_TRUE(CMetryCalculator::GetVector_CIEuvY1976({0.6f, 0.3f, 0, In("CIExyY")}, uvY));
    // A refused source space returns false and leaves the output alone, so the check below still
    // finds the values of the previous call.
    EXPECT_FALSE(CMetryCalculator::GetVector_CIEuvY1960({50, 1, 1, In("CIELab")}, uvY));
    ExpectColor(uvY, {4 / 19.0, 9 / 19.0, 0}, 1e-7);
}

// The scale is not monotonic: a grey just above L* 16 gets a lower uniform lightness than one just
// below, 24.70 against 31.29. The inputs sit close to the limit on either side to pin where the
// formula changes.
TEST_F(ColorSpaces, UniformLightnessStepsDownAt16) {
    for (const auto& [cie, uniform] :
         {std::pair(15.99, 31.29), {16.001, 24.70}, {50.0, 53.11}, {100.0, 70.91}}) {
        EXPECT_NEAR(CMetryService::GetVector(GreyOfLightness(cie), In("LCHzv"))[0], uniform, 0.01);
    }
}

// Rounding would turn 254.85 into 255, so the first case proves truncation. Values above the range
// stop at 255, while NaN and negative components end at 0.
TEST_F(ColorSpaces, RgbTruncatesAndSaturates) {
    // The green of a grey is 255 (1.00073 R)^0.45: 254.85 for the first, 255.08 for the second.
    for (const auto& [reflectance, green] :
         {std::pair(0.998f, 254), {1.0f, 255}, {2.0f, 255}, {NAN, 0}}) {
        EXPECT_EQ(CMetryService::GetVector(Flat(reflectance), In("RGB"))[1], green) << reflectance;
    }
    EXPECT_EQ(CMetryService::GetVector(Bands(1, 0, 0), In("RGB"))[0], 0.0f) << "out of gamut";
}

}  // namespace
}  // namespace Corvana::CMetry
