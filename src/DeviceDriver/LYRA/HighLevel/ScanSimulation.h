#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CScanner;

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// The scan records of a chart log, each a block of parameters and one row of values per sample.
class MeasValFileParser {
public:
    using BlockParameters = std::map<std::string, double>;
    using BlockValues = std::vector<std::vector<double>>;

    /// Appends the records of a file as ChartLogger::LogScanData writes it. Throws 12000 for a line
    /// that is cut short, too long or not part of such a record.
    void Read(std::istream& records);

    int BlockCount() const { return static_cast<int>(parameters.size()); }
    /// Both throw OutOfRangeException for a block that was not read.
    BlockParameters* GetParametersOfTwoScanLines(int block);
    BlockValues* GetValuesOfTwoScanLines(int block);

private:
    bool TakeLine(std::string_view line);

    std::vector<BlockParameters> parameters;
    std::vector<BlockValues> values;
};

/// Stands in for the instrument in a simulation build: puts recorded scans into the scanner.
class ScanSimulation {
public:
    /// Throws 22004 if the file cannot be opened, 12000 if it is damaged.
    void ReadMeasValFile(const std::string& fileName);
    /// The same for records that are not in a file.
    void ReadMeasVals(std::istream& records) { parser.Read(records); }

    int BlockCount() const { return parser.BlockCount(); }
    /// Makes a block the scanner's last scan; its spectra only if `spectral`. Throws 12000, and
    /// leaves the scanner alone, if the block does not hold the samples that it declares.
    void GetScanDatas(int block, CScanner* scanner, bool spectral);

private:
    MeasValFileParser parser;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
