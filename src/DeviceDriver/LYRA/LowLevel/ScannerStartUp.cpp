/*
 * Takes the instrument from connecting to ready for scans. Initialize loads the calibration, homes
 * the head, and then works in a fixed order: dark reference, LED drive, line-sensor integration
 * time, and only then the white reference, because a later change of drive or time would make it
 * describe other light. The position and tile checks follow, as they judge normalised values.
 * InitializeShort keeps the calibration and the adjusted parameters, renews the references and
 * repeats the position check. Both set the start-up flags as their last step, so an exception on
 * the way skips that.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "DeviceDriver/LYRA/LowLevel/SwDnLd.h"
#include "Utilities/Exceptions/LYRAException.h"

namespace {

// The LED's light is proportional to kLedSlope * drive value + kLedIntercept.
constexpr float kLedSlope = 1.12f;
constexpr float kLedIntercept = 105.0f;
constexpr float kMaxLedValue = 218;
constexpr int kLedPasses = 5;
constexpr float kMinLedSignalCounts = 5000;
constexpr float kMaxLedExcess = 1.2f;

constexpr int kLineSensorPasses = 6;
constexpr int kLineSensorTargetCounts = 150;
constexpr int kLineSensorToleranceCounts = 10;
constexpr int kMinLineSensorCounts = 50;
constexpr int kMaxLineSensorCounts = 254;
constexpr int kMaxLineSensorIntegTime = 12;

constexpr int kFirstHomePixel = 20;
constexpr int kHomePixels = 60;
constexpr float kMinHomeBrightness = 0.9f;

// Both spots of the tile are approached from the same side, so that backlash plays no part.
constexpr float kTileApproachXMm = 5.0f;
constexpr float kTileSpotXMm = 0.5f;
constexpr float kMaxTileDeltaE = 0.25f;

// Euclidean distance: differences of 0.2, 0.1 and 0.1 give 0.245, within kMaxTileDeltaE, and 0.2,
// 0.2 and 0 give 0.283, beyond it.
float DeltaE(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    double sum = 0;
    for (std::size_t c = 0; c < a.size(); ++c) {
        const double difference = double{a[c]} - b[c];
        sum += difference * difference;
    }
    return static_cast<float>(std::sqrt(sum));
}

}  // namespace

void CScanner::Initialize() {
    timer->Start();
    SetDefaults();
    Connect();
    GetId();
    SetStatusLed(LED_BLUE);
    LoadAndVerifyCalibData();
    spm.CalcStrayLightCompValues();
    SetScanParameter(scanParam);
    Home();

    DarkCalibration();
    AdjustLedCurrent();
    AdjustLineSensorParameter();
    WhiteCalibration(SCAN_STATIC, false);
    CheckHomePosition();
    CheckWhiteTile();
    if (spm.calib.optionCode & kOptionUvLed) {
        spm.CalcUvLedWhiteRef();
        // UvLedPowerCalibration measures under whichever LED is lit, so the UV LED is selected
        // before it and the illumination LED again after it.
        SelectLed(kUvLed);
        UvLedPowerCalibration(SCAN_STATIC);
        SelectLed(kIlluminationLed);
    }
    FinishStartUp();
}

void CScanner::InitializeShort() {
    if (initializedOnce == 0) {
        ShowFailure();
        throw LYRAException(
            kWrongSequence,
            "wrong operating sequence: scanner not initialized before shortInit \r\n", VELA_HERE);
    }
    timer->Start();
    Connect();
    GetId();
    unsigned char id[kChipIdBytes];
    GetChipId(id);
    SetStatusLed(LED_BLUE);
    // The calibration in memory is reused, so an instrument whose id does not match it is turned
    // away here.
    VerifyChipID(id);
    // Undoes selections made since the last start-up; led1Value and lineSensorIntegTime are left
    // as they are.
    scanParam.rgbMode = 0;
    scanParam.ledSelection = kIlluminationLed;
    SetScanParameter(scanParam);
    Home();

    DarkCalibration();
    WhiteCalibration(SCAN_STATIC, false);
    CheckHomePosition();
    FinishStartUp();
}

void CScanner::Home() {
    SetMotorPwr(true);
    SearchHome();
    // Makes the present paper position y = 0, so the move to the park position runs in x only.
    SetYPos(0);
    MoveAbsXy(parkPosX, 0);
    SetYPos(0);
    CurrentPosition();
}

void CScanner::FinishStartUp() {
    SetStatusLed(LED_GREEN);
    initialized = 1;
    initializedOnce = 1;
}

void CScanner::LoadAndVerifyCalibData() {
    unsigned char id[kChipIdBytes];
    GetChipId(id);
    RequireIntactChipId(id);
    LoadCalibDataFromUp();
    VerifyChipID(id);
}

void CScanner::LoadCalibDataFromUp() try {
    CSwDnLd loader;
    loader.protocol = this;
    loader.LoadCalDataFromUp(spm.calib);
}
LYRA_WRAP(kCommandFailed, "could not load calibdata from uP  \r\n")

void CScanner::RequireIntactChipId(const unsigned char* id) {
    if (CheckChipIdCrc(id)) return;
    ShowFailure();
    throw LYRAException(kCalibrationFailed, "chipID: CRC error \r\n", VELA_HERE);
}

void CScanner::VerifyChipID(const unsigned char* id) {
    RequireIntactChipId(id);
    // Starts at id[1]: byte 0 takes no part in the comparison, just as GetChipIdText leaves it
    // out.
    if (std::equal(spm.calib.chipId.begin(), spm.calib.chipId.end(), id + 1)) return;
    ShowFailure();
    throw LYRAException(kCalibrationFailed,
                        "calibration data does not fit to the actual chipID \r\n", VELA_HERE);
}

// Uses a buffer of its own, so a reference taken before or after a scan line leaves packets
// intact. In the scan record only samplesSingle changes.
CScanner::ReferenceSamples CScanner::MeasureReference() {
    ReferenceSamples samples;
    MeasureRawData(kReferenceSamples, samples.data());
    return samples;
}

TPacket CScanner::MeasureOneSample() {
    TPacket sample;
    MeasureRawData(1, &sample);
    return sample;
}

void CScanner::RecordCalibTime(TScanMode mode, const char* unexpectedModeText) {
    if (mode == SCAN_FWD) {
        timeStamps.calibTime1 = timer->GetElapsedTime();
        // A new pair begins; 0 stands until the calibration after the reverse line sets the second
        // time. SCAN_STATIC touches neither.
        timeStamps.calibTime2 = 0;
    } else if (mode == SCAN_REV) {
        timeStamps.calibTime2 = timer->GetElapsedTime();
    } else if (mode != SCAN_STATIC) {
        throw LYRAException(kNoCode, unexpectedModeText, VELA_HERE);
    }
}

const SpmPixels& CScanner::DarkCalibration() try {
    SwitchLed(false);
    const ReferenceSamples samples = MeasureReference();
    const SpmPixels& dark = spm.CalculateDarkReference(kReferenceSamples, samples.data());
    lineSensor.CalculateDarkReference(kReferenceSamples, samples.data());
    if (scanParam.keepLedOn != 0) SwitchLed(true);
    return dark;
}
LYRA_WRAP(kCalibrationFailed, "Dark calibration failed \r\n")

const SpmPixels& CScanner::WhiteCalibration(TScanMode mode, bool keepLineSensorWhite) try {
    SwitchLed(true);
    const ReferenceSamples samples = MeasureReference();
    RecordCalibTime(mode, "unexpected mode WhiteCalibration");
    if (scanParam.keepLedOn == 0) SwitchLed(false);

    const SpmPixels& white = spm.CalculateWhiteReference(kReferenceSamples, samples.data(), mode);
    if (!keepLineSensorWhite) lineSensor.CalculateWhiteReference(kReferenceSamples, samples.data());
    return white;
}
LYRA_WRAP(kCalibrationFailed, "white calibration failed \r\n")

void CScanner::UvLedPowerCalibration(TScanMode mode) try {
    const ReferenceSamples samples = MeasureReference();
    RecordCalibTime(mode, "unexpected mode UV LED Calibration");
    spm.CalculateUvLedRefPwr(kReferenceSamples, samples.data(), mode);
}
LYRA_WRAP(kCalibrationFailed, "UV LED power calibration failed \r\n")

void CScanner::AdjustLedCurrent() try {
    SwitchLed(true);
    const auto target = static_cast<float>(spm.calib.maxUsefulADCvalue);
    float peak = 0;
    float base = 0;
    for (int pass = 0; pass < kLedPasses; ++pass) {
        const TPacket sample = MeasureOneSample();
        peak = static_cast<float>(BrightestSpectralPixel(sample));
        base = sample.spectralPixels[kSpmBasePixel];
        // This floor also keeps the division below away from 0.
        if (peak - base < kMinLedSignalCounts) {
            ShowFailure();
            throw LYRAException(kCalibrationFailed, "white calib: not enough light \r\n",
                                VELA_HERE);
        }
        const float light = scanParam.led1Value * kLedSlope + kLedIntercept;
        // Scales the light, not the drive value, because of the intercept. With a drive of 100 the
        // light is 217; a signal of 50000 for a wanted 40000 asks for 173.6, so the drive becomes
        // 61.25, cut to 61.
        const float value = ((target - base) / (peak - base) * light - kLedIntercept) / kLedSlope;
        // Clamped first, as a value outside 0 to 255 would not fit the cast.
        scanParam.led1Value = static_cast<std::uint8_t>(std::clamp(value, 0.0f, kMaxLedValue));
        SetScanParameter(scanParam);
    }
    // Too much light is judged only after the passes, since the first ones may start too bright.
    // Here peak and base come from the last pass, before its correction.
    if (peak > (target - base) * kMaxLedExcess + base) {
        ShowFailure();
        throw LYRAException(kCalibrationFailed, "too much light \r\n", VELA_HERE);
    }
}
LYRA_WRAP(kCalibrationFailed, "adjust LED current failed \r\n")

void CScanner::AdjustLineSensorParameter() try {
    int peak = 0;
    // Relies on the LED that AdjustLedCurrent left on. One unit per pass suffices: from the
    // default of 6, six passes can reach either end of the range 0 to 12. Peaks from 140 to 160
    // leave the time alone.
    for (int pass = 0; pass < kLineSensorPasses; ++pass) {
        peak = BrightestLineSensorPixel(MeasureOneSample());
        int time = scanParam.lineSensorIntegTime;
        if (std::abs(kLineSensorTargetCounts - peak) > kLineSensorToleranceCounts) {
            time += peak < kLineSensorTargetCounts ? 1 : -1;
        }
        scanParam.lineSensorIntegTime = std::clamp(time, 0, kMaxLineSensorIntegTime);
        SetScanParameter(scanParam);
    }
    if (peak < kMinLineSensorCounts || peak > kMaxLineSensorCounts) {
        ShowFailure();
        throw LYRAException(kNoCode, "line sensor error \r\n", VELA_HERE);
    }
}
LYRA_WRAP(kLineSensorFailed, "adjust line sensor failed \r\n")

void CScanner::CheckHomePosition() {
    MeasureRawData(1, packets.data());
    NormalizeOneScanLine(SCAN_STATIC);
    const float* values = &points[0].lineValues[kFirstHomePixel];
    const float mean = std::accumulate(values, values + kHomePixels, 0.0f) / kHomePixels;
    // The negated comparison also rejects a mean that is not a number.
    if (!(mean >= kMinHomeBrightness)) {
        Park();
        throw LYRAException(kCommandFailed, "wrong home position", VELA_HERE);
    }
}

std::array<float, 3> CScanner::MeasureTileColour(float x) {
    MoveAbsXy(kTileApproachXMm, 0);
    MoveAbsXy(x, 0);
    // Replaces the first 8 packets and their points, so scan data held there is lost.
    MeasureRawData(kReferenceSamples, packets.data());
    NormalizeOneScanLine(SCAN_STATIC);

    std::array<float, 3> lab{};
    for (int i = 0; i < kReferenceSamples; ++i) {
        for (std::size_t c = 0; c < lab.size(); ++c) {
            lab[c] += points[i].Lab[c] / kReferenceSamples;
        }
    }
    return lab;
}

void CScanner::CheckWhiteTile() {
    const auto left = MeasureTileColour(-kTileSpotXMm);
    const auto right = MeasureTileColour(kTileSpotXMm);
    if (!(DeltaE(left, right) <= kMaxTileDeltaE)) {
        Park();
        throw LYRAException(kWhiteTileDirty, " clean BCRA white tile ", VELA_HERE);
    }
    // The second spot left the head at x = 0.5 mm; this brings it back to the origin.
    MoveAbsXy(0, 0);
}
