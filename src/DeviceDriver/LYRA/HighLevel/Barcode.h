#pragma once

#include <string>
#include <vector>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"

class CScanner;

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// Reads a chart's barcode: a payload, "*", and the decimal sum of all these characters' codes.
class BarCode {
public:
    void Init(Properties* conditions);
    void Reset();
    void SetSearchLevels(SearchLevels levels);

    /// Takes one pass of the scanner's last scan, left to right. Throws 22000 if it is empty.
    void SetDataOfBarCodeScan(CScanner* scanner, TScanMode mode);

    /// The payload, read at the first level at which the checksum holds. Throws 25000.
    std::string ReadBarCode();

    /// Turns the first eight characters (rows, columns, patch width and height as hex pairs) into
    /// the chart's conditions and removes them from `text`.
    void SetChartInfo(std::string& text);

private:
    Properties* configuration = nullptr;
    SearchLevels base;
    SearchLevels current;
    std::vector<unsigned char> samples;  ///< A byte for each pixel, sample by sample.
};

/// "Hex pair to int": upper-case digits only; other characters are not refused.
int HexPaarZuInt(const std::string& text, int position);

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
