/*
 * Turns raw sample packets into reflectance spectra, XYZ and Lab. NormalizeAllSpectr keeps the
 * mode and time stamps in members, then sends each sample either to CalcUVSpectr or through
 * CalcSpectrum and CalcLab. On the normal path, pixels are dark-subtracted, linearised, freed of
 * stray light and scaled by the white factors before the calibration matrix condenses them into
 * bands. The dark and white references and the stray-light values must therefore be in place
 * beforehand.
 */
#include <algorithm>
#include <cmath>

#include "DeviceDriver/LYRA/LowLevel/Spm.h"
#include "Utilities/Exceptions/LYRAException.h"

namespace {

using Tristimulus = std::array<float, 3>;

// Illuminant D50 and the CIE 1931 2 degree observer, 380 to 730 nm.
constexpr std::array<Tristimulus, kSpmBandCount> kXyzWeights{{
    {0.003869f, 0.000113f, 0.018184f},  {0.012035f, 0.000344f, 0.056809f},
    {0.060118f, 0.001658f, 0.284699f},  {0.233776f, 0.006240f, 1.112907f},
    {0.774988f, 0.022831f, 3.723186f},  {1.610439f, 0.066018f, 7.861627f},
    {2.452923f, 0.162404f, 12.309336f}, {2.777278f, 0.313342f, 14.647098f},
    {2.499754f, 0.514248f, 14.345960f}, {1.717143f, 0.798207f, 11.298974f},
    {0.860932f, 1.239523f, 7.308723f},  {0.282886f, 1.839017f, 4.127740f},
    {0.039919f, 2.948326f, 2.466129f},  {0.088262f, 4.632057f, 1.446683f},
    {0.593346f, 6.586766f, 0.736432f},  {1.590192f, 8.308413f, 0.400902f},
    {2.799314f, 9.196585f, 0.196442f},  {4.206555f, 9.650259f, 0.084730f},
    {5.656767f, 9.471321f, 0.036792f},  {7.132177f, 8.901498f, 0.019665f},
    {8.539847f, 8.111746f, 0.014929f},  {9.255187f, 6.828589f, 0.010412f},
    {9.835299f, 5.837684f, 0.007344f},  {9.468602f, 4.753335f, 0.003547f},
    {8.009249f, 3.573208f, 0.001590f},  {5.926326f, 2.443352f, 0.000503f},
    {4.171498f, 1.629416f, 0.000164f},  {2.609109f, 0.984244f, 0.000021f},
    {1.540585f, 0.569680f, -0.000004f}, {0.854941f, 0.312901f, 0.000000f},
    {0.433828f, 0.157661f, 0.000000f},  {0.193818f, 0.070076f, 0.000000f},
    {0.096947f, 0.035003f, 0.000000f},  {0.050130f, 0.018102f, 0.000000f},
    {0.022041f, 0.007959f, 0.000000f},  {0.021806f, 0.007875f, 0.000000f},
}};

// These are the column sums of kXyzWeights, so a spectrum of 1 in every band gives ratios of 1 and
// Lab 100, 0, 0. Change the two together.
constexpr Tristimulus kWhitePoint{96.42189f, 100.0f, 82.52152f};

Tristimulus ToXyz(const SpmBands& spectrum) {
    Tristimulus xyz{};
    for (int band = 0; band < kSpmBandCount; ++band) {
        for (std::size_t c = 0; c < xyz.size(); ++c) {
            xyz[c] += spectrum[band] * kXyzWeights[band][c];
        }
    }
    return xyz;
}

float LabCurve(float ratio) {
    constexpr double kExponent = 1.0f / 3.0f;
    // The cube root and the line meet at about 0.2069. Zero and negative ratios take the line, as
    // pow would return NaN for a negative base.
    if (ratio > 0.008856f) return static_cast<float>(std::pow(double{ratio}, kExponent));
    return 7.787f * ratio + 0.13793103f;
}

}  // namespace

void CSpm::NormalizeAllSpectr(const TPacket* packets, TNormalizedScanPoint* points,
                              const TTimeStamps& stamps, TScanMode mode) try {
    // Stored before the loop because the choice and interpolation of the white factors read the
    // mode and the stamps from the members.
    scanMode = mode;
    timeStamps = stamps;
    const bool uv = mode == SCAN_FWD_REV_UV || mode == SCAN_STATIC_UV;
    if (!uv && mode != SCAN_FWD_REV && mode != SCAN_STATIC) {
        throw LYRAException(kNoCode, "unexpected mode NormalizeAllSpectr", VELA_HERE);
    }

    const int count = SamplesOf(mode, stamps).end;
    for (int i = 0; i < count; ++i) {
        if (uv) {
            // Reads the spectrum that the normal scan left in the same point, so that scan has to
            // be normalised first.
            CalcUVSpectr(i, packets[i].spectralPixels, points[i].spectrum, points[i].uvSpectrum);
        } else {
            CalcSpectrum(i, packets[i].spectralPixels, points[i]);
            CalcLab(points[i]);
        }
    }
}
LYRA_WRAP(kCalibrationFailed, "SPM normalization failed \r\n")

