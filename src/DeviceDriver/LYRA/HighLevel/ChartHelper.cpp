/*
 * Cuts single passes out of the scanner's last scan and checks the values that describe them. The
 * scanner keeps both passes in one array of points, the reverse samples right behind the forward
 * ones, so the forward count also tells where the reverse pass begins. ParametersOfPass and
 * PointsOfPass share that view of the time stamps, and TakeLineValues carries one point into a
 * row's sample and its histogram.
 */
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"

#include <string>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

using Corvana::Utilities::Tools::Concat;

namespace {

// The lower limit lies just below zero, so a distance of 0 passes even with a small rounding
// error.
constexpr float kMinSamplingDistanceMm = -0.001f;
constexpr float kMaxSamplingDistanceMm = 1000.0f;

std::string UnexpectedSampleCount(int count) {
    return Concat("unexpected number of samples (", count, ")\n");
}

// Each bin is 0.1 wide: 0.57 gives 5.7 and lands in bin 5. Values beyond the last band share bin
// 19, and negative values and NaN go to bin 0, so the cast only sees numbers that fit.
int HistogramBin(float value) {
    constexpr int kLastBin = std::tuple_size_v<Histogram> - 1;
    const float bin = value * 10.0f;
    if (bin >= kLastBin) return kLastBin;
    return bin > 0.0f ? static_cast<int>(bin) : 0;
}

}  // namespace

void Parameters::CheckValues() const try {
    std::string message;
    int code = 0;
    if (nSamples < 1 || nSamples > kMaxScanSamples) {
        message = UnexpectedSampleCount(nSamples);
        code = kUnexpectedSample;
    }
    // The range test is negated so that NaN, which fails both comparisons, is rejected too.
    if (!(samplingDistance >= kMinSamplingDistanceMm &&
          samplingDistance <= kMaxSamplingDistanceMm)) {
        message += Concat("unexpected sampling distance (", samplingDistance, ")\n");
        // If both checks fail, the text names both, but this code replaces the one for the sample
        // count.
        code = kBadSamplingDistance;
    }
    if (code != 0) throw LYRAException(code, message, VELA_HERE);
}
VELA_CATCH_CHAIN

Marker::Marker(TScanPos start, TScanPos end, bool forward) {
    if (forward) {
        fwd = {start.x, end.x, start.y, end.y};
    } else {
        // A reverse pass starts at the row's end mark, so its start goes into x2 and y2.
        rev = {end.x, start.x, end.y, start.y};
    }
}

float KorrFaktor::Wert() const try {
    if (count <= 0) throw LYRAException(kDivisionByZero, "Division durch Null!", VELA_HERE);
    return sum / static_cast<float>(count);
}
VELA_CATCH_CHAIN

void PrescanZeile::Init() {
    parameters.Init();
    SetSearchLevels({});
    pos = {};
    balkenbreite = 0;
    histogram = {};
}

void PrescanZeile::Reset() {
    parameters.Reset();
    messwerte.clear();
    pos = {};
}

void ChartZeile::Init() {
    parameters.Init();
    zeile = -1;
    sampleOffset = 0;
    zusatzZeile = 0;
    SetSearchLevels({});
    marks = {};
    pos = {};
    histogram = {};
}

void RequireScanner(const CScanner* scanner) {
    if (!scanner) throw LYRAException(kNullScanner, "CScanner* == NULL !", VELA_HERE);
}

Parameters ParametersOfPass(const CScanner& scanner, TScanMode mode) {
    const TTimeStamps& scan = scanner.timeStamps;
    if (mode == SCAN_FWD) {
        return {scan.samplesFwd, scan.calibTime1, scan.fwdPosX1,        scan.fwdPosY1,
                scan.fwdPosX2,   scan.fwdPosY2,   scan.fwdRampUpDnDist, scan.fwdSamplingDist};
    }
    return {scan.samplesRev, scan.calibTime2, scan.revPosX1,        scan.revPosY1,
            scan.revPosX2,   scan.revPosY2,   scan.revRampUpDnDist, scan.revSamplingDist};
}

std::span<const TNormalizedScanPoint> PointsOfPass(const CScanner& scanner, TScanMode mode) {
    const TTimeStamps& scan = scanner.timeStamps;
    const int first = mode == SCAN_FWD ? 0 : scan.samplesFwd;
    const int count = mode == SCAN_FWD ? scan.samplesFwd : scan.samplesRev;
    // This comes before the range check, so a scan without a reverse pass gives an empty span and
    // no exception.
    if (count <= 0) return {};
    // Subtracting from the limit avoids the sum first + count, which could overflow for a corrupt
    // count.
    if (first < 0 || count > kMaxScanSamples - first) {
        throw LYRAException(kUnexpectedSample, UnexpectedSampleCount(count), VELA_HERE);
    }
    return {scanner.points.data() + first, static_cast<std::size_t>(count)};
}

void TakeLineValues(const TNormalizedScanPoint& point, Messwert& sample, Histogram& histogram) {
    sample.pixel = point.lineValues;
    sample.posX = point.posX;
    sample.posY = point.posY;
    sample.flag.fill(kFlagPlain);
    // The counts add to what the histogram already holds; Init of the line sets them back to zero.
    for (const float value : point.lineValues) {
        ++histogram[HistogramBin(value)];
    }
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
