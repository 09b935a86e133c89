#pragma once

#include <array>

#include "DeviceDriver/LYRA/LowLevel/Packet.h"
#include "DeviceDriver/LYRA/LowLevel/ScanParam.h"
#include "DeviceDriver/LYRA/LowLevel/ScanRecords.h"
#include "DeviceDriver/LYRA/LowLevel/SpmCalib.h"

/// No light reaches this pixel: it shows the level that the others rise from.
constexpr int kSpmBasePixel = 2;

/// The spectral head: keeps its references and turns raw pixels into spectra and colour values.
/// A higher pixel sees a shorter wavelength.
///
/// The references are means over n >= 3 packets, of which the first two are left out. Their slot is
/// SCAN_FWD before a line pair, SCAN_REV after it, and SCAN_STATIC for a single position.
class CSpm {
public:
    CSpm();

    void SetScanParameter(const TScanParam& param);
    /// Derives the wavelength and the stray-light share of each pixel from a range-checked calib.
    void CalcStrayLightCompValues();

    /// Must precede the other references, which subtract it.
    const SpmPixels& CalculateDarkReference(int n, const TPacket* packets);
    /// Returns the white tile's dark-subtracted, linearised pixels.
    const SpmPixels& CalculateWhiteReference(int n, const TPacket* packets, TScanMode slot);
    /// Interpolates the white tile's reflectance at the UV LED's wavelength.
    void CalcUvLedWhiteRef();
    /// Measures the UV LED's power by the height of its peak on the white tile.
    void CalculateUvLedRefPwr(int n, const TPacket* packets, TScanMode slot);

    /// The stray light in linearised pixels, judged by those below 370 nm, where no light belongs.
    float CalcStrayLightLevel(const SpmPixels& pixels) const;
    /// Sets strayLightWeight: the bluer the illumination, the less stray light is subtracted.
    void CalcStrayLightWeight(const SpmPixels& white);

    /// Normalises both lines of a pair, or the samples of a single position. The UV modes write
    /// only uvSpectrum, and need the normal scan of the same positions in the same points.
    void NormalizeAllSpectr(const TPacket* packets, TNormalizedScanPoint* points,
                            const TTimeStamps& stamps, TScanMode mode);

    TSpmCalib calib;
    std::array<float, 2> uvPwrCalib{};  ///< In counts per second, before and after a line pair.
    SpmPixels whiteLinear{};
    SpmPixels darkRef{};
    SpmPixels uvPixelScale{};
    SpmPixels whiteFactorSingle{};
    SpmPixels whiteFactorCal1{};
    SpmPixels whiteFactorCal2{};
    TScanParam scanParam;
    TTimeStamps timeStamps;
    TScanMode scanMode = SCAN_FWD;
    SpmPixels pixelWavelength{};  ///< In nm; 0 for pixels 0 to 4.
    SpmPixels strayLightComp{};
    float strayLightWeight = 0;
    int uvPeakPixel = 0;
    float uvPeakInverse = 0;
    float whiteRefAtUvLed = 0;  ///< 0 when the UV LED's wavelength is unknown or unusable.

private:
    static constexpr int kSettlingPackets = 2;

    static constexpr float BandWavelength(int band) { return static_cast<float>(380 + 10 * band); }

    float Linearize(float counts) const {
        return counts * (counts * (counts * calib.linCorrC + calib.linCorrQ) + 1.0f);
    }

    static SpmPixels MeanPixels(int n, const TPacket* packets, const SpmPixels& offset = {});
    SpmPixels& WhiteFactors(TScanMode slot);
    void CalcPixelWavelengths();
    void SubtractStrayLight(SpmPixels& pixels) const;
    float ExposureSeconds() const { return scanParam.samplePeriod * 0.001f; }
    float GetCalibTimeFraction(int sample) const;
    SpmBands ApplyMatrix(const SpmPixels& pixels, const CalFirstPixels& firstPixels,
                         const CalMatrix& matrix) const;
    static void RequireFinite(const SpmBands& spectrum);

    SpmPixels LinearizePixels(const RawSpmPixels& raw) const;
    void ApplyWhiteFactors(int sample, const RawSpmPixels& raw, TNormalizedScanPoint& point) const;
    void CalcSpectrum(int sample, const RawSpmPixels& raw, TNormalizedScanPoint& point) const;
    static void CalcLab(TNormalizedScanPoint& point);

    void CalcUVSpectr(int sample, const RawSpmPixels& raw, const SpmBands& spectrum,
                      SpmBands& uvSpectrum) const;
    SpmPixels LinearizeUvPixels(const RawSpmPixels& raw) const;
    float UvLedDrift(int sample) const;
    SpmBands ConvertEmission(SpmBands emission) const;
    SpmBands ExtrapolateShortWavelengths(SpmBands spectrum, const SpmPixels& uvPixels,
                                         float drift) const;
    SpmBands AddUvEmission(SpmBands spectrum, const SpmBands& emission, float scale) const;
    SpmBands AddUvEmissionWithTemplate(const SpmBands& spectrum, SpmBands emission) const;
};
