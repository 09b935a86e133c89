/*
 * Runs one line of a scan pair from the current position to a target and records its packets,
 * positions and times for the normalisation afterwards. ScanToXyPos derives a speed from the
 * wanted sample distance, rounds it to whole timer ticks and computes the sample count from the
 * speed that results. The forward line fills packets from index 0 and resets the reverse record;
 * the reverse line is appended behind it, so it must come second. The Normalize methods then work
 * from packets and timeStamps and fill points.
 */
#include <cmath>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/Numeric.h"

using Corvana::Utilities::Tools::SaturatingCast;

namespace {

constexpr float kTickUs = 48;
constexpr float kMaxPeriodTicks = 32767;

constexpr char kBadSpeedText[] = "scan speed out of range \r\n";

/// One motor's share of a line scan.
struct Axis {
    float travelMm;
    float mmPerStep;
    int periodTicks = 0;
};

// 0, which stops the motor, when the period is too long for the scan command or is not a number.
int StepPeriodTicks(float stepsPerSecond) {
    // 1000 steps/s is a period of 1000 us, or 20.83 ticks, hence 21. A negative speed gives a
    // negative period, and a speed of 0 an infinite one, which ends up as 0.
    const float ticks = std::round(1.0f / stepsPerSecond * 1000000.0f / kTickUs);
    return std::abs(ticks) <= kMaxPeriodTicks ? static_cast<int>(ticks) : 0;
}

/// Sets both periods and returns the speed in mm/s that whole ticks give the main axis.
float PaceAxes(Axis& main, Axis& other, float wantedSpeed) {
    const int ticks = StepPeriodTicks(wantedSpeed / main.mmPerStep);
    if (ticks <= 0) throw LYRAException(kInvalidArgument, kBadSpeedText, VELA_HERE);

    // With 0.077083334 mm per step, 100 mm/s needs 16.06 ticks; 16 ticks give 100.37 mm/s.
    const float speed = main.mmPerStep * (1.0f / (static_cast<float>(ticks) * 0.000001f * kTickUs));
    main.periodTicks = main.travelMm < 0 ? -ticks : ticks;
    // Scaled from the rounded speed, not the wanted one, so that the path keeps its slope. If
    // neither axis travels, 0/0 leads to a period of 0.
    other.periodTicks =
        StepPeriodTicks(speed * (other.travelMm / std::abs(main.travelMm)) / other.mmPerStep);
    return speed;
}

// What is left of the travel after the samples' share: 100 mm with 140 samples of 0.7 mm leaves
// 1.685 mm.
float RampUpDnDist(float travelMm, int samples, float samplingDistMm) {
    return travelMm - (static_cast<float>(samples) + 0.45f) * samplingDistMm;
}

}  // namespace

void CScanner::ScanToXyPos(float x, float y, TScanMode mode) {
    RequireInitialized();
    const float wantedSpeed = samplingDist / scanParam.samplePeriod * 1000.0f;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        throw LYRAException(kInvalidArgument, "scan target is not finite \r\n", VELA_HERE);
    }
    if (!std::isfinite(wantedSpeed) || wantedSpeed <= 0) {
        throw LYRAException(kInvalidArgument, kBadSpeedText, VELA_HERE);
    }
    RequireReachable(x, y);
    SetStatusLed(LED_BLUE);

    const TScanPos from = CurrentPosition();
    Axis xAxis{x - from.x, spm.calib.microstepX};
    Axis yAxis{y - from.y, spm.calib.microstepY};
    // The axis with the longer travel sets the pace; on a tie it is x.
    const bool alongX = std::abs(yAxis.travelMm) <= std::abs(xAxis.travelMm);
    Axis& main = alongX ? xAxis : yAxis;
    const float speed = PaceAxes(main, alongX ? yAxis : xAxis, wantedSpeed);
    actualSamplingDist = scanParam.samplePeriod * speed / 1000.0f;
    const double samples = std::abs(double{main.travelMm}) / speed * scanParam.sampleRate;
    const int n = SaturatingCast(alongX ? samples + 0.5 : samples);

    if (mode == SCAN_FWD) {
        ScanForward(from, n, xAxis.periodTicks, yAxis.periodTicks);
    } else if (mode == SCAN_REV) {
        ScanReverse(from, n, xAxis.periodTicks, yAxis.periodTicks);
    } else {
        throw LYRAException(kNoCode, "unexpected mode ScanToXyPos", VELA_HERE);
    }
}

void CScanner::ScanForward(TScanPos from, int n, int xPeriod, int yPeriod) {
    TTimeStamps& t = timeStamps;
    t.fwdPosX1 = from.x;
    t.fwdPosY1 = from.y;
    t.fwdStartTime = timer->GetElapsedTime();
    ScanRawData(0, n, xPeriod, yPeriod);
    t.fwdEndTime = timer->GetElapsedTime();
    t.samplesFwd = n;
    GetXyPos(t.fwdPosX2, t.fwdPosY2);
    t.fwdSamplingDist = actualSamplingDist;

    // A new pair has begun, and has overwritten the old reverse line.
    t.samplesRev = 0;
    t.revPosX1 = t.revPosY1 = t.revPosX2 = t.revPosY2 = 0;
    t.revStartTime = t.revEndTime = t.revSamplingDist = t.revRampUpDnDist = 0;
    t.fwdRampUpDnDist = RampUpDnDist(t.fwdPosX2 - t.fwdPosX1, n, actualSamplingDist);
}

void CScanner::ScanReverse(TScanPos from, int n, int xPeriod, int yPeriod) {
    TTimeStamps& t = timeStamps;
    t.revPosX1 = from.x;
    t.revPosY1 = from.y;
    t.revStartTime = timer->GetElapsedTime();
    // Starting at samplesFwd keeps the forward packets, so that count must still be the one from
    // this pair's forward line.
    ScanRawData(t.samplesFwd, n, xPeriod, yPeriod);
    t.revEndTime = timer->GetElapsedTime();
    t.samplesRev = n;
    GetXyPos(t.revPosX2, t.revPosY2);
    t.revSamplingDist = actualSamplingDist;
    // x falls on the way back, so the ends are swapped to keep the travel positive.
    t.revRampUpDnDist = RampUpDnDist(t.revPosX1 - t.revPosX2, n, actualSamplingDist);
}

void CScanner::ScanRawData(int start, int n, int xPeriod, int yPeriod) {
    CheckSampleCount(n, start);
    Scan(n, xPeriod, yPeriod, packets.data() + start);
}

void CScanner::MeasureRawData(int n, TPacket* buffer) {
    CheckSampleCount(n);
    timeStamps.samplesSingle = n;
    Scan(n, 0, 0, buffer);
}

void CScanner::NormalizeOneScanLine(TScanMode mode) try {
    spm.NormalizeAllSpectr(packets.data(), points.data(), timeStamps, mode);
    if (mode == SCAN_STATIC) {
        lineSensor.NormalizeAllSamples(packets.data(), points.data(), timeStamps, mode);
    }
}
LYRA_WRAP(kCalibrationFailed, "SPM normalization failed \r\n")

void CScanner::NormalizeLineSensorData(TScanMode mode) try {
    lineSensor.NormalizeAllSamples(packets.data(), points.data(), timeStamps, mode);
    NormalizeScanPositions(mode);
} catch (const LYRAException&) {
    // Keeps the code and text of a LYRAException, such as the one for wrongly ordered positions;
    // the handler below gets the other exceptions only.
    throw;
}
LYRA_WRAP(kCalibrationFailed, "SPM normalization failed \r\n")
