#pragma once

#include <cstdint>
#include <vector>

#include "DeviceDriver/LYRA/LowLevel/SpmCalib.h"

class CProtocol;

/// Downloads the calibration image from the instrument's memory, checks it and parses it.
class CSwDnLd {
public:
    CSwDnLd();

    /// Fills the record, or fails with a LYRAException and leaves in it what was parsed so far.
    void LoadCalDataFromUp(TSpmCalib& calib);

    /// A connected command set, not owned. Set it before loading.
    CProtocol* protocol = nullptr;

private:
    static void InitCalibData(TSpmCalib& calib);
    void ReadCalibImage();
    void CheckCheckSumForCalibData() const;
    void ConvertCalibData(TSpmCalib& calib) const;
    static void RangeCheckCalibValues(const TSpmCalib& calib);

    std::vector<std::uint8_t> image;
};
