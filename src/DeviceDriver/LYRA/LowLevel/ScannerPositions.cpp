#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/Numeric.h"

using Corvana::Utilities::Tools::SaturatingCast;

namespace {

// The line sensor lies along y, with its pixel numbers running against it.
constexpr float kLineSensorLengthMm = 16.54f;

// At full speed a sample is about 9 steps in x. The ramps, and scans along y, are not judged.
constexpr int kMinStepsPerSample = 6;
constexpr int kMaxStepsPerSample = 12;
constexpr int kRampSamples = 10;
constexpr int kMinJudgedSteps = 100;

constexpr int kFirstSearchedSample = 4;
constexpr float kMaxSampleMissMm = 1.0f;
constexpr float kMinInterpolatedStepMm = 0.01f;

// The aperture would catch the neighbouring patch within this distance of an edge.
constexpr float kPatchMarginMm = 2.6f;

/// Where a line starts, and which way (+1, -1 or 0) the growing step counters lead from there.
struct Course {
    TScanPos origin;
    float signX;
    float signY;
};

Course CourseOf(TScanMode mode, const TTimeStamps& t) {
    const auto sign = [](float from, float to) { return to > from ? 1.0f : -1.0f; };
    switch (mode) {
        case SCAN_FWD:
            return {{t.fwdPosX1, t.fwdPosY1}, 1, sign(t.fwdPosY1, t.fwdPosY2)};
        case SCAN_REV:
            return {{t.revPosX1, t.revPosY1}, -1, sign(t.revPosY1, t.revPosY2)};
        case SCAN_STATIC:
            return {{t.fwdPosX1, t.fwdPosY1}, 0, 0};
        default:
            throw LYRAException(kNoCode, "unexpected mode NormalizeScanPosition", VELA_HERE);
    }
}

/// Steps a motor made from one sample to a later one. The counters are 16 bits wide, and an
/// instrument need not clear them before a scan: a line may pass through 0. Between two
/// neighbouring samples a motor moves far less than half their range, so each advance is taken
/// modulo 2^16.
int StepsBetween(const TPacket* packets, int from, int to, LittleEndian16 TPacket::*counter) {
    int steps = 0;
    for (int k = from + 1; k <= to; ++k) {
        const auto wrapped =
            static_cast<std::uint16_t>(packets[k].*counter - packets[k - 1].*counter);
        steps += static_cast<std::int16_t>(wrapped);
    }
    return steps;
}

bool StepsAreInOrder(const TPacket* packets, SampleRange samples) {
    const auto steps = [&](int from, int to) {
        return StepsBetween(packets, from, to, &TPacket::stepCounterX);
    };
    const int last = samples.end - 1;
    if (last < samples.begin || std::abs(steps(samples.begin, last)) <= kMinJudgedSteps)
        return true;

    for (int k = samples.begin + kRampSamples; k <= last - kRampSamples; ++k) {
        const int advance = steps(k - 1, k);
        if (advance < kMinStepsPerSample || advance > kMaxStepsPerSample) return false;
    }
    return true;
}

}  // namespace

void CScanner::NormalizeScanPositions(TScanMode mode) {
    const Course course = CourseOf(mode, timeStamps);
    const SampleRange samples = SamplesOf(mode, timeStamps);
    const TSpmCalib& calib = spm.calib;
    int madeX = 0;
    int madeY = 0;
    for (int i = samples.begin; i < samples.end; ++i) {
        if (i > samples.begin) {
            madeX += StepsBetween(packets.data(), i - 1, i, &TPacket::stepCounterX);
            madeY += StepsBetween(packets.data(), i - 1, i, &TPacket::stepCounterY);
        }
        const auto stepsX = static_cast<float>(madeX);
        const auto stepsY = static_cast<float>(madeY);
        points[i].posX =
            course.signX * (stepsX * calib.microstepX + calib.microstepOffsetX) + course.origin.x;
        points[i].posY =
            course.signY * (stepsY * calib.microstepY + calib.microstepOffsetY) + course.origin.y;
    }
    if (!StepsAreInOrder(packets.data(), samples)) {
        throw LYRAException(kScanFailed, "incorrect order of scan positions \r\n", VELA_HERE);
    }
}

float CScanner::GetLineSensorPosition(int sample) const {
    if (sample < 0 || sample >= SamplesOf(SCAN_FWD_REV, timeStamps).end) {
        throw LYRAException(kNoCode, "GetLineSensorPosition: invalid sample", VELA_HERE);
    }
    return points[sample].posX;
}

float CScanner::GetSpmPosition(int sample, TScanMode mode) const {
    if (mode != SCAN_FWD && mode != SCAN_REV) {
        throw LYRAException(kNoCode, "GetSpmPosition: wrong parameter", VELA_HERE);
    }
    // The spectrum in a packet belongs to the position that the next packet reports.
    return GetLineSensorPosition(std::min(sample, kMaxScanSamples) + 1) + spm.calib.spmOffsetX;
}

float CScanner::GetPosition(int sample, TScanMode mode, bool useSpm) const {
    return useSpm ? GetSpmPosition(sample, mode) : GetLineSensorPosition(sample);
}

void CScanner::GetInterpolatedPosition(float sample, float pixel, TScanMode mode, bool useSpm,
                                       float* x, float* y) const {
    *x = 0;
    *y = 0;
    const int i = std::isnan(sample) ? -1 : SaturatingCast(sample);
    GetLineSensorPosition(i);  // Fails unless the point exists.

    constexpr float kPixels = kLineSensorPixelCount;
    *y = points[i].posY - (pixel - kPixels / 2 + 0.5f) * kLineSensorLengthMm / kPixels;

    const float here = GetPosition(i, mode, useSpm);
    const float step = GetPosition(i + 1, mode, useSpm) - here;
    const float fraction = sample - static_cast<float>(i);
    *x = std::abs(step) > kMinInterpolatedStepMm ? fraction * step + here : here;
}

int CScanner::GetXSample(float x, TScanMode mode, bool useSpm) const {
    const auto position = [&](int sample) { return GetPosition(sample, mode, useSpm); };
    const auto miss = [&](int sample) { return std::abs(position(sample) - x); };

    int nearest = 0;
    if (mode == SCAN_FWD || mode == SCAN_REV) {
        const bool forward = mode == SCAN_FWD;
        const SampleRange line = SamplesOf(mode, timeStamps);
        int k = line.begin + kFirstSearchedSample;
        while (forward ? x > position(k) : x < position(k)) {
            ++k;
        }
        nearest = miss(k - 1) < miss(k) ? k - 1 : k;
        if (nearest >= line.end) {
            throw LYRAException(
                kNoCode, forward ? "GetXSample fwd out of range" : "GetXSample rev out of range",
                VELA_HERE);
        }
    }
    if (!(miss(nearest) <= kMaxSampleMissMm)) {
        throw LYRAException(kNoCode, "GetXSample inaccurate", VELA_HERE);
    }
    return nearest;
}

void CScanner::GetXSampleRange(float x, TScanMode mode, bool useSpm, float width, int& first,
                               int& last) const {
    const float half = (width - 2 * kPatchMarginMm) * 0.5f;
    const float ahead = mode == SCAN_FWD ? half : -half;
    first = GetXSample(x - ahead, mode, useSpm);
    last = GetXSample(x + ahead, mode, useSpm);
}
