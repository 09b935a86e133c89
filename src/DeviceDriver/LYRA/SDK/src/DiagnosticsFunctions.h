#pragma once

#include <string>

#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"
#include "DeviceDriver/LYRA/LowLevel/SpmCalib.h"

namespace Corvana::DeviceDriver::LYRA::SDK {
class LYRAProxy;
}

/// The instrument tests that a host runs by reading the options "24100" to "24114". What they find
/// is kept for the life of the process, beyond a reset.
class DiagnosticsFunctions {
public:
    using LYRAProxy = Corvana::DeviceDriver::LYRA::SDK::LYRAProxy;

    DiagnosticsFunctions() = delete;

    /// Whether the name begins with a number from 24100 to 24199.
    static bool IsDiagnosticsParameter(const std::string& name);
    /// The answer of the test with exactly this id; "no" if there is none.
    static std::string ProcessDiagnosticsParameter(const std::string& id, LYRAProxy* proxy);

private:
    using Marker = Corvana::DeviceDriver::LYRA::HighLevel::Marker;

    // These open the instrument themselves, so no device object may be holding it.
    static std::string EvaluateUsbConnection();
    static std::string GetFirmwareWord();
    static std::string EvaluateCalibrationData();
    static std::string EvaluateDeviceId();
    static std::string EvaluateIlluminationAndSensors();
    static std::string EvaluateMotors();

    // These scan the reference target with the device object, once it has reported a chart.
    static void EvaluatePreScan(LYRAProxy* proxy);
    static std::string EvaluatePreScanAnswer(LYRAProxy* proxy);
    static std::string EvaluateXYScale(LYRAProxy* proxy);
    /// Finds the two marks on the line just scanned and writes that pass's line of `result`.
    static void ScanReferenceTarget(bool forward, Marker& result, LYRAProxy* proxy);
    /// The marks of the row at y, scanned forward and back.
    static Marker MeasureReferenceX(float y, LYRAProxy* proxy);
    /// Finds the row of marks near y, moves to its start and returns its true y.
    static float MeasureReferenceY(float y, LYRAProxy* proxy);

    static float CarriageLimitX();
    static float RowStartX();
    static float RowEndX();

    static inline TSpmCalib s_calibration;
    static inline Marker s_startBar;
    static inline bool s_homeFound = false;
    static inline bool s_lineSensorWorks = false;
    static inline bool s_spectralSensorWorks = false;
};
