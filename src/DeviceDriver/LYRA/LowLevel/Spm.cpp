/*
 * Calibrates the spectral head: gives pixels a wavelength and a stray-light share, and turns
 * packets into dark and white references. CalcStrayLightCompValues has to run first, because the
 * stray-light level and weight choose their pixels by pixelWavelength. The dark reference comes
 * next, then the white one, which subtracts it, sets strayLightWeight and stores reciprocal counts
 * as white factors. The results stay in members, where the normalisation of samples picks them up.
 */
#include "DeviceDriver/LYRA/LowLevel/Spm.h"

#include <algorithm>
#include <cmath>

#include "Utilities/Exceptions/LYRAException.h"

namespace {

// The reciprocal of 50,000 counts, so a pixel at that level scales to 1 until a static white
// reference is stored.
constexpr float kNominalPixelScale = 2e-5f;

constexpr int kMinDarkCounts = 50;
constexpr int kMaxDarkCounts = 20000;
constexpr float kMinWhiteSignalCounts = 15000;
constexpr float kMaxWhiteCounts = 65300;
constexpr float kMinPixelSignalCounts = 0.1f;

constexpr int kFirstWavelengthPixel = 5;
constexpr int kFirstBluePixel = 68;
constexpr int kLastPixel = kSpmPixelCount - 1;
// The centroids of the rows below 450 nm do not enter the wavelength table.
constexpr int kFirstTableBand = 7;
constexpr int kLastBand = kSpmBandCount - 1;

/// The mean over the pixels of the blue half whose wavelength qualifies; 0 for fewer than two.
template <typename Predicate>
float MeanOfBluePixels(const SpmPixels& values, const SpmPixels& wavelengths, Predicate qualifies) {
    float sum = 0;
    int count = 0;
    for (int p = kLastPixel; p >= kFirstBluePixel; --p) {
        if (qualifies(wavelengths[p])) {
            sum += values[p];
            ++count;
        }
    }
    return count < 2 ? 0.0f : sum / static_cast<float>(count);
}

/// The pixel on which each row of the matrix is centred.
SpmBands RowCentroids(const TSpmCalib& calib) {
    const int n = calib.nbr10nmCalCoeff;
    SpmBands centroids{};
    for (int row = 0; row < kSpmBandCount; ++row) {
        float moment = 0;
        float sum = 0;
        for (int k = 0; k < n; ++k) {
            const float weight = calib.calMat[row * n + k];
            moment += static_cast<float>(calib.firstPix[row] + k) * weight;
            sum += weight;
        }
        // Weights 1 and 3 on pixels 10 and 11 give (10 + 33) / 4 = 10.75. A row whose weights sum
        // to 0 gives NaN or infinity, which AreConsistent turns down.
        centroids[row] = moment / sum;
    }
    return centroids;
}

bool AreConsistent(const SpmBands& centroids) {
    const auto onSensor = [](float pixel) { return pixel >= 0 && pixel <= kLastPixel; };
    // The extrapolations start from the pixel behind the last row's, and divide by ten-row spans.
    return std::all_of(centroids.begin(), centroids.end(), onSensor) &&
           centroids[kLastBand] < kLastPixel && centroids[kLastBand] != centroids[kLastBand - 10] &&
           centroids[kFirstTableBand] != centroids[kFirstTableBand + 10];
}

// The fall from 465 nm reaches 0 at 510 nm, as 45 nm times the slope is 0.8; 487.5 nm gets 0.4.
float StrayLightShare(float wavelengthNm) {
    if (wavelengthNm < 465.0f) return 0.8f;
    return wavelengthNm <= 510.0f ? 0.8f - 0.017777778f * (wavelengthNm - 465.0f) : 0.0f;
}

}  // namespace

CSpm::CSpm() {
    calib.nbr10nmCalCoeff = kMaxCalCoeffs;
    uvPixelScale.fill(kNominalPixelScale);
    whiteFactorSingle.fill(kNominalPixelScale);
}

