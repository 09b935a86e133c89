/*
 * Checks the spectral arithmetic on made-up packets, without an instrument. The fixture builds an
 * idealized calibration in which a band reads one pixel, so that expected values can be worked out
 * by hand. A test feeds dark, white or UV samples through the calibration methods, which store
 * their references in the shared object, and then normalizes sample packets into points. The
 * references have to be there before normalizing, and changed calibration values take effect once
 * the methods that derive tables from them have run again.
 */
#include "DeviceDriver/LYRA/LowLevel/Spm.h"

#include <gmock/gmock.h>

#include <cmath>

#include "Failure.h"

namespace {

using testing::Each;
using testing::FloatNear;
using testing::Pointwise;
using Packets = std::vector<TPacket>;

constexpr int kDark = 1000;

/// Eight equal samples with so many counts above the dark level.
Packets Lit(const std::function<double(int pixel)>& counts) {
    TPacket packet;
    for (int p = 0; p < kSpmPixelCount; ++p) {
        packet.spectralPixels[p] = static_cast<std::uint16_t>(std::lround(kDark + counts(p)));
    }
    return Packets(8, packet);
}

Packets Flat(double counts) {
    return Lit([=](int) { return counts; });
}

Packets Bell(double pixel, double height) {
    // Falls to 1/e four pixels from its centre, which may lie between two pixels.
    return Lit([=](int p) { return height * std::exp(-std::pow((p - pixel) / 4, 2)); });
}

/// An ideal head: band i is pixel 115 - 3 i alone, so pixel p sees 380 + (115 - p) * 10 / 3 nm.
struct SpmTest : testing::Test {
    SpmTest() {
        TSpmCalib& calib = spm.calib;
        calib.nbr10nmCalCoeff = 10;
        for (int band = 0; band < kSpmBandCount; ++band) {
            // The weight of 1 sits at the fifth of ten coefficients, so the window starts four
            // pixels before the band's own: band 17 starts at 60 and reads pixel 64.
            calib.firstPix[band] = calib.firstPixEmission[band] = 115 - 3 * band - 4;
            calib.calMat[10 * band + 4] = calib.calMatEmission[10 * band + 4] = 1;
        }
        calib.whiteRef.fill(1);
        calib.spectralSensitivity.fill(5000);
        calib.uvCorrection.fill(2);
        calib.uvLedPwr = 50000;
        calib.uvLedRefPwr = 200000;
        spm.SetScanParameter({.samplePeriod = 10});
        // Needs the band positions set above. The dark reference follows, so later counts are
        // measured from 1000.
        spm.CalcStrayLightCompValues();
        spm.CalculateDarkReference(8, Flat(0).data());
    }

    Failure White(const Packets& packets, TScanMode slot = SCAN_STATIC) {
        return FailureOf([&] { spm.CalculateWhiteReference(8, packets.data(), slot); });
    }
    Failure UvPower(const Packets& packets, TScanMode slot = SCAN_STATIC) {
        return FailureOf([&] { spm.CalculateUvLedRefPwr(8, packets.data(), slot); });
    }
    Failure Normalize(const Packets& packets, TScanMode mode) {
        return FailureOf([&] { spm.NormalizeAllSpectr(packets.data(), points, stamps, mode); });
    }
    static Failure NotNormalized(const std::string& reason) {
        return {14028, "SPM normalization failed \r\n" + reason};
    }