// 0 at the calibration before the line pair, 1 at the one after it.
float CSpm::GetCalibTimeFraction(int sample) const {
    const TTimeStamps& t = timeStamps;
    const float span = t.calibTime2 - t.calibTime1;
    // Without a line pair, or with both calibrations at the same time, the fraction is 0, which
    // also avoids dividing by a zero span.
    if ((scanMode != SCAN_FWD_REV && scanMode != SCAN_FWD_REV_UV) || span == 0) return 0;

    const auto fraction = [&](float start, float end, int samples, int index) {
        // With calibrations at 0 and 10 and four forward samples from 2 to 6, sample 1 gets 0.2 +
        // 4 / 4 / 10 * 1 = 0.3. The reverse line counts its samples from 0 again.
        return (start - t.calibTime1) / span +
               (end - start) / static_cast<float>(samples) / span * static_cast<float>(index);
    };
    return sample < t.samplesFwd
               ? fraction(t.fwdStartTime, t.fwdEndTime, t.samplesFwd, sample)
               : fraction(t.revStartTime, t.revEndTime, t.samplesRev, sample - t.samplesFwd);
}

SpmPixels CSpm::LinearizePixels(const RawSpmPixels& raw) const {
    SpmPixels linear;
    for (int p = 0; p < kSpmPixelCount; ++p) {
        linear[p] = Linearize(raw[p] - darkRef[p]);
    }
    return linear;
}

void CSpm::ApplyWhiteFactors(int sample, const RawSpmPixels& raw,
                             TNormalizedScanPoint& point) const {
    point.pixLinear = LinearizePixels(raw);
    point.pixCorrected = point.pixLinear;
    // Has to come before the scaling: the stray-light limits are in counts, and the white factors
    // were themselves made from corrected pixels.
    SubtractStrayLight(point.pixCorrected);

    if (scanMode == SCAN_STATIC) {
        point.pixWhiteFactor = whiteFactorSingle;
    } else {
        // The LED drifts while a line pair is scanned.
        const float t = GetCalibTimeFraction(sample);
        for (int p = 0; p < kSpmPixelCount; ++p) {
            // Factors of 2.0e-5 before and 2.2e-5 after give 2.06e-5 at t = 0.3.
            point.pixWhiteFactor[p] =
                whiteFactorCal1[p] + t * (whiteFactorCal2[p] - whiteFactorCal1[p]);
        }
    }
    for (int p = 0; p < kSpmPixelCount; ++p) {
        point.pixCorrected[p] *= point.pixWhiteFactor[p];
    }
}

SpmBands CSpm::ApplyMatrix(const SpmPixels& pixels, const CalFirstPixels& firstPixels,
                           const CalMatrix& matrix) const {
    const int n = calib.nbr10nmCalCoeff;
    SpmBands bands;
    for (int band = 0; band < kSpmBandCount; ++band) {
        float sum = 0;
        for (int k = 0; k < n; ++k) {
            // Rows are n weights long, not kMaxCalCoeffs: with n = 12, weight 3 of band 2 is at
            // index 27. The calibration must keep firstPixels[band] + k within the pixel array.
            sum += pixels[firstPixels[band] + k] * matrix[band * n + k];
        }
        bands[band] = sum;
    }
    return bands;
}

// The calibration's range check limits the sums of the weights, not the weights themselves.
void CSpm::RequireFinite(const SpmBands& spectrum) {
    if (!std::all_of(spectrum.begin(), spectrum.end(), [](float v) { return std::isfinite(v); })) {
        throw LYRAException(kCalibrationFailed, "spectrum is not finite \r\n", VELA_HERE);
    }
}

void CSpm::CalcSpectrum(int sample, const RawSpmPixels& raw, TNormalizedScanPoint& point) const {
    ApplyWhiteFactors(sample, raw, point);
    point.spectrum = ApplyMatrix(point.pixCorrected, calib.firstPix, calib.calMat);
    // The white factors make the bands relative to the tile. Multiplying by its reflectance refers
    // them to an ideal white: 0.5 on a tile of 0.9 becomes 0.45. A raw spectrum skips this, and so
    // does its XYZ.
    if (scanParam.rawSpectrum == 0) {
        for (int band = 0; band < kSpmBandCount; ++band) {
            point.spectrum[band] *= calib.whiteRef[band];
        }
    }
    // Checked before the summation, where a single NaN band would spoil all three XYZ values.
    RequireFinite(point.spectrum);
    point.XYZ = ToXyz(point.spectrum);
}

void CSpm::CalcLab(TNormalizedScanPoint& point) {
    const float fx = LabCurve(point.XYZ[0] / kWhitePoint[0]);
    const float fy = LabCurve(point.XYZ[1] / kWhitePoint[1]);
    const float fz = LabCurve(point.XYZ[2] / kWhitePoint[2]);
    // The 16 cancels the offset of LabCurve, since 116 * 0.13793103 = 16, so black gets L = 0.
    point.Lab = {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}