void CSpm::SetScanParameter(const TScanParam& param) {
    scanParam = param;
}

void CSpm::CalcStrayLightCompValues() {
    CalcPixelWavelengths();
    strayLightComp.fill(0);
    // Pixels 0 to 4 have wavelength 0, for which StrayLightShare would return 0.8, so the loop
    // leaves them out and they stay at 0.
    for (int p = kFirstWavelengthPixel; p < kSpmPixelCount; ++p) {
        strayLightComp[p] = StrayLightShare(pixelWavelength[p]);
    }
}

void CSpm::CalcPixelWavelengths() {
    const SpmBands centroids = RowCentroids(calib);
    if (!AreConsistent(centroids)) {
        throw LYRAException(kCalibrationFailed, "inconsistent pixel WL \r\n", VELA_HERE);
    }
    const auto pixelOf = [&](int band) { return static_cast<int>(centroids[band]); };

    pixelWavelength.fill(0);
    for (int band = kFirstTableBand; band < kLastBand; ++band) {
        const float from = centroids[band];
        const float to = centroids[band + 1];
        // The slope is negative. With band 7 (450 nm) centred on 60.5 and band 8 on 57.5 it is
        // -10/3 nm, and pixel 58 gets 450 + 8.3 = 458.3 nm. Where the centroids do not fall, the
        // loop below finds no pixels, and the 0 only avoids a division by zero.
        const float nmPerPixel = from > to ? 10.0f / (to - from) : 0.0f;
        for (int p = pixelOf(band + 1) + 1; p <= pixelOf(band); ++p) {
            pixelWavelength[p] = BandWavelength(band) + nmPerPixel * (static_cast<float>(p) - from);
        }
    }

    // Both ends go on with the mean slope of the 100 nm next to them.
    const auto extrapolate = [&](int first, int last, int anchor, int slopeBand) {
        const float nmPerPixel = 100.0f / (centroids[slopeBand + 10] - centroids[slopeBand]);
        for (int p = first; p <= last; ++p) {
            pixelWavelength[p] =
                pixelWavelength[anchor] + nmPerPixel * static_cast<float>(p - anchor);
        }
    };
    const int red = pixelOf(kLastBand);
    const int blue = pixelOf(kFirstTableBand);
    // Both anchors, red + 1 and blue, take their wavelength from the table loop above, so that
    // loop has to run first.
    extrapolate(kFirstWavelengthPixel, red, red + 1, kLastBand - 10);
    extrapolate(blue + 1, kLastPixel, blue, kFirstTableBand);
}

// Fewer than two pixels below 370 nm make the mean 0, and a mean under 5 counts is taken as no
// stray light.
float CSpm::CalcStrayLightLevel(const SpmPixels& pixels) const {
    const float counts =
        MeanOfBluePixels(pixels, pixelWavelength, [](float nm) { return nm < 370; });
    if (counts < 5.0f) return 0;
    return counts <= 8.0f ? (counts - 5.0f) / 3.0f : counts;
}

void CSpm::CalcStrayLightWeight(const SpmPixels& white) {
    const float peak = std::max(0.0f, *std::max_element(&white[40], &white[80]));
    const float violet =
        MeanOfBluePixels(white, pixelWavelength, [](float nm) { return nm >= 420 && nm <= 430; });
    // The peak comes from pixels 40 to 79, as the end is exclusive. A ratio of 0.15 gives the
    // weight 1 - 0.05 / 0.1 = 0.5.
    const float ratio = violet / peak;
    if (ratio < 0.1f) {
        strayLightWeight = 1;
    } else if (ratio <= 0.2f) {
        strayLightWeight = 1.0f - (ratio - 0.1f) / 0.1f;
    } else {
        strayLightWeight = 0;  // Also without any light, when the ratio is not a number.
    }
}

