#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DeviceDriver/Generic/Calculation/SpectrumConverter.h"
#include "DeviceDriver/Generic/Calculation/SpectrumData.h"
#include "DeviceDriver/Generic/Configuration/Properties.h"
#include "Utilities/Tools/SmartPointer.h"

class CScanner;

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// The device object as the SDK sees it. A chart goes through IsChartInserted, TriggerPreScan and
/// TriggerMeasurement, and its rows are then pulled with QueryCurrentRow. Failures are thrown.
/// One calling thread at a time.
class HighLevelInterface {
public:
    using byte = std::uint8_t;
    using Property = Generic::Configuration::Property;
    using Converter =
        Corvana::Utilities::Tools::SmartPointer<Generic::Calculation::SpectrumConverter>;
    /// One entry for each patch, strip field or gray-bar sample.
    using Row = std::vector<Generic::Calculation::SpectrumData>;

    virtual ~HighLevelInterface() = default;

    /// Drops the rows of the previous chart and checks the description of the new one.
    virtual void OpenChart() = 0;
    /// Resets the chart analysis and closes the chart log. Measured rows stay deliverable.
    virtual void CloseChart() = 0;
    /// Measures all remaining rows, or the next pair. Strips and edge-to-edge charts are always
    /// measured whole. A failure leaves the head parked and the chart closed.
    virtual void TriggerMeasurement(bool allRows) = 0;
    /// Opens the chart and finds its start bar, barcode and first line. A failure leaves the head
    /// parked and the chart closed.
    virtual void TriggerPreScan() = 0;
    /// Feeds the chart back and parks the head. Never reports a failure; the flag is not used.
    virtual void MoveHome(bool) = 0;

    /// True while a measured row has not been pulled.
    virtual bool isMoreDataAvailable() = 0;
    /// Hands out the next row. `uvRow` is written only in the UV flow and `graybarRow` (positions)
    /// only for edge-to-edge charts; either comes back empty for a row that has none.
    virtual void QueryCurrentRow(Row& row, Row& uvRow, Row& graybarRow) = 0;

    /// Where the chart log opens its files from now on.
    virtual void SetWorkingDirectory(const char* dir) = 0;
    /// What the last prescan of a barcode chart read.
    virtual std::string GetBarcodeText() = 0;

    virtual bool IsIntCondition(unsigned short id) const = 0;
    virtual bool IsFloatCondition(unsigned short id) const = 0;
    /// A refused value leaves the stored one as it was.
    virtual void SetCondition(unsigned short id, const Property& value) = 0;
    virtual Property GetCondition(unsigned short id) const = 0;
    virtual void SetBinaryData(unsigned short id, const std::vector<byte>& data) = 0;
    virtual std::vector<byte> GetBinaryData(unsigned short id) = 0;

    /// The chain of converters is only held; it is never run over measured spectra.
    virtual void AppendSpectrumConverter(Converter converter) = 0;
    /// Removes the first step that bears the name of `converter`.
    virtual void RemoveSpectrumConverter(Converter converter) = 0;

    /// True when the object's mutex was taken within two seconds. No other operation takes it.
    virtual bool LockHandle() = 0;
    virtual void UnlockHandle() = 0;

    /// True when the instrument identifies itself, after one reconnection if need be. Never throws.
    virtual bool IsConnected() = 0;
    /// Brings the head over the chart's centre and looks for paper there. A sheet that already
    /// lies there when the head arrives is fed out first, except on endless paper.
    virtual bool IsChartInserted() = 0;

    virtual std::string Whoami() = 0;
    /// The instrument's identification from its last 'v' on.
    virtual std::string GetFirmware() = 0;
    /// Valid for as long as the device object lives.
    virtual CScanner* GetScanner() = 0;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
