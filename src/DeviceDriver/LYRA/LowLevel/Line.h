#pragma once

#include "DeviceDriver/LYRA/LowLevel/Packet.h"
#include "DeviceDriver/LYRA/LowLevel/ScanRecords.h"

/// The CMOS line sensor: turns its raw bytes into values from 0 (dark) to about 1 (white tile).
class CLineSensor {
public:
    /// Until it is calibrated, it maps 0..255 to 0..1.
    CLineSensor();

    /// From n > 0 samples taken with the LED off.
    void CalculateDarkReference(int n, const TPacket* packets);
    /// From n > 0 samples of the white tile; the dark reference must come first.
    void CalculateWhiteReference(int n, const TPacket* packets);

    /// Writes the lineValues of the mode's samples. The UV modes are refused.
    void NormalizeAllSamples(const TPacket* packets, TNormalizedScanPoint* points,
                             const TTimeStamps& stamps, TScanMode mode) const;

private:
    LineSensorPixels darkRef{};
    LineSensorPixels gain{};
};
