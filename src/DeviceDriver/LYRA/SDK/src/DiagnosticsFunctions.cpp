#include "DeviceDriver/LYRA/SDK/src/DiagnosticsFunctions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "DeviceDriver/LYRA/LowLevel/SerialUSB.h"
#include "DeviceDriver/LYRA/LowLevel/SwDnLd.h"
#include "DeviceDriver/LYRA/SDK/src/Helper.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/Tokenizer.h"

using Corvana::DeviceDriver::LYRA::LowLevel::SerialUsb;
using Corvana::DeviceDriver::LYRA::SDK::YesOrNo;
using Corvana::Utilities::Tools::Tokenizer;

namespace {

constexpr long kFirstId = 24100;
constexpr long kLastId = 24199;

// How much brighter than in the dark a working sensor sees a working LED.
constexpr float kMinLineSensorRatio = 5.0f;
constexpr float kMinSpectralSensorRatio = 2.0f;
constexpr int kMinUvRiseCounts = 100;

constexpr int kTrialMoveSteps = 51;
/// Up to this level a line-sensor pixel is too dark for a ratio to mean anything.
constexpr int kMaxDarkPixel = 20;

std::string SignedText(std::uint32_t number) {
    return std::to_string(static_cast<std::int32_t>(number));
}

/// A late sample of a short scan on the spot, when the LED has settled.
TPacket TakeSample(CScanner& scanner) {
    constexpr int kSamples = 10;
    constexpr int kSettledSample = 7;
    std::array<TPacket, kSamples> packets;
    scanner.Scan(kSamples, 0, 0, packets.data());
    return packets[kSettledSample];
}

/// Light over no light at all is infinite and passes a limit; none over none is NaN and fails it.
float Ratio(int numerator, int denominator) {
    return static_cast<float>(numerator) / static_cast<float>(denominator);
}

bool DiffersTwofold(int before, int after) {
    return std::min(before, after) > kMaxDarkPixel &&
           std::max(before, after) > 2 * std::min(before, after);
}

/// Whether a short move changes what the line sensor sees. Parks the scanner.
bool CarriageMoves(CScanner& scanner) {
    scanner.SwitchLed(true);
    const TPacket before = TakeSample(scanner);
    scanner.MoveAbsXySteps(kTrialMoveSteps, 0);
    const TPacket after = TakeSample(scanner);
    scanner.Park();

    for (int pixel = 0; pixel < kLineSensorPixelCount; ++pixel) {
        if (DiffersTwofold(before.lineSensorData[pixel], after.lineSensorData[pixel])) return true;
    }
    return false;
}

std::string ReadIdentification() {
    CProtocol protocol;
    protocol.Connect();
    return protocol.GetId();
}

}  // namespace

bool DiagnosticsFunctions::IsDiagnosticsParameter(const std::string& name) {
    const long id = std::strtol(name.c_str(), nullptr, 10);
    return id >= kFirstId && id <= kLastId;
}

std::string DiagnosticsFunctions::ProcessDiagnosticsParameter(const std::string& id,
                                                              LYRAProxy* proxy) try {
    const auto& date = s_calibration.calibrationDate;
    if (id == "24100") return EvaluateUsbConnection();
    if (id == "24101") return GetFirmwareWord();
    if (id == "24102") return SignedText(s_calibration.optionCode);
    if (id == "24103") return EvaluateCalibrationData();
    if (id == "24104") return EvaluateDeviceId();
    if (id == "24105") return SignedText(s_calibration.serialNumber);
    if (id == "24106") return SignedText(s_calibration.whiteTileId);
    if (id == "24107") return {date.begin(), date.end()};
    if (id == "24108") return EvaluateIlluminationAndSensors();
    if (id == "24109") return YesOrNo(s_lineSensorWorks);
    if (id == "24110") return YesOrNo(s_spectralSensorWorks);
    if (id == "24111") return YesOrNo(s_homeFound);
    if (id == "24112") return EvaluateMotors();
    if (id == "24113") return EvaluatePreScanAnswer(proxy);
    if (id == "24114") return EvaluateXYScale(proxy);
    return YesOrNo(false);
}
VELA_CATCH_CHAIN

std::string DiagnosticsFunctions::EvaluateUsbConnection() {
    return YesOrNo(SerialUsb().OpenDevice(short{0}));
}

std::string DiagnosticsFunctions::GetFirmwareWord() {
    const Tokenizer words(ReadIdentification(), ' ');
    return words.tokens.empty() ? "" : words.tokens.back();
}

std::string DiagnosticsFunctions::EvaluateDeviceId() {
    return YesOrNo(!ReadIdentification().empty());
}

std::string DiagnosticsFunctions::EvaluateCalibrationData() {
    CProtocol protocol;
    CSwDnLd loader;
    protocol.Connect();
    loader.protocol = &protocol;
    loader.LoadCalDataFromUp(s_calibration);
    return YesOrNo(true);
}

std::string DiagnosticsFunctions::EvaluateIlluminationAndSensors() {
    CScanner scanner;
    scanner.Connect();
    scanner.GetId();  // adapts the protocol to the firmware
    scanner.SetScanParameter(scanner.scanParam);

    const TPacket lit = TakeSample(scanner);
    scanner.SetLedParam(kNoLed, 0);
    const TPacket dark = TakeSample(scanner);

    s_lineSensorWorks =
        Ratio(BrightestLineSensorPixel(lit), BrightestLineSensorPixel(dark)) > kMinLineSensorRatio;
    s_spectralSensorWorks =
        Ratio(BrightestSpectralPixel(lit), BrightestSpectralPixel(dark)) > kMinSpectralSensorRatio;
    // While one sensor sees the light, the fault is the other sensor's.
    if (!s_lineSensorWorks && !s_spectralSensorWorks) {
        throw LYRAException(kLedNotWorking, "Normal LED not working", VELA_HERE);
    }

    if ((s_calibration.optionCode & kOptionUvLed) != 0) {
        scanner.SetLedParam(kUvLed, 0);
        const TPacket underUv = TakeSample(scanner);
        scanner.SetLedParam(kNoLed, 0);
        if (BrightestSpectralPixel(underUv) - BrightestSpectralPixel(dark) < kMinUvRiseCounts) {
            throw LYRAException(kUvLedNotWorking, "UV LED not working", VELA_HERE);
        }
        s_spectralSensorWorks = true;
    }
    return YesOrNo(true);
}

std::string DiagnosticsFunctions::EvaluateMotors() {
    CScanner scanner;
    scanner.Connect();
    scanner.SetScanParameter(scanner.scanParam);
    try {
        scanner.SetMotorPwr(true);
        scanner.SearchHome();
        s_homeFound = true;
        scanner.Park();
    } catch (...) {
        // The motors may be sound and only the home switch broken.
        if (!CarriageMoves(scanner)) throw;
    }
    return YesOrNo(true);
}
