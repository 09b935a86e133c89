/*
 * Calibrates the line sensor and scales its raw readings pixel by pixel. Calibration averages
 * samples into a dark reference and turns the white signal above it into a gain, so a new dark
 * reference has to be followed by a new white one. Normalizing subtracts the reference and
 * multiplies by the gain.
 */
#include "DeviceDriver/LYRA/LowLevel/Line.h"

#include <algorithm>

#include "Utilities/Exceptions/LYRAException.h"

namespace {

LineSensorPixels MeanPixels(int n, const TPacket* packets) {
    LineSensorPixels mean{};
    for (int pixel = 0; pixel < kLineSensorPixelCount; ++pixel) {
        for (int i = 0; i < n; ++i) {
            mean[pixel] += packets[i].lineSensorData[pixel];
        }
        // With n at 0 this would divide 0 by 0 and fill the reference with NaN.
        mean[pixel] /= static_cast<float>(n);
    }
    return mean;
}

}  // namespace

CLineSensor::CLineSensor() {
    gain.fill(1.0f / 255.0f);
}

void CLineSensor::CalculateDarkReference(int n, const TPacket* packets) {
    darkRef = MeanPixels(n, packets);
}

void CLineSensor::CalculateWhiteReference(int n, const TPacket* packets) {
    // The peak comes from the first sample alone, above the dark reference, while the signal below
    // uses the mean of all n.
    float brightest = 0;
    for (int pixel = 0; pixel < kLineSensorPixelCount; ++pixel) {
        brightest = std::max(brightest, packets[0].lineSensorData[pixel] - darkRef[pixel]);
    }

    const LineSensorPixels white = MeanPixels(n, packets);
    for (int pixel = 0; pixel < kLineSensorPixelCount; ++pixel) {
        // A weak pixel gets at most twice the gain of the brightest; a dead sensor keeps its gains.
        const float signal = std::max(white[pixel] - darkRef[pixel], 0.5f * brightest);
        if (signal > 0) gain[pixel] = 1.0f / signal;
    }
}

void CLineSensor::NormalizeAllSamples(const TPacket* packets, TNormalizedScanPoint* points,
                                      const TTimeStamps& stamps, TScanMode mode) const try {
    if (mode != SCAN_FWD && mode != SCAN_REV && mode != SCAN_FWD_REV && mode != SCAN_STATIC) {
        throw LYRAException(kNoCode, "unexpected mode NormalizeLineSensorData", VELA_HERE);
    }
    const SampleRange samples = SamplesOf(mode, stamps);
    // Both arrays share the index, so points must reach as far as the mode's last sample. Nothing
    // is clamped: readings below the dark reference come out negative.
    for (int i = samples.begin; i < samples.end; ++i) {
        for (int pixel = 0; pixel < kLineSensorPixelCount; ++pixel) {
            points[i].lineValues[pixel] =
                (packets[i].lineSensorData[pixel] - darkRef[pixel]) * gain[pixel];
        }
    }
}
LYRA_WRAP(kLineSensorFailed, "CMOS line normalization failed \r\n")
