/*
 * Converts millimetres to motor steps and back, holds the scan parameters and the start-up state,
 * and tells paper from the bare backing. Target coordinates pass through ToSteps, which throws
 * before a move command goes out, and the step sizes come from spm.calib, so loading a calibration
 * changes the conversions that follow. SetDefaults fills in usable values until then. DetectPaper
 * needs a completed start-up; Park ends that state by clearing initialized, while initializedOnce
 * stays set.
 */
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"

#include <cmath>

#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"

using Corvana::Utilities::Tools::Concat;

namespace {

constexpr int kMaxDummySamples = 8;

// Nearer to the home position there is no backing to tell from paper.
constexpr float kMinPaperDetectionXMm = 30.0f;

// The instrument counts steps in 16 bits with a sign: some 2500 mm in x and 880 mm in y. It takes
// a target beyond for one far behind, and would feed the paper out backwards all that way.
constexpr float kCounterReachSteps = 32767;

// Rounds to the nearest whole step. At the default x step of 0.077083334 mm, 100 mm is 1297.3 and
// becomes 1297 steps, while 3000 mm is about 38919 steps and is refused.
int ToSteps(char axis, float mm, float mmPerStep) {
    if (!std::isfinite(mm) || !(mmPerStep > 0)) {
        throw LYRAException(kInvalidArgument, "target position is not finite \r\n", VELA_HERE);
    }
    const float steps = std::round(mm / mmPerStep);
    // A minute step size can make the quotient infinite; the negated comparison refuses that too,
    // so the cast below gets only values that an int holds.
    if (!(std::abs(steps) <= kCounterReachSteps)) {
        throw LYRAException(
            kInvalidArgument,
            Concat(axis, " position ", mm, " mm beyond the reach of the instrument \r\n"),
            VELA_HERE);
    }
    return static_cast<int>(steps);
}

// The backing is dark, bright and dark along the line sensor; whatever else it sees is paper.
bool HidesBacking(const LineSensorPixels& values, const TSpmCalib& calib) {
    constexpr std::array kBackingIsBright{false, true, false};
    for (std::size_t segment = 0; segment < kBackingIsBright.size(); ++segment) {
        const int first = calib.paperDetRefPixel[2 * segment];
        const int count = calib.paperDetRefPixel[2 * segment + 1] - first;
        const float level = calib.paperDetLevel[2 * segment];
        const float rise = calib.paperDetLevel[2 * segment + 1] - level;
        for (int k = 0; k < count; ++k) {
            // The limit moves from the first level towards the second without reaching it: with
            // levels 0.2 and 0.4 over 10 pixels, pixel 0 is compared with 0.2 and pixel 9 with
            // 0.38.
            const float limit = level + rise / static_cast<float>(count) * static_cast<float>(k);
            const float value = values[first + k];
            // One pixel on the wrong side is enough. A value that is not a number counts as paper
            // in a dark segment and passes in the bright one.
            if (kBackingIsBright[segment] ? value < limit : !(value <= limit)) return true;
        }
    }
    return false;
}

}  // namespace

CScanner::CScanner() : timer(LYRATimer::Create()) {
    timer->Start();
    SetDefaults();
}

// Initialize runs this too, so a full start-up drops parameters set earlier, and one that fails
// afterwards leaves initializedOnce at 0, which makes InitializeShort refuse.
void CScanner::SetDefaults() {
    scanParam = {.spmIntegTime = 16,
                 .nbrUnusedSpectr = 5,
                 .keepLedOn = 1,
                 .ledSelection = kIlluminationLed,
                 .lineSensorIntegTime = 6,
                 .strayLightCorr = 1};
    spm.calib.spmOffsetX = kDefaultSpmOffsetXMm;
    spm.calib.spmOffsetY = 0;
    spm.calib.microstepX = 0.077083334f;
    spm.calib.microstepY = 0.027083332f;
    spm.calib.microstepOffsetX = 0;
    spm.calib.microstepOffsetY = 0;
    samplingDist = 0.7f;
    parkPosX = 0;
    initialized = 0;
    initializedOnce = 0;
}

// An instrument that cannot be reached cannot show the failure either; the caller is told what
// failed, not that the status LED could not be set.
void CScanner::ShowFailure() {
    if (!HasChannel()) return;
    try {
        SetStatusLed(LED_RED);
    } catch (const std::exception&) {
    }
}

