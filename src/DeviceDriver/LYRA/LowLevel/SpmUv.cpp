/*
 * Turns a scan under the UV LED into fluorescence and adds it to a sample's spectrum.
 * CalculateUvLedRefPwr comes first: it finds the LED's peak in a calibration scan, fits its height
 * and stores the power, and for the second form also the peak's pixel and inverse. CalcUVSpectr
 * relies on these: it linearizes the pixels, reduces them to bands, corrects them for LED drift
 * and adds the result. The second form also needs CalcUvLedWhiteRef beforehand, because its short
 * bands are drawn from the reflectance at the LED.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "DeviceDriver/LYRA/LowLevel/Spm.h"
#include "Utilities/Exceptions/LYRAException.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kMinUvLedPowerCountsPerS = 10000;
constexpr float kMinUvPeakCounts = 5;
constexpr float kEmissionScale = 259.1694f;
constexpr float kEmissionScaleWithTemplate = 504.6f;

// The relative power of the light under which the emission is to appear, 380 to 730 nm.
constexpr SpmBands kUvConversion{
    7.476f,  8.98f,   10.654f, 12.496f, 14.505f, 16.674f, 18.996f, 21.462f, 24.062f,
    26.783f, 29.615f, 32.542f, 35.551f, 38.629f, 41.76f,  44.931f, 48.129f, 51.339f,
    54.548f, 57.745f, 60.917f, 64.054f, 67.145f, 70.181f, 73.154f, 76.056f, 78.879f,
    81.618f, 84.267f, 86.823f, 89.279f, 91.635f, 93.886f, 96.032f, 98.07f,  100.0f};

// The shape of an optical brightener's emission, from 420 to 550 nm and below that. The second
// form's LED outshines the emission below 420 nm, so it is scaled from the shape there.
constexpr std::array kEmissionTemplate{0.124022f, 0.138232f, 0.154309f, 0.121249f, 0.095324f,
                                       0.079383f, 0.058531f, 0.041963f, 0.029751f, 0.022193f,
                                       0.016392f, 0.011841f, 0.009439f, 0.006235f};
constexpr std::array kShortEmissionTemplate{0.0f, 0.0f, 0.022627f, 0.083247f};

constexpr int kBand430Nm = 5;

/// The pixels among which the UV LED's peak is looked for.
struct PeakWindow {
    int first;
    // Inclusive, so FindPeak adds one to get the end of its search.
    int last;
};
constexpr PeakWindow kFirstFormWindow{6, 50};
constexpr PeakWindow kSecondFormWindow{90, 133};

// Gives 0 when no pixel in the window is above zero. That lies below both windows, so the caller's
// limit check rejects it.
int FindPeak(const SpmPixels& pixels, PeakWindow window) {
    const float* peak = std::max_element(&pixels[window.first], &pixels[window.last] + 1);
    return *peak > 0 ? static_cast<int>(peak - pixels.data()) : 0;
}

/// Fits a bell curve to the pixels round a peak, because its top usually lies between two of them.
class PeakFit {
public:
    // The fit covers three to five pixels: with a peak of 1000, a pixel two away joins at 720 but
    // not at 690. The initializers call IsOnPeak, so pixels and peak must stay declared before
    // first and last.
    PeakFit(const SpmPixels& values, int peakPixel)
        : pixels(values),
          peak(peakPixel),
          first(IsOnPeak(peak - 2) ? peak - 2 : peak - 1),
          last(IsOnPeak(peak + 2) ? peak + 2 : peak + 1) {}

    // Searches one parameter at a time and repeats, because each new value moves the best choice
    // of the others. The scale runs from 1 to 1.029, so a peak pixel of 20000 gives a height
    // between 20000 and about 20580.
    float Height() {
        for (int pass = 0; pass < 10; ++pass) {
            Search(shift, -1.0f, 0.01f, 201);
            Search(width, 3.0f, 0.01f, 300);
            Search(scale, 1.0f, 0.001f, 30);
        }
        return pixels[peak] * scale;
    }

private:
    bool IsOnPeak(int p) const { return p < kSpmPixelCount && pixels[p] > 0.7f * pixels[peak]; }

    float SquaredError() const {
        float sum = 0;
        for (int p = first; p <= last; ++p) {
            const float z = (static_cast<float>(p) - (static_cast<float>(peak) + shift)) / width;
            // The bell falls to 1/e at one width from its centre. Two pixels off with a width of
            // 3.5, z is 0.571 and the bell 0.72.
            const auto bell = static_cast<float>(std::exp(double{-z * z}));
            const float error = pixels[peak] * scale * bell - pixels[p];
            sum += error * error;
        }
        return sum;
    }

    // The parameter refers to a member that SquaredError reads, so a candidate takes effect by
    // being written there.
    void Search(float& parameter, float from, float step, int candidates) {
        float best = parameter;
        float bestError = 1e30f;
        parameter = from;
        for (int i = 0; i < candidates; ++i, parameter += step) {
            const float error = SquaredError();
            if (error < bestError) {
                bestError = error;
                best = parameter;
            }
        }
        // The loop ends one step past its last candidate, so the best must be put back. If no
        // error was below 1e30, as with NaN pixels, the former value returns.
        parameter = best;
    }

    const SpmPixels& pixels;
    const int peak;
    const int first;
    const int last;
    float shift = 0;
    float width = 3.5f;
    float scale = 1;
};

// The white tile's table begins at 380 nm; its first interval also serves the 10 nm below.
bool HasWhiteRefAt(float wavelengthNm) {
    return wavelengthNm > 370.0f && wavelengthNm < 730.0f;
}

}  // namespace

void CSpm::CalcUvLedWhiteRef() {
    whiteRefAtUvLed = 0;
    const float wavelength = calib.uvLedWavelength;
    if (!HasWhiteRefAt(wavelength)) return;

    // The cast cuts towards zero: 394 nm gives band 1, and 375 nm gives band 0, whose line is then
    // extended downwards. The limit of 730 nm keeps band + 1 in the table.
    const auto band = static_cast<int>((wavelength - BandWavelength(0)) / 10.0f);
    const float slope = (calib.whiteRef[band + 1] - calib.whiteRef[band]) / 10.0f;
    whiteRefAtUvLed = calib.whiteRef[band] + slope * (wavelength - BandWavelength(band));
}

void CSpm::CalculateUvLedRefPwr(int n, const TPacket* packets, TScanMode slot) {
    const SpmPixels pixels = MeanPixels(n, packets, darkRef);
    const bool secondForm = (calib.optionCode & kOptionUvWavelength) != 0;
    const PeakWindow window = secondForm ? kSecondFormWindow : kFirstFormWindow;
    const int peak = FindPeak(pixels, window);
    // A maximum at the limit may be the flank of a peak outside. This test also keeps the
    // neighbours that PeakFit reads inside the array.
    if (peak <= window.first || peak >= window.last) {
        throw LYRAException(kCalibrationFailed, "UV calib failed \r\n", VELA_HERE);
    }
    if (secondForm) {
        uvPeakPixel = peak;
        // With 0, a peak too weak to divide by makes the reflectance at the LED 0 later on.
        uvPeakInverse = pixels[peak] > kMinUvPeakCounts ? 1.0f / pixels[peak] : 0.0f;
    }

    const float power = PeakFit(pixels, peak).Height() / ExposureSeconds();
    // Negated so that a NaN power fails too.
    if (!(power >= kMinUvLedPowerCountsPerS)) {
        throw LYRAException(kCalibrationFailed, "no UV LED power detected \r\n", VELA_HERE);
    }
    // A slot that is neither forward nor reverse fills both entries, and UvLedDrift then sees one
    // constant power.
    if (slot != SCAN_REV) uvPwrCalib[0] = power;
    if (slot != SCAN_FWD) uvPwrCalib[1] = power;
}

void CSpm::CalcUVSpectr(int sample, const RawSpmPixels& raw, const SpmBands& spectrum,
                        SpmBands& uvSpectrum) const {
    const SpmPixels pixels = LinearizeUvPixels(raw);
    const float drift = UvLedDrift(sample);
    SpmBands emission = ApplyMatrix(pixels, calib.firstPixEmission, calib.calMatEmission);
    for (float& value : emission) {
        value *= drift;
    }

    if (scanParam.rawSpectrum != 0) {
        uvSpectrum = emission;
    } else if (calib.optionCode & kOptionUvWavelength) {
        // The loop above corrected only the emission, so the pixels go in together with the drift.
        uvSpectrum = AddUvEmissionWithTemplate(ExtrapolateShortWavelengths(spectrum, pixels, drift),
                                               ConvertEmission(emission));
    } else {
        uvSpectrum = AddUvEmission(spectrum, ConvertEmission(emission), kEmissionScale);
    }
    RequireFinite(uvSpectrum);
}

SpmPixels CSpm::LinearizeUvPixels(const RawSpmPixels& raw) const {
    SpmPixels pixels = LinearizePixels(raw);
    for (int p = 0; p < kSpmPixelCount; ++p) {
        pixels[p] *= uvPixelScale[p];
    }
    return pixels;
}

// The factor that brings the UV LED's power at this sample back to that of the calibration.
float CSpm::UvLedDrift(int sample) const {
    const auto [before, after] = uvPwrCalib;
    const float power = scanMode == SCAN_FWD_REV_UV
                            ? before + GetCalibTimeFraction(sample) * (after - before)
                            : (before + after) * 0.5f;
    // With a reference of 100000, powers of 90000 and 110000 and a time fraction of 0.25, the
    // power is 95000 and the drift 1.053. A power of zero gives infinity or NaN, which the negated
    // test rejects.
    const float drift = calib.uvLedRefPwr / power;
    if (!(drift >= 0.5f && drift <= 2.0f)) {
        throw LYRAException(kCalibrationFailed, "too much UV-LED drift \r\n", VELA_HERE);
    }
    return drift;
}

// Takes exposure time, pixel scale and the head's sensitivity out of the emission.
SpmBands CSpm::ConvertEmission(SpmBands emission) const {
    for (int band = 0; band < kSpmBandCount; ++band) {
        emission[band] =
            emission[band] / ExposureSeconds() * 50000.0f / calib.spectralSensitivity[band];
    }
    return emission;
}

// Replaces the bands below 430 nm by a line to the reflectance that the UV LED itself shows.
SpmBands CSpm::ExtrapolateShortWavelengths(SpmBands spectrum, const SpmPixels& uvPixels,
                                           float drift) const {
    const float anchorNm = BandWavelength(kBand430Nm);
    // An LED at exactly 430 nm would make the slope divide by zero.
    if (!HasWhiteRefAt(calib.uvLedWavelength) || calib.uvLedWavelength == anchorNm) {
        throw LYRAException(kCalibrationFailed, "UV-LED wavelength out of limit \r\n", VELA_HERE);
    }
    // Scales the tile's reflectance by the LED peak's ratio to the calibration. Dividing by
    // uvPixelScale takes out what LinearizeUvPixels put in.
    const float atLed =
        whiteRefAtUvLed * uvPeakInverse * uvPixels[uvPeakPixel] / uvPixelScale[uvPeakPixel] * drift;
    const float slope = (spectrum[kBand430Nm] - atLed) / (anchorNm - calib.uvLedWavelength);
    for (int band = 0; band < kBand430Nm; ++band) {
        // With 0.80 at 430 nm and 0.50 at an LED of 400 nm, the slope is 0.01 per nm, which gives
        // 0.70 at 420 nm and 0.30 at 380 nm.
        spectrum[band] = spectrum[kBand430Nm] + slope * (BandWavelength(band) - anchorNm);
    }
    return spectrum;
}

SpmBands CSpm::AddUvEmission(SpmBands spectrum, const SpmBands& emission, float scale) const {
    for (int band = 0; band < kSpmBandCount; ++band) {
        // Dividing by the light's relative power makes equal emission weigh about 13 times more at
        // 380 nm (7.476) than at 730 nm (100).
        spectrum[band] += calib.uvCorrection[band] * emission[band] * kPi * scale /
                          kUvConversion[band] / calib.uvLedPwr;
    }
    return spectrum;
}

SpmBands CSpm::AddUvEmissionWithTemplate(const SpmBands& spectrum, SpmBands emission) const {
    const float* measured = &emission[kShortEmissionTemplate.size()];
    const float strength =
        std::accumulate(measured, measured + kEmissionTemplate.size(), 0.0f) /
        std::accumulate(kEmissionTemplate.begin(), kEmissionTemplate.end(), 0.0f);
    for (std::size_t band = 0; band < kShortEmissionTemplate.size(); ++band) {
        // The template sums to 0.908864, so a measured sum of 90.8864 gives a strength of 100 and
        // 8.3247 at 410 nm. Bands from 420 nm on stay as measured.
        emission[band] = strength * kShortEmissionTemplate[band];
    }
    return AddUvEmission(spectrum, emission, kEmissionScaleWithTemplate);
}
