/*
 * Pins the fixed grid of QZSpectrum, 36 values from 380 to 730 nm in steps of 10, and its rules
 * for lookup and equality.
 */
#include <cmath>

#include "CMetry/ColorTest.h"

namespace Corvana::CMetry {
namespace {

TEST(Spectrum, TakesExactly36Values) {
    for (const std::size_t size : {0, 35, 37}) {
        const std::vector<float> values(size);
        EXPECT_EQ(Complaint([&] { QZSpectrum{values}; }),
                  "Illegal spectrum size! (only spectral values [380 - 730nm, 10nm resolution] are "
                  "supported");
        EXPECT_THROW(QZSpectrum(values, {}), CMetryException);
    }
}

TEST(Spectrum, MapsBetweenIndexesAndWavelengths) {
    const QZSpectrum spectrum;
    for (const auto& [index, nm] : {std::pair(0, 380), {35, 730}, {36, 0}}) {
        EXPECT_EQ(spectrum.GetWaveLength(index), nm);
    }
    // Wavelengths round down, so 415 gives (415 - 380) / 10 = 3. Anything off the grid gives 0,
    // which is also the index of 380 nm.
    for (const auto& [nm, index] : {std::pair(0, 0), {379, 0}, {415, 3}, {739, 35}, {740, 0}}) {
        EXPECT_EQ(spectrum.GetArrayIndex(nm), index) << nm;
    }
}

TEST(Spectrum, FindsAPositiveValueAnywhere) {
    QZSpectrum spectrum;
    // A NaN in front must neither count as positive nor end the search.
    spectrum[0] = NAN;
    EXPECT_FALSE(spectrum.HasPositiveValue());
    spectrum[35] = 0.01f;
    EXPECT_TRUE(spectrum.HasPositiveValue());
}

TEST(Spectrum, EqualityTakesInTheConditions) {
    EXPECT_NE(Flat(1), Flat(1, Conditions({{PhysicalFilterKey, "UVCut"}})));
    // Values compare as floats, so a spectrum holding NaN equals no other.
    EXPECT_NE(Flat(NAN), Flat(NAN));
}

}  // namespace
}  // namespace Corvana::CMetry
