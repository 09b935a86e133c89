#include <array>
#include <limits>

#include "system/SystemTest.h"

namespace {

using Host::Option;
using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;

// The first four are in the order of the density filters.
enum Column : long { kCyan, kMagenta, kYellow, kGray, kPitchBlack, kColumns = 10 };

constexpr float kGrayReflectance = 0.5f;
constexpr float kGrayDensity = 0.30103f;
constexpr float kGrayLightness = 76.069f;
constexpr float kDensityTolerance = 0.003f;

Virtual::Ink Swatch(int /*row*/, int column) {
    if (column == kPitchBlack) return Virtual::Gray(0);
    if (column > kYellow) return Virtual::Gray(kGrayReflectance);
    return Virtual::ProcessInk(column == kCyan, column == kMagenta, column == kYellow);
}

class Results : public SystemTest {
protected:
    void SetUp() override {
        const auto chart =
            Virtual::StandardChart({.rows = 1, .columns = kColumns, .palette = Swatch});
        ASSERT_SUCCEEDS(Host::Measure(device, chart));
    }

    static std::array<float, 3> ColorOf(long column) {
        std::array<float, 3> color;
        EXPECT_EQ(VELA_GetTriStimulus(color.data(), 0, column), VELA_NoError);
        return color;
    }

    static float DensityOf(long column) {
        float density = 0;
        EXPECT_EQ(VELA_GetDensity(&density, 0, column), VELA_NoError);
        return density;
    }
};

TEST_F(Results, EveryGetterChecksItsArgumentsAndKeepsToItsBuffer) {
    struct Getter {
        const char* name;
        VELA_ErrorType (*get)(float*, long, long);
        int floats;
    };
    const Getter getters[] = {
        {"VELA_GetSpectrum", VELA_GetSpectrum, 36},
        {"VELA_GetSpectralDensity", VELA_GetSpectralDensity, 36},
        {"VELA_GetTriStimulus", VELA_GetTriStimulus, 3},
        {"VELA_GetDensity", VELA_GetDensity, 1},
        {"VELA_GetDensities",
         [](float* buffer, long row, long sample) {
             return VELA_GetDensities(buffer, nullptr, row, sample);
         },
         4},
        {"VELA_GetPosition", VELA_GetPosition, 2},
    };
    constexpr float kGuard = 7;
    Set("ChartType", "50");

    for (const Getter& getter : getters) {
        SCOPED_TRACE(getter.name);
        EXPECT_EQ(getter.get(nullptr, 0, 0), VELA_InvalidParameter);
        EXPECT_EQ(reports.at(0).function, getter.name);
        ExpectReported(VELA_InvalidParameter, 12000, "parameter must not be null");

        std::vector<float> buffer(getter.floats + 1, kGuard);
        ExpectFailure(getter.get(buffer.data(), 1, 0), VELA_NoDataAvailable, 30000,
                      "index 1 out of range");
        EXPECT_EQ(buffer.back(), kGuard);
        buffer.pop_back();
        EXPECT_THAT(buffer, Each(kNotDelivered));
    }
}

TEST_F(Results, IndexesAndIlluminationModeAreChecked) {
    Virtual::Spectrum spectrum;
    ExpectFailure(VELA_GetSpectrum(spectrum.data(), 0, kColumns), VELA_NoDataAvailable, 30000,
                  "index 10 out of range");
    ExpectFailure(VELA_GetSpectrum(spectrum.data(), -1, 0), VELA_NoDataAvailable, 30000,
                  "index " + std::to_string(std::numeric_limits<std::size_t>::max()));

    Set("MeasurementFlow", "1");
    Set("IlluminationMode", "1");
    ExpectFailure(VELA_GetSpectrum(spectrum.data(), 0, 3), VELA_NoDataAvailable, 30000,
                  "index 0 out of range");
    Set("24060", "2");
    ExpectFailure(VELA_GetSpectrum(spectrum.data(), 0, 3), VELA_InvalidParameter, 12000,
                  "Unknown measure mode");
}

TEST_F(Results, SpectralDensityIsMinusOneWhereThereIsNoLogarithm) {
    Virtual::Spectrum reflectance, density;
    ASSERT_SUCCEEDS(VELA_GetSpectralDensity(density.data(), 0, kGray));
    EXPECT_THAT(density, Each(FloatNear(kGrayDensity, kDensityTolerance)));

    // Noise scatters a reflectance of 0 to both sides.
    ASSERT_SUCCEEDS(VELA_GetSpectrum(reflectance.data(), 0, kPitchBlack));
    ASSERT_SUCCEEDS(VELA_GetSpectralDensity(density.data(), 0, kPitchBlack));
    ASSERT_LT(std::ranges::min(reflectance), 0);
    for (int band = 0; band < Virtual::kBands; ++band) {
        EXPECT_EQ(density[band] == -1.0f, reflectance[band] <= 0) << band;
    }
}

TEST_F(Results, ColorFollowsTheMeasureConditions) {
    EXPECT_THAT(ColorOf(kGray), ElementsAre(FloatNear(kGrayLightness, 0.2f), FloatNear(0, 0.3f),
                                            FloatNear(0, 0.3f)));

    // Half the published white points.
    Set("ColorSpaceDescription.Type", "CIEXYZ");
    Set("Colorimetric.Illumination", "D50");
    EXPECT_THAT(ColorOf(kGray), testing::Pointwise(FloatNear(0.2f), {48.21f, 50.0f, 41.26f}));
    Set("Colorimetric.Illumination", "D65");
    Set("Colorimetric.Observer", "TenDegree");
    EXPECT_THAT(ColorOf(kGray), testing::Pointwise(FloatNear(0.2f), {47.41f, 50.0f, 53.65f}));
}

TEST_F(Results, DaylightIsComputedOnlyWhereTheCieProcedureHolds) {
    Set("ColorSpaceDescription.Type", "CIEXYZ");
    for (const char* kelvin : {"1", "1300", "3999", "25001", "32767"}) {
        const std::string illumination = std::string("Dxx, Temperature:") + kelvin;
        ExpectFailure(VELA_SetOption("Colorimetric.Illumination", illumination.c_str()),
                      VELA_InvalidParameter, 12000,
                      illumination + " is not a valid illuminationtype");
        EXPECT_EQ(Option("Colorimetric.Illumination"), "D65");
    }
    for (const char* kelvin : {"4000", "25000"}) {
        Set("Colorimetric.Illumination", (std::string("Dxx, Temperature:") + kelvin).c_str());
        ColorOf(kGray);
    }
    // Half the published white point of D65, whose temperature this is.
    Set("Colorimetric.Illumination", "Dxx, Temperature:6504");
    EXPECT_THAT(ColorOf(kGray), testing::Pointwise(FloatNear(0.2f), {47.52f, 50.0f, 54.44f}));
}

TEST_F(Results, RgbGivesTheWholeScaleOfCodes) {
    Set("ColorSpaceDescription.Type", "RGB");
    // A white of the instrument's own white point reaches the codes' top at the perfect white;
    // half of it is 255 x 0.5^0.45, less the 0.003 of the measurement, rounded down.
    EXPECT_THAT(ColorOf(kGray), Each(testing::AllOf(testing::Ge(185.0f), testing::Le(188.0f))));
    const std::array<float, 3> yellow = ColorOf(kYellow);
    EXPECT_GT(yellow[0], 150.0f);
    EXPECT_LE(yellow[0], 255.0f);
    EXPECT_LT(yellow[2], yellow[1]);
}

TEST_F(Results, DensitiesComeInFilterOrderWithTheAutomaticChoice) {
    const char* const names[] = {"Cyan", "Magenta", "Yellow", "Black"};
    for (long column = kCyan; column <= kGray; ++column) {
        std::array<float, 4> densities;
        long filter = -1;
        ASSERT_SUCCEEDS(VELA_GetDensities(densities.data(), &filter, 0, column));
        EXPECT_EQ(filter, column);
        EXPECT_EQ(Option("LastAutoDensityFilter"), names[column]);
        EXPECT_EQ(DensityOf(column), densities[column]);
        if (column == kGray) {
            EXPECT_THAT(densities, Each(FloatNear(kGrayDensity, kDensityTolerance)));
        } else {
            EXPECT_EQ(densities[column], std::ranges::max(densities));
        }
    }
    DensityOf(kMagenta);
    EXPECT_EQ(Option("Colorimetric.DensityFilterMode"), "Magenta");
}

TEST_F(Results, AFixedFilterModeOutlastsGetDensitiesAndItsFailure) {
    Set("Colorimetric.DensityFilterMode", "Yellow");
    std::array<float, 4> densities;
    long filter = -1;
    ASSERT_SUCCEEDS(VELA_GetDensities(densities.data(), &filter, 0, kCyan));
    EXPECT_EQ(filter, kCyan);
    EXPECT_EQ(Option("Colorimetric.DensityFilterMode"), "");
    const float yellowOfCyan = densities[kYellow];

    Set("Colorimetric.WhiteBase", "Paper");
    ExpectFailure(VELA_GetDensities(densities.data(), &filter, 0, kMagenta), VELA_NoSubstrateSet,
                  32000, "no substrate set");
    EXPECT_EQ(filter, kCyan);

    Set("Colorimetric.WhiteBase", "Absolute");
    EXPECT_EQ(DensityOf(kCyan), yellowOfCyan);
    EXPECT_EQ(Option("Colorimetric.DensityFilterMode"), "not set");
}

TEST_F(Results, WhatCannotBeComputedIsNotDelivered) {
    std::array<float, 3> color;
    ExpectFailure(VELA_GetTriStimulus(color.data(), 0, kPitchBlack), VELA_InvalidMeasurementData,
                  17000, "spectral value out of tolerance");
    EXPECT_THAT(color, Each(kNotDelivered));
    Set("ColorSpaceDescription.Type", "CMYK");
    ExpectFailure(VELA_GetTriStimulus(color.data(), 0, kGray), VELA_InvalidParameter, 12000,
                  "GetVector not supported for ColorSpace CMYK");

    Set("Colorimetric.WhiteBase", "Automatic");
    ExpectFailure(VELA_GetDensity(color.data(), 0, kGray), VELA_InvalidParameter, 12000,
                  "Missing WhiteReference");
}

}  // namespace