void CSpm::SubtractStrayLight(SpmPixels& pixels) const {
    if (scanParam.strayLightCorr != 1) return;

    const float level = CalcStrayLightLevel(pixels);
    for (int p = 0; p < kSpmPixelCount; ++p) {
        pixels[p] -= level * strayLightComp[p] * strayLightWeight;
    }
    // Negative values are cut off only after a real subtraction. Otherwise they stay, since
    // clipping noise around zero would raise its mean.
    if (level * strayLightWeight > 0.01f) {
        for (float& value : pixels) {
            value = std::max(value, 0.0f);
        }
    }
}

// The mean of (raw - offset) for each pixel.
SpmPixels CSpm::MeanPixels(int n, const TPacket* packets, const SpmPixels& offset) {
    SpmPixels mean{};
    for (int p = 0; p < kSpmPixelCount; ++p) {
        for (int i = kSettlingPackets; i < n; ++i) {
            mean[p] += packets[i].spectralPixels[p] - offset[p];
        }
        // Divides by the packets summed: n = 12 leaves 10. With n = 2 this would be 0 / 0.
        mean[p] /= static_cast<float>(n - kSettlingPackets);
    }
    return mean;
}

const SpmPixels& CSpm::CalculateDarkReference(int n, const TPacket* packets) try {
    // Tests single raw readings, not the mean, so one outlier is enough to fail. darkRef is
    // assigned only after this loop, so a failure here keeps the former reference.
    for (int p = 0; p < kSpmPixelCount; ++p) {
        for (int i = kSettlingPackets; i < n; ++i) {
            const int counts = packets[i].spectralPixels[p];
            if (counts < kMinDarkCounts) {
                throw LYRAException(kCalibrationFailed, "dark value underflow \r\n", VELA_HERE);
            }
            if (counts > kMaxDarkCounts) {
                throw LYRAException(kCalibrationFailed, "dark value overflow \r\n", VELA_HERE);
            }
        }
    }
    darkRef = MeanPixels(n, packets);
    return darkRef;
}
LYRA_WRAP(kCalibrationFailed, "SPM dark reference calcuation failed \r\n")

SpmPixels& CSpm::WhiteFactors(TScanMode slot) {
    if (slot == SCAN_FWD) return whiteFactorCal1;
    return slot == SCAN_REV ? whiteFactorCal2 : whiteFactorSingle;
}

const SpmPixels& CSpm::CalculateWhiteReference(int n, const TPacket* packets, TScanMode slot) try {
    const SpmPixels mean = MeanPixels(n, packets);
    for (int p = 0; p < kSpmPixelCount; ++p) {
        whiteLinear[p] = Linearize(mean[p] - darkRef[p]);
    }

    // Works on a copy, because whiteLinear is returned without stray-light correction. The weight
    // must be set before SubtractStrayLight, which multiplies by it.
    SpmPixels white = whiteLinear;
    CalcStrayLightWeight(white);
    SubtractStrayLight(white);
    // 40,000 counts give the factor 2.5e-5. A pixel with 0.1 counts or less gets 0, which blanks
    // it in the samples instead of magnifying its noise.
    std::transform(white.begin(), white.end(), WhiteFactors(slot).begin(), [](float counts) {
        return counts > kMinPixelSignalCounts ? 1.0f / counts : 0.0f;
    });

    // Keeps the dark level in, because the overflow limit applies to raw counts; the light test
    // takes off the dark level of the base pixel.
    const float maxWhite = *std::max_element(mean.begin(), mean.end());
    if (maxWhite - darkRef[kSpmBasePixel] < kMinWhiteSignalCounts) {
        throw LYRAException(kCalibrationFailed, "white calib: not enough light \r\n", VELA_HERE);
    }
    if (maxWhite > kMaxWhiteCounts) {
        throw LYRAException(kCalibrationFailed, "white calib: overflow \r\n", VELA_HERE);
    }
    return whiteLinear;
} catch (const std::exception& e) {
    throw LYRAException(
        kImplausibleSpectrum,
        std::string("SPM white reference spectrum calculation failed \r\n") + e.what(), VELA_HERE);
}