    CSpm spm;
    TNormalizedScanPoint points[4];
    // Two samples a line put the points at 10, 12, 15 and 17 s. Between the calibrations at 10 and
    // 20 s these are the fractions 0, 0.2, 0.5 and 0.7.
    TTimeStamps stamps{.calibTime1 = 10,
                       .calibTime2 = 20,
                       .fwdStartTime = 10,
                       .fwdEndTime = 14,
                       .revStartTime = 15,
                       .revEndTime = 19,
                       .samplesFwd = 2,
                       .samplesRev = 2,
                       .samplesSingle = 1};
};

TEST_F(SpmTest, TheDarkReferenceSkipsTwoSamplesAndLimitsTheOthers) {
    Packets packets = Flat(0);
    const auto calibrate = [&] { spm.CalculateDarkReference(8, packets.data()); };
    packets[0].spectralPixels[9] = 0;
    packets[1].spectralPixels[9] = 65535;
    packets[2].spectralPixels[9] = 50;
    packets[7].spectralPixels[9] = 20000;
    calibrate();
    // Samples 0 and 1 are left out, however extreme. The other six add up to 50 + 20000 + 4 x 1000
    // = 24050; 50 and 20000 themselves are still accepted.
    EXPECT_FLOAT_EQ(spm.darkRef[9], 24050.0f / 6);

    const std::string failed = "SPM dark reference calcuation failed \r\n";
    packets[7].spectralPixels[9] = 20001;
    EXPECT_EQ(FailureOf(calibrate), Failure(14028, failed + "dark value overflow \r\n"));
    // Sample 7 is still too high, so with both faults present the underflow is the one reported.
    packets[2].spectralPixels[9] = 49;
    EXPECT_EQ(FailureOf(calibrate), Failure(14028, failed + "dark value underflow \r\n"));
}

TEST_F(SpmTest, TheWhiteReferenceNeedsEnoughLightButNoOverflow) {
    const std::string failed = "SPM white reference spectrum calculation failed \r\nwhite calib: ";
    EXPECT_EQ(White(Flat(15000)), kSucceeds);
    EXPECT_EQ(White(Flat(14999)), Failure(17000, failed + "not enough light \r\n"));
    // The light limit counts from the dark level, the overflow limit is a raw value: 65300 passes,
    // 65301 does not.
    EXPECT_EQ(White(Flat(65300 - kDark)), kSucceeds);
    EXPECT_EQ(White(Flat(65301 - kDark)), Failure(17000, failed + "overflow \r\n"));

    spm.calib.linCorrQ = 1e-6f;
    spm.calib.linCorrC = 1e-11f;
    White(Lit([](int p) { return p == 3 ? 0 : 20000; }));
    // At 20000 counts the correction is 1 + 1e-6 x 20000 + 1e-11 x 20000² = 1.024. A pixel without
    // light gets the factor 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(spm.whiteFactorSingle[4], 1 / (20000 * 1.024f));
    EXPECT_EQ(spm.whiteFactorSingle[3], 0);
}

TEST_F(SpmTest, DerivesWavelengthAndStrayLightShareOfEachPixel) {
    for (int p = 0; p < kSpmPixelCount; ++p) {
        EXPECT_NEAR(spm.pixelWavelength[p], p < 5 ? 0 : 380 + (115 - p) * 10.0 / 3, 1e-3) << p;
    }
    // Pixel 82 is at 490 nm, 20 nm into a 45 nm ramp from 0 to the full share of 0.8, which pixel
    // 90 at 463 nm has reached.
    const std::pair<int, float> shares[]{{4, 0}, {75, 0}, {82, 0.8f * 20 / 45}, {90, 0.8f}};
    for (const auto& [pixel, share] : shares) {
        EXPECT_NEAR(spm.strayLightComp[pixel], share, 1e-5) << pixel;
    }
}

TEST_F(SpmTest, RefusesCentroidsThatGiveNoWavelengthTable) {
    const TSpmCalib sound = spm.calib;
    // In turn: band 0 without weight; band 0 centred at -9 x 111 + 10 x 115 = 151, beyond the
    // pixels; band 35 at -1.5 x 123 + 2.5 x 127 = 133, on the wrong side of band 0; and band 35 on
    // band 25's pixel 40.
    const std::function<void(TSpmCalib&)> damages[]{
        [](TSpmCalib& c) { c.calMat[4] = 0; },
        [](TSpmCalib& c) { c.calMat[0] = -9, c.calMat[4] = 10; },
        [](TSpmCalib& c) { c.firstPix[35] = 123, c.calMat[350] = -1.5f, c.calMat[354] = 2.5f; },
        [](TSpmCalib& c) { c.firstPix[35] = c.firstPix[25]; }};
    for (const auto& damage : damages) {
        // The assignment restores the intact values first, so the damages do not add up.
        damage(spm.calib = sound);
        EXPECT_EQ(FailureOf([&] { spm.CalcStrayLightCompValues(); }),
                  Failure(14028, "inconsistent pixel WL \r\n"));
    }
}

TEST_F(SpmTest, StrayLightLevelAndWeightFollowTheirCurves) {
    SpmPixels pixels;
    // Below 5 counts the level is 0, from 5 to 8 it rises to 1, as 6.5 gives 1.5 / 3, and above 8
    // the counts are taken as they are. Pixel 117 must have no influence.
    for (const auto& [counts, level] :
         {std::pair{4.9f, 0.0f}, {6.5f, 0.5f}, {8, 1}, {8.5f, 8.5f}}) {
        pixels.fill(counts);
        pixels[117] = 1000;  // 373 nm
        EXPECT_FLOAT_EQ(spm.CalcStrayLightLevel(pixels), level);
    }
    // The weight falls from 1 to 0 as violet goes from 5 % to 25 % of the peak; 15 % lies halfway.
    for (const auto& [violet, weight] : {std::pair{5.0f, 1.0f}, {15, 0.5f}, {25, 0}}) {
        pixels.fill(violet);
        pixels[79] = 100;
        spm.CalcStrayLightWeight(pixels);
        EXPECT_NEAR(spm.strayLightWeight, weight, 1e-6);
    }
    // Without light there is no peak to divide by, and the weight is 0.
    spm.CalcStrayLightWeight({});
    EXPECT_EQ(spm.strayLightWeight, 0);
}

TEST_F(SpmTest, SubtractsStrayLightFromWhiteAndSampleAlike) {
    const auto light = [](double red, double blue, double stray) {
        return Lit([=](int p) { return p < 90 ? red : p < 118 ? blue : stray; });
    };
    // Blue loses 0.8 of the stray level: (660 - 160) / (1080 - 80) = 0.5, against 660 / 1080
    // uncorrected. Band 30 lies in the red, where the share is 0.
    for (const auto& [corrected, reflectance] : {std::pair{1, 0.5f}, {0, 660.0f / 1080}}) {
        spm.scanParam.strayLightCorr = corrected;
        White(light(30000, 1080, 100));
        Normalize(light(15000, 660, 200), SCAN_STATIC);
        EXPECT_FLOAT_EQ(points[0].spectrum[2], reflectance);
        EXPECT_FLOAT_EQ(points[0].spectrum[30], 0.5f);
    }
    spm.scanParam.strayLightCorr = 1;
    // 100 - 160 would be negative and is cut off at 0.
    Normalize(light(15000, 100, 200), SCAN_STATIC);
    EXPECT_EQ(points[0].spectrum[2], 0);
}

TEST_F(SpmTest, GivesColourValuesRelativeToD50) {
    White(Flat(20000));
    // 100 of 20000 counts is a reflectance of 0.005, on the linear part of the curve: 903.3 x
    // 0.005 = 4.5165. Full white stands last because the XYZ check below uses its result.
    const std::pair<double, float> lightness[]{
        {0, 0}, {100, 4.5165f}, {3600, 49.496f}, {20000, 100}};
    for (const auto& [counts, l] : lightness) {
        Normalize(Flat(counts), SCAN_STATIC);
        EXPECT_THAT(points[0].Lab, Pointwise(FloatNear(1e-3f), {l, 0.0f, 0.0f}));
    }
    EXPECT_THAT(points[0].XYZ, Pointwise(FloatNear(2e-4f), {96.4219f, 100.0f, 82.5215f}));

    Normalize(Lit([](int p) { return p == 115 - 3 * 17 ? 20000 : 0; }), SCAN_STATIC);  // 550 nm
    EXPECT_THAT(points[0].Lab, Pointwise(FloatNear(0.01f), {37.21f, -53.33f, 62.55f}));

    // The result is scaled by the white tile's own reflectance, unless rawSpectrum asks for the
    // plain ratio to the white.
    spm.calib.whiteRef.fill(0.9f);
    Normalize(Flat(20000), SCAN_STATIC);
    EXPECT_THAT(points[0].spectrum, Each(FloatNear(0.9f, 1e-6f)));
    spm.scanParam.rawSpectrum = 1;
    Normalize(Flat(20000), SCAN_STATIC);
    EXPECT_THAT(points[0].spectrum, Each(FloatNear(1, 1e-6f)));
}

TEST_F(SpmTest, InterpolatesTheWhiteBetweenTheCalibrationsOfAPair) {
    White(Flat(40000), SCAN_FWD);
    White(Flat(20000), SCAN_REV);
    Normalize(Flat(20000), SCAN_FWD_REV);
    const float fractions[]{0, 0.2f, 0.5f, 0.7f};
    for (int i = 0; i < 4; ++i) {
        // The reciprocal of the white is interpolated: halfway gives 0.75, while a white averaged
        // to 30000 counts would give 0.67.
        EXPECT_THAT(points[i].spectrum, Each(FloatNear(0.5f + 0.5f * fractions[i], 1e-6f)));
    }

    // With no time between the calibrations the first one applies, so nothing is divided by zero.
    stamps.calibTime2 = stamps.calibTime1;
    Normalize(Flat(20000), SCAN_FWD_REV);
    EXPECT_FLOAT_EQ(points[3].spectrum[0], 0.5f);
    EXPECT_EQ(Normalize(Flat(0), SCAN_REV), NotNormalized("unexpected mode NormalizeAllSpectr"));
}

TEST_F(SpmTest, MeasuresTheUvLedByAPeakInsideItsWindow) {
    EXPECT_EQ(UvPower(Bell(20.4, 2000), SCAN_FWD), kSucceeds);
    EXPECT_EQ(UvPower(Bell(7, 3000), SCAN_REV), kSucceeds);
    for (const auto& packets : {Bell(6, 2000), Bell(50, 2000), Bell(110, 2000)}) {
        EXPECT_EQ(UvPower(packets), Failure(14028, "UV calib failed \r\n"));
    }
    EXPECT_EQ(UvPower(Bell(20, 98)), Failure(14028, "no UV LED power detected \r\n"));
    // Power is counts per second: 2000 in 10 ms are 200000. The peak at 20.4 is interpolated,
    // since pixel 20 alone would give about 198000, outside the tolerance. The refused static
    // calls left both values alone.
    EXPECT_THAT(spm.uvPwrCalib, Pointwise(FloatNear(400), {200000.0f, 300000.0f}));

    spm.calib.optionCode = 0x11;
    EXPECT_EQ(UvPower(Bell(132, 2000)), kSucceeds);
    EXPECT_THAT(spm.uvPwrCalib, Each(FloatNear(200000, 400)));
    EXPECT_EQ(spm.uvPeakPixel, 132);
}

TEST_F(SpmTest, AddsTheEmissionAtTheCalibratedUvPower) {
    const Failure drift = NotNormalized("too much UV-LED drift \r\n");
    EXPECT_EQ(Normalize(Flat(100), SCAN_STATIC_UV), drift);

    // 100 counts in 10 ms at a sensitivity of 5000 are 2; at 730 nm the conversion divides by 100.
    const float emission = 2 * 2 * 3.1415927f * 259.1694f / 100 / 50000;
    // A static measurement uses the mean power of 400000, and the reference of 200000 over it
    // gives the 0.5. The pair with the same two powers counts as drifted.
    spm.uvPwrCalib = {100000, 700000};
    EXPECT_EQ(Normalize(Flat(100), SCAN_STATIC_UV), kSucceeds);
    EXPECT_FLOAT_EQ(points[0].uvSpectrum[35], emission * 0.5f);
    EXPECT_EQ(Normalize(Flat(100), SCAN_FWD_REV_UV), drift);

    spm.uvPwrCalib = {100000, 300000};
    points[2].spectrum.fill(0.5f);
    EXPECT_EQ(Normalize(Flat(100), SCAN_FWD_REV_UV), kSucceeds);
    // Point 0 lies at the first calibration, so 200000 / 100000 doubles the emission. Point 2 lies
    // halfway at 200000, so the factor is 1, and its plain spectrum of 0.5 is added.
    EXPECT_FLOAT_EQ(points[0].uvSpectrum[35], emission * 2);
    EXPECT_FLOAT_EQ(points[2].uvSpectrum[35], 0.5f + emission);

    spm.calib.uvCorrection[3] = -INFINITY;
    EXPECT_EQ(Normalize(Flat(100), SCAN_STATIC_UV), NotNormalized("spectrum is not finite \r\n"));
}

TEST_F(SpmTest, TheSecondUvFormNeedsAUsableWavelength) {
    spm.calib.optionCode = 0x11;
    spm.calib.whiteRef[0] = 0.6f;
    spm.calib.uvLedWavelength = 385;
    spm.CalcUvLedWhiteRef();
    UvPower(Bell(114, 2000));

    // Half the tile's 0.8 at 385 nm, and 0.85 at 430 nm: 0.01 per nm.
    points[0].spectrum.fill(0.85f);
    EXPECT_EQ(Normalize(Bell(114, 1000), SCAN_STATIC_UV), kSucceeds);
    for (int band = 0; band < 8; ++band) {
        // From 0.4 at 385 nm the line runs back to 0.35 at 380 nm and up to 0.85 at 430 nm; from
        // there on the measured spectrum stands.
        EXPECT_NEAR(points[0].uvSpectrum[band], std::min(0.35 + 0.1 * band, 0.85), 1e-3) << band;
    }

    // At 430 nm the line would have no length. NaN fails every comparison, so the check has to
    // refuse it as well.
    for (const float wavelength : {0.0f, 430.0f, 730.0f, 1e30f, NAN}) {
        spm.calib.uvLedWavelength = wavelength;
        spm.CalcUvLedWhiteRef();
        EXPECT_EQ(Normalize(Flat(0), SCAN_STATIC_UV),
                  NotNormalized("UV-LED wavelength out of limit \r\n"));
    }
}

}  // namespace
