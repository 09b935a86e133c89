#pragma once

#include <array>
#include <string>

#include "DeviceDriver/LYRA/LowLevel/LYRATimer.h"
#include "DeviceDriver/LYRA/LowLevel/Line.h"
#include "DeviceDriver/LYRA/LowLevel/Protocol.h"
#include "DeviceDriver/LYRA/LowLevel/SampleArray.h"
#include "DeviceDriver/LYRA/LowLevel/ScanRecords.h"
#include "DeviceDriver/LYRA/LowLevel/Spm.h"
#include "Utilities/Tools/SmartPointer.h"

/// The instrument in millimetres and normalised samples. x moves the carriage along the scan lines
/// and y feeds the paper; (0, 0) lies over the white tile. Failures are LYRAExceptions.
class CScanner : public CProtocol {
public:
    /// Does not touch the device.
    CScanner();

    /// Connects, loads the calibration, homes, adjusts LED and line sensor, takes all references
    /// and checks the white tile.
    void Initialize();
    /// After a completed Initialize: connects, homes and renews the dark and white references.
    void InitializeShort();
    /// Moves to the park position and switches LED and motors off. Scans then need a new start-up.
    void Park();

    void LoadAndVerifyCalibData();
    void LoadCalibDataFromUp();
    /// Fails unless the id is intact and is the one that the calibration was made for.
    void VerifyChipID(const unsigned char* id);
    /// Whether the last of the kChipIdBytes bytes is the 1-Wire CRC of the others.
    static bool CheckChipIdCrc(const unsigned char* id);
    std::string GetChipIdText();
    void GetCalibData(TSpmCalib& calib, TScanParam& param) const;
    /// Sends the parameters and shares them with the spectral head.
    void SetScanParameter(const TScanParam& param);

    /// MoveAbsXy, SetYPos and ScanToXyPos refuse with 12000, before they send anything, a
    /// coordinate that is not finite or lies beyond the reach of the step counters.
    void MoveAbsXy(float x, float y);
    /// Gives the current position the coordinate y; nothing moves.
    void SetYPos(float y);
    /// Fails as MoveAbsXy would for a target that it refuses; sends nothing.
    void RequireReachable(float x, float y) const;
    void GetXyPos(float& x, float& y);
    TScanPos CurrentPosition();

    /// Switches the LED that the scan parameters select on, or all LEDs off.
    void SwitchLed(bool on);
    /// Switches to LED 0, 1 or 2 without changing the selection; other numbers are ignored.
    void SelectLed(int led);

    /// Returns the spectral head's dark reference.
    const SpmPixels& DarkCalibration();
    /// The mode is SCAN_FWD before a line pair, SCAN_REV after it, or SCAN_STATIC. Returns the
    /// spectral head's linearised white.
    const SpmPixels& WhiteCalibration(TScanMode mode, bool keepLineSensorWhite);
    /// The caller has switched to the UV LED. Modes as for WhiteCalibration.
    void UvLedPowerCalibration(TScanMode mode);
    void AdjustLedCurrent();
    void AdjustLineSensorParameter();
    /// Parks and fails unless the line sensor sees white.
    void CheckHomePosition();
    /// Parks and fails unless two spots of the tile have the same colour.
    void CheckWhiteTile();

    /// Whether paper lies under the head, which must stand at an x of 30 mm or more.
    bool DetectPaper();

    /// Scans from the current position as the forward or the reverse line of a pair.
    void ScanToXyPos(float x, float y, TScanMode mode);
    /// CProtocol::Scan into the packets from index `start` on.
    void ScanRawData(int start, int n, int xPeriod, int yPeriod);
    /// Takes n samples without moving.
    void MeasureRawData(int n, TPacket* buffer);

    /// Spectra and colour values; for SCAN_STATIC the line-sensor values too.
    void NormalizeOneScanLine(TScanMode mode);
    /// Line-sensor values and positions of SCAN_FWD, SCAN_REV or SCAN_STATIC.
    void NormalizeLineSensorData(TScanMode mode);
    void NormalizeScanPositions(TScanMode mode);

    /// The x of a sample of the last pair, as the line sensor or the spectral head saw it.
    float GetLineSensorPosition(int sample) const;
    float GetSpmPosition(int sample, TScanMode mode) const;
    float GetPosition(int sample, TScanMode mode, bool useSpm) const;
    /// The position of a line-sensor pixel between two samples.
    void GetInterpolatedPosition(float sample, float pixel, TScanMode mode, bool useSpm, float* x,
                                 float* y) const;
    /// The sample of the forward or reverse line nearest to x; it must lie within 1 mm.
    int GetXSample(float x, TScanMode mode, bool useSpm) const;
    /// The samples that lie well inside a patch centred at x.
    void GetXSampleRange(float x, TScanMode mode, bool useSpm, float width, int& first,
                         int& last) const;

    int initialized = 0;                       ///< 1 from a completed start-up until Park.
    int initializedOnce = 0;                   ///< The same, but survives Park.
    float samplingDist = 0;                    ///< The wanted distance between two samples, in mm.
    SampleArray<TNormalizedScanPoint> points;  ///< Point i belongs to packet i.
    TTimeStamps timeStamps;
    float parkPosX = 0;
    Corvana::Utilities::Tools::SmartPointer<LYRATimer> timer;
    CLineSensor lineSensor;
    CSpm spm;
    float actualSamplingDist = 0;  ///< What the last line scan achieved, in mm.
    SampleArray<TPacket> packets;

private:
    static constexpr int kReferenceSamples = 8;
    using ReferenceSamples = std::array<TPacket, kReferenceSamples>;

    void SetDefaults();
    void ShowFailure();
    void RequireInitialized();
    void RequireIntactChipId(const unsigned char* id);
    void Home();
    void FinishStartUp();
    ReferenceSamples MeasureReference();
    TPacket MeasureOneSample();
    void RecordCalibTime(TScanMode mode, const char* unexpectedModeText);
    std::array<float, 3> MeasureTileColour(float x);
    void ScanForward(TScanPos from, int n, int xPeriod, int yPeriod);
    void ScanReverse(TScanPos from, int n, int xPeriod, int yPeriod);
};
