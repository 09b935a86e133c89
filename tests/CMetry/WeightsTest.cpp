/*
 * Checks the observer and illuminant tables and the weights built from them for measured spectra.
 * Condition strings pass through Lit to a table lookup or to a Weightfactors object, whose sums
 * per axis are compared with known white points. CMetryFilter appears in two roles: its static
 * functions hand out tables, while an instance caches one set of weights that a successful
 * SetMeasuringConditions replaces. The cache tests build on the weight tests, since they take a
 * freshly built Weightfactors as the truth.
 */
#include <cmath>
#include <numeric>

#include "CMetry/ColorTest.h"
#include "CMetry/Internals/CMetryFilter.h"

namespace Corvana::CMetry::Internals {
namespace {

using Utilities::Exceptions::NullPointerException;

QZMeasureConditions Lit(std::string_view illumination, std::string_view observer = "TwoDegree") {
    return Conditions({{IlluminationKey, illumination}, {ObserverKey, observer}});
}

// The lookup wants the parsed illumination rather than its name, hence the detour through a set of
// conditions.
StandardFilter Illuminant(std::string_view name) {
    return CMetryFilter::GetIlluFilter(Lit(name).GetIllumination());
}

TEST(CieTables, HoldThePublishedValues) {
    const auto observer = CMetryFilter::GetObserverFilter;
    const struct {
        StandardFilter table;
        // The probed nm must be a wavelength that the table holds: F2 starts at 380 with step 5,
        // so 405 is its sixth value.
        int firstNm, lastNm, stepNm, nm;
        float value;
    } cases[] = {
        {observer(QZObserverTYPE::TwoDegree, 0), 360, 830, 1, 700, 0.01135916f},
        {observer(QZObserverTYPE::TwoDegree, 1), 360, 830, 1, 555, 1.0f},
        {observer(QZObserverTYPE::TwoDegree, 2), 360, 650, 1, 450, 1.77211f},
        {observer(QZObserverTYPE::TenDegree, 0), 360, 830, 1, 450, 0.370702f},
        {observer(QZObserverTYPE::TenDegree, 1), 360, 830, 1, 555, 0.99911f},
        {observer(QZObserverTYPE::TenDegree, 2), 360, 560, 1, 559, 0.000047f},
        {Illuminant("A"), 300, 830, 1, 300, 0.930483f},
        {Illuminant("B"), 320, 770, 5, 380, 22.4f},
        {Illuminant("C"), 300, 780, 5, 380, 33.0f},
        {Illuminant("D50"), 300, 830, 5, 380, 24.49f},
        {Illuminant("D55"), 300, 830, 5, 380, 32.5835f},
        {Illuminant("D65"), 300, 830, 1, 780, 63.3828f},
        {Illuminant("D65"), 300, 830, 1, 445, 110.936f},
        {Illuminant("D75"), 300, 830, 5, 380, 66.7f},
        {Illuminant("F2"), 380, 780, 5, 405, 15.69f},
        {Illuminant("F5"), 380, 780, 5, 690, 1.48f},
        {Illuminant("F11"), 380, 780, 5, 545, 72.84f},
        {Illuminant("F12"), 380, 780, 5, 390, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.table.GetMinWaveLength(), c.firstNm);
        EXPECT_EQ(c.table.GetMaxWaveLength(), c.lastNm);
        EXPECT_EQ(c.table.GetStep(), c.stepNm);
        EXPECT_FLOAT_EQ(c.table.At(c.nm), c.value);
    }
    // There is no axis 3. The lookup answers with a table of step 0 instead of throwing.
    EXPECT_EQ(observer(QZObserverTYPE::TenDegree, 3).GetStep(), 0);
}

TEST(CieTables, ComputedDaylightMatchesTheTabulated) {
    // D50 and D75 have two decimals, so half a step apart, and a little for single precision.
    for (const auto& [kelvin, name, tolerance] :
         {std::tuple("5000", "D50", 0.00501), {"6500", "D65", 0.001}, {"7500", "D75", 0.00501}}) {
        StandardFilter daylight;
        // The concatenated string is a temporary that lives until the end of this statement, so
        // the view that Lit receives stays valid throughout the call.
        daylight.SetDxxIllumination(Lit(std::string("Dxx, Temperature:") + kelvin));
        const StandardFilter table = Illuminant(name);
        // Daylight is normalised at 560 nm, so this value is exact and needs no tolerance.
        EXPECT_EQ(daylight.At(560), 100.0f);
        // D65 is tabulated at each nanometre but D50 and D75 only at every fifth, so a step of 5
        // from 300 meets tabulated values in all three.
        for (int nm = 300; nm <= 830; nm += 5) {
            EXPECT_NEAR(daylight.At(nm), table.At(nm), tolerance) << name << " at " << nm;
        }
    }
}

TEST(Weights, SumToThePublishedWhitePoints) {
    // The fluorescent lamps' points are published as sums at 5 nm, which treat lines differently.
    const struct {
        const char* illumination;
        const char* observer;
        // There is no column for y, because its sum is 100 for each of these lamps.
        double x, z, tolerance;
    } cases[] = {
        {"D65", "TwoDegree", 95.047, 108.883, 0.001},
        {"D65", "TenDegree", 94.811, 107.305, 0.001},
        {"A", "TwoDegree", 109.850, 35.585, 0.001},
        {"C", "TwoDegree", 98.073, 118.232, 0.001},
        {"D50", "TwoDegree", 96.422, 82.522, 0.001},
        {"Dxx, Temperature:5000", "TwoDegree", 96.422, 82.522, 0.002},
        {"F2", "TwoDegree", 99.186, 67.393, 0.02},
        {"F7", "TwoDegree", 95.041, 108.747, 0.02},
        {"F11", "TwoDegree", 100.962, 64.350, 0.02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.illumination);
        const Weightfactors weights(Lit(c.illumination, c.observer));
        EXPECT_NEAR(weights.GetFilterSum(kAxisX), c.x, c.tolerance);
        EXPECT_EQ(weights.GetFilterSum(kAxisY), 100.0f);
        EXPECT_NEAR(weights.GetFilterSum(kAxisZ), c.z, c.tolerance);
        // The filter sum is exactly 100, but adding up the 36 stored floats only comes close to
        // it. The start value 0.0 makes the addition run in double, which keeps further rounding
        // out.
        EXPECT_NEAR(std::accumulate(weights[kAxisY], weights[kAxisY] + 36, 0.0), 100.0, 0.001);
    }
}

TEST(Weights, TheEndsGatherWhatLiesBeyondTheGrid) {
    const struct {
        const char* observer;
        // On the default grid index i stands for 380 + 10 * i nm, so 0 is 380 nm and 35 is 730 nm.
        int index;
        double xyz[3];
    } cases[] = {{"TwoDegree", 0, {0.00789, 0.00023, 0.03708}},
                 {"TwoDegree", 35, {0.01752, 0.00633, 0.0}},
                 {"TenDegree", 0, {-0.00049, -0.00005, -0.00229}}};
    for (const auto& c : cases) {
        const Weightfactors weights(Lit("D65", c.observer));
        for (const Axis axis : {kAxisX, kAxisY, kAxisZ}) {
            // The axis also picks the column of xyz, so kAxisX, kAxisY and kAxisZ have to stay 0,
            // 1 and 2.
            EXPECT_NEAR(weights[axis][c.index], c.xyz[axis], 0.000005);
        }
    }
    // A weight gathers from 20 nm below to 19 nm above, and z ends at 649 nm.
    const Weightfactors weights(Lit("D65"));
    // The weight at 660 nm reaches down to 640 and so still catches z from 640 to 649. The one at
    // 670 nm starts at 650, past the end of z, and is exactly zero like those after it.
    EXPECT_LT(weights[kAxisZ][28], 0.0f) << "660 nm";
    for (int i = 29; i < 36; ++i) {
        EXPECT_EQ(weights[kAxisZ][i], 0.0f) << 380 + 10 * i << " nm";
    }
}

TEST(Weights, EmissionAndAFlatUserIlluminationDifferOnlyInScale) {
    // Emission weights are not scaled to a y of 100, so their x and z sums stay near 73.
    const Weightfactors emission(Lit("Emission"));
    EXPECT_NEAR(emission.GetFilterSum(kAxisX), 72.99, 0.005);
    EXPECT_NEAR(emission.GetFilterSum(kAxisZ), 73.01, 0.005);

    QZMeasureConditions equalEnergy;
    // The level 7 must drop out, because the weights for a user illumination are scaled to a y of
    // 100.
    equalEnergy.SetUserdefinedIllumination(Flat(7));
    const Weightfactors user(equalEnergy);
    // The emission weights' own y sum gives the factor, so the comparison depends on no constant
    // from elsewhere.
    const double scale = 100.0 / std::accumulate(emission[kAxisY], emission[kAxisY] + 36, 0.0);
    for (int i = 0; i < 36; ++i) {
        EXPECT_NEAR(user[kAxisX][i], emission[kAxisX][i] * scale, 0.0001) << i;
    }
}

TEST(Weights, OtherGridsKeepTheWhitePoint) {
    // A grid is given as count, first and last wavelength: 71 values from 380 to 730 lie 350 / 70
    // = 5 nm apart.
    for (const SpectralGrid grid : {SpectralGrid{31, 400, 700},
                                    {71, 380, 730},
                                    {43, 360, 780},
                                    {36, 340, 690},
                                    {36, 380, 740},
                                    {6, 360, 780}}) {
        // Empty conditions stand for D65 and the two-degree observer, whose x is 95.047. The sum
        // must not depend on how finely the grid samples.
        EXPECT_NEAR(Weightfactors({}, grid).GetFilterSum(kAxisX), 95.047, 0.001) << grid.count;
    }
    const Weightfactors early({}, {36, 340, 690});
    // This grid starts at 340 nm in steps of 10, so index 1 is 350 nm and index 2 is 360 nm, where
    // the observer tables begin.
    EXPECT_EQ(early[kAxisZ][1], 0.0f);
    EXPECT_NE(early[kAxisZ][2], 0.0f);
}

TEST(Weights, RefuseAGridThatDoesNotFit) {
    // Five values from 360 to 780 nm lie 105 nm apart and are too few, while six, 84 nm apart, are
    // accepted above. Four values from 380 to 730 nm get the step complaint instead, as 350 / 3 is
    // not whole.
    const std::pair<std::string, std::vector<SpectralGrid>> cases[] = {
        {"Too few measure data", {{3, 380, 730}, {1, 380, 730}, {5, 360, 780}}},
        {"Check bandwidth of measure data", {{36, 380, 380}, {36, 300, 350}, {36, 780, 1130}}},
        {"measure data bandwith conflicts Step size is not a integer.",
         {{37, 380, 730}, {36, 380, 390}, {4, 380, 730}}},
        {"measure data bandwith conflicts with internal calculation bandwith.",
         {{36, 380, 735}, {36, 380, 830}, {36, 375, 730}}},
    };
    for (const auto& [text, grids] : cases) {
        for (const SpectralGrid& grid : grids) {
            // The whole message is compared, so its spelling must stay in step with the table
            // above.
            EXPECT_EQ(Complaint([&] { Weightfactors({}, grid); }), "Measure conditions: " + text);
        }
    }
}

TEST(WeightCache, IsEmptyUntilABuildSucceeds) {
    CMetryFilter cache;
    EXPECT_THROW(cache.SetMeasuringConditions(Lit("Undefined")), CMetryException);
    // Without weights the sum is a harmless 0, whereas access to a row throws.
    EXPECT_EQ(cache.GetFilterSum(kAxisY), 0.0f);
    EXPECT_THROW(cache[kAxisX], NullPointerException);

    cache.SetMeasuringConditions(Lit("A"));
    EXPECT_EQ(cache.GetFilterSum(kAxisY), 100.0f);
    // An axis out of range is treated likewise: 0 from the sum, an exception from the row access.
    EXPECT_EQ(cache.GetFilterSum(3), 0.0f);
    EXPECT_EQ(Complaint([&] { cache[3]; }), "Invalid Axis");
}

TEST(WeightCache, FollowsEveryChangeOfIlluminantOrObserver) {
    QZMeasureConditions bluish;
    QZMeasureConditions reddish;
    // Both are user illuminations and differ in their spectrum alone, so a cache that compared
    // just the kind of illumination would keep the bluish weights for the reddish one.
    bluish.SetUserdefinedIllumination(Bands(2, 1, 1));
    reddish.SetUserdefinedIllumination(Bands(1, 1, 2));
    CMetryFilter cache;
    // Neighbours often differ in a single respect, such as D50 under both observers, or Dxx at
    // 6500 and then 5000, so that each part of the comparison is exercised by itself.
    for (const QZMeasureConditions& conditions :
         {Lit("D65"), Lit("D50"), Lit("D50", "TenDegree"), Lit("Dxx, Temperature:6500"),
          Lit("Dxx, Temperature:5000"), Lit("F3"), Lit("F4"), bluish, reddish}) {
        cache.SetMeasuringConditions(conditions);
        // The y sum is scaled to 100 and could not reveal stale weights, so z is compared.
        EXPECT_EQ(cache.GetFilterSum(kAxisZ), Weightfactors(conditions).GetFilterSum(kAxisZ));
    }
}

TEST(WeightCache, KeepsItsWeightsThroughOtherChangesAndFailures) {
    CMetryFilter cache;
    cache.SetMeasuringConditions(Lit("D65"));
    // The address is kept rather than the values, to show at the end that the same row is still
    // being served.
    const float* row = cache[kAxisX];

    // "F13" would succeed the second time if a failure had left its conditions in the cache.
    for (const char* name : {"Undefined", "F0", "F13", "F13"}) {
        EXPECT_EQ(Complaint([&] { cache.SetMeasuringConditions(Lit(name)); }),
                  "Unsupported Illumination type");
    }
    // Here the illuminant is valid and only the observer fails, so the new lamp must not be taken
    // over halfway.
    EXPECT_EQ(Complaint([&] { cache.SetMeasuringConditions(Lit("A", "Undefined")); }),
              "Unsupported Observer type");
    // A user illumination is named here without a spectrum to go with it.
    EXPECT_THROW(cache.SetMeasuringConditions(Lit("Userdefined")), NullPointerException);

    // Illumination and observer are left at their defaults, which match the cached D65 and two
    // degrees. White base and colour space have no influence on the weights.
    cache.SetMeasuringConditions(Conditions({{WhiteBaseKey, "Paper"}, {ColorSpaceTypeKey, "RGB"}}));
    EXPECT_EQ(cache[kAxisX], row);
}

}  // namespace
}  // namespace Corvana::CMetry::Internals