void CScanner::RequireInitialized() {
    if (initialized != 0) return;
    ShowFailure();
    throw LYRAException(kWrongSequence,
                        "wrong operating sequence: scanner not initialized before scan \r\n",
                        VELA_HERE);
}

// Declaring the present y to be 0 makes the following move one in x alone, so no paper is fed. The
// motors lose power only after that move, and initialized is cleared last.
void CScanner::Park() {
    SetStatusLed(LED_GREEN);
    SetYPos(0);
    MoveAbsXy(parkPosX, 0);
    SwitchLed(false);
    SetMotorPwr(false);
    initialized = 0;
}

bool CScanner::CheckChipIdCrc(const unsigned char* id) {
    constexpr unsigned kReflectedPolynomial = 0x8C;  // x^8 + x^5 + x^4 + 1
    unsigned crc = 0;
    for (int i = 0; i < kChipIdBytes - 1; ++i) {
        crc ^= id[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The bit shifted out on the right decides whether the polynomial is applied; a single
            // byte 0x01 leaves 0x5E.
            crc = (crc & 1) != 0 ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
        }
    }
    return crc == id[kChipIdBytes - 1];
}

std::string CScanner::GetChipIdText() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    unsigned char id[kChipIdBytes];
    GetChipId(id);
    std::string text;
    // The first byte and the CRC are left out. An id that fails the check is still returned, with
    // a mark, instead of raising an exception.
    for (int i = 1; i < kChipIdBytes - 1; ++i) {
        text += {kDigits[id[i] >> 4], kDigits[id[i] & 0xF]};
    }
    return CheckChipIdCrc(id) ? text : text + " invalid no.";
}

void CScanner::GetCalibData(TSpmCalib& calib, TScanParam& param) const {
    calib = spm.calib;
    GetScanParameter(param);
}

void CScanner::SetScanParameter(const TScanParam& param) {
    if (param.nbrUnusedSpectr < 0 || param.nbrUnusedSpectr > kMaxDummySamples) {
        throw LYRAException(kNoCode, "nbrUnusedSpectr out of limit", VELA_HERE);
    }
    CProtocol::SetScanParameter(param);
    spm.SetScanParameter(scanParam);
}

void CScanner::MoveAbsXy(float x, float y) {
    MoveAbsXySteps(ToSteps('x', x, spm.calib.microstepX), ToSteps('y', y, spm.calib.microstepY));
}

void CScanner::SetYPos(float y) {
    SetYPosSteps(ToSteps('y', y, spm.calib.microstepY));
}

void CScanner::RequireReachable(float x, float y) const {
    ToSteps('x', x, spm.calib.microstepX);
    ToSteps('y', y, spm.calib.microstepY);
}

void CScanner::GetXyPos(float& x, float& y) {
    int stepsX = 0;
    int stepsY = 0;
    GetXyPosSteps(stepsX, stepsY);
    x = static_cast<float>(stepsX) * spm.calib.microstepX;
    y = static_cast<float>(stepsY) * spm.calib.microstepY;
}

TScanPos CScanner::CurrentPosition() {
    TScanPos position;
    GetXyPos(position.x, position.y);
    return position;
}

void CScanner::SwitchLed(bool on) {
    const int led = on ? scanParam.ledSelection : kNoLed;
    SetLedParam(led, scanParam.LedValue(led));
}

void CScanner::SelectLed(int led) {
    if (led >= kNoLed && led <= kUvLed) SetLedParam(led, scanParam.LedValue(led));
}

bool CScanner::DetectPaper() {
    RequireInitialized();
    if (!(CurrentPosition().x >= kMinPaperDetectionXMm)) {
        ShowFailure();
        throw LYRAException(kInvalidArgument, "x position out of range for paper detection \r\n",
                            VELA_HERE);
    }

    SetStatusLed(LED_OFF);
    SwitchLed(true);
    // The sample lands in packets[0] and its values in points[0], over the first sample of an
    // earlier scan.
    MeasureRawData(1, packets.data());
    NormalizeOneScanLine(SCAN_STATIC);
    NormalizeLineSensorData(SCAN_STATIC);
    SwitchLed(false);
    SetStatusLed(LED_GREEN);
    return HidesBacking(points[0].lineValues, spm.calib);
}
