/*
 * Turns the text of recorded scans into blocks and loads a chosen block into the scanner. The
 * parser takes the stream line by line; a line with the first key opens a block, which the
 * parameters and sample rows after it join. Parameters and rows lie in two vectors of equal
 * length, so one block number addresses both. Loading relies on the parser's checks of row width
 * and row count, and itself compares only the declared sample counts with the rows.
 */
#include "DeviceDriver/LYRA/HighLevel/ScanSimulation.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>

#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"
#include "Utilities/Tools/Numeric.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

using Corvana::Utilities::Tools::Concat;
using Corvana::Utilities::Tools::SaturatingCast;

// The columns of a sample line, which begins with the spectrum.
constexpr int kLabColumn = kSpmBandCount;
constexpr int kLineSensorColumn = kLabColumn + 3;
constexpr int kXColumn = kLineSensorColumn + kLineSensorPixelCount;
constexpr int kYColumn = kXColumn + 1;
constexpr std::size_t kColumns = kYColumn + 1;

// Twice what the longest numbers need.
constexpr std::size_t kMaxLineLength = 4096;

// Searched for as a pair: a key ends at a space directly followed by a tab, not at either of them
// alone.
constexpr std::string_view kKeyEnd = " \t";
constexpr std::string_view kFirstKey = "calibTime1";
constexpr std::string_view kColumnHeadings = "380 nm\t";

template <class T>
struct Key {
    const char* name;
    T TTimeStamps::*field;
};

constexpr Key<std::int32_t> kCountKeys[] = {
    {"samplesFwd", &TTimeStamps::samplesFwd},
    {"samplesRev", &TTimeStamps::samplesRev},
};

constexpr Key<float> kFloatKeys[] = {
    {"calibTime1", &TTimeStamps::calibTime1},
    {"fwdPosX1", &TTimeStamps::fwdPosX1},
    {"fwdPosY1", &TTimeStamps::fwdPosY1},
    {"fwdPosX2", &TTimeStamps::fwdPosX2},
    {"fwdPosY2", &TTimeStamps::fwdPosY2},
    {"fwdRampUpDnDist", &TTimeStamps::fwdRampUpDnDist},
    {"fwdSamplingDist", &TTimeStamps::fwdSamplingDist},
    {"calibTime2", &TTimeStamps::calibTime2},
    {"revPosX1", &TTimeStamps::revPosX1},
    {"revPosY1", &TTimeStamps::revPosY1},
    {"revPosX2", &TTimeStamps::revPosX2},
    {"revPosY2", &TTimeStamps::revPosY2},
    {"revRampUpDnDist", &TTimeStamps::revRampUpDnDist},
    {"revSamplingDist", &TTimeStamps::revSamplingDist},
};

bool IsKey(std::string_view text) {
    const auto matches = [text](const auto& key) { return text == key.name; };
    return std::ranges::any_of(kCountKeys, matches) || std::ranges::any_of(kFloatKeys, matches);
}

// The whole text must be one number. std::from_chars skips no leading blanks and ignores the
// locale, so 1.5 passes, while 1.5x or an empty text gives nothing.
std::optional<double> Number(std::string_view text) {
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

/// Empty unless the whole line consists of numbers between tabs.
std::vector<double> Numbers(std::string_view line) {
    std::vector<double> numbers;
    numbers.reserve(kColumns);
    // The bound includes line.size(), so that a tab at the end opens one more, empty field. A line
    // of 1, tab, 2 gives two numbers; 1, tab fails on the empty field and is no row.
    for (std::size_t begin = 0; begin <= line.size();) {
        const std::size_t end = std::min(line.find('\t', begin), line.size());
        const auto number = Number(line.substr(begin, end - begin));
        if (!number) return {};
        numbers.push_back(*number);
        begin = end + 1;
    }
    return numbers;
}

template <std::size_t Count>
void Narrow(const std::vector<double>& row, int firstColumn, std::array<float, Count>& values) {
    std::transform(row.begin() + firstColumn, row.begin() + firstColumn + Count, values.begin(),
                   [](double value) { return static_cast<float>(value); });
}

}  // namespace

// Blocks are appended, so the numbers of blocks from an earlier call stay valid. Peeking first
// ends the loop after the last line end instead of reading one more line that is not there.
void MeasValFileParser::Read(std::istream& records) try {
    std::array<char, kMaxLineLength> line;
    for (long number = 1; records.peek() != std::istream::traits_type::eof(); ++number) {
        // A line of more than 4095 characters sets the fail bit. gcount() includes the line end
        // that was removed, so taking off 1 gives the length, but only once good() has held.
        records.getline(line.data(), line.size());
        // A last line without its line end may have lost the last digits of a number.
        if (!records.good() ||
            !TakeLine({line.data(), static_cast<std::size_t>(records.gcount() - 1)})) {
            throw LYRAException(kInvalidArgument, Concat("damaged scan record in line ", number),
                                VELA_HERE);
        }
    }
}
VELA_CATCH_CHAIN

bool MeasValFileParser::TakeLine(std::string_view line) {
    if (line.empty()) return true;
    const std::string_view key = line.substr(0, line.find(kKeyEnd));
    // Both vectors must grow together, or a block number would no longer match them. The line is
    // not used up here: its value is stored below like that of the other keys.
    if (key == kFirstKey) {
        parameters.emplace_back();
        values.emplace_back();
    }
    if (parameters.empty()) return false;
    if (line.starts_with(kColumnHeadings)) return true;

    // The key equals the line when no separator was found. Excluding that case keeps remove_prefix
    // within the line.
    if (IsKey(key) && key != line) {
        line.remove_prefix(key.size() + kKeyEnd.size());
        // The record's label follows its first value.
        const auto value = Number(line.substr(0, line.find('\t')));
        // emplace refuses a key that the block already has, so a repeated parameter makes the line
        // invalid instead of replacing the first value.
        return value && parameters.back().emplace(key, *value).second;
    }

    std::vector<double> row = Numbers(line);
    if (row.size() != kColumns || std::ssize(values.back()) == kMaxScanSamples) return false;
    values.back().push_back(std::move(row));
    return true;
}

// The pointer leads into the vector and may dangle once Read opens another block.
MeasValFileParser::BlockParameters* MeasValFileParser::GetParametersOfTwoScanLines(int block) try {
    return &parameters.at(block);
}
VELA_CATCH_CHAIN

MeasValFileParser::BlockValues* MeasValFileParser::GetValuesOfTwoScanLines(int block) try {
    return &values.at(block);
}
VELA_CATCH_CHAIN

void ScanSimulation::ReadMeasValFile(const std::string& fileName) try {
    Corvana::Utilities::Tools::Classic<std::ifstream> file(fileName);
    // A stream that failed to open looks like one at its end, which Read would accept as holding
    // no records.
    if (!file) throw LYRAException(kCannotOpenFile, "can't open file " + fileName, VELA_HERE);
    ReadMeasVals(file);
}
VELA_CATCH_CHAIN

void ScanSimulation::GetScanDatas(int block, CScanner* scanner, bool spectral) try {
    // Not const, because operator[] below adds a key that the record lacks, with the value 0.
    auto& parameters = *parser.GetParametersOfTwoScanLines(block);
    TTimeStamps stamps;
    for (const auto& key : kCountKeys) {
        stamps.*key.field = SaturatingCast<std::int32_t>(parameters[key.name]);
    }
    for (const auto& key : kFloatKeys) {
        stamps.*key.field = static_cast<float>(parameters[key.name]);
    }

    // The parser has seen to it that the rows are complete and fit into the scanner.
    const auto& rows = *parser.GetValuesOfTwoScanLines(block);
    // Subtracting avoids the overflow that adding two large counts could cause: 100 rows with 60
    // forward need 40 in reverse. The signs are tested first, since 10 rows with 12 and -2 would
    // balance too.
    if (stamps.samplesFwd < 0 || stamps.samplesRev < 0 ||
        std::ssize(rows) - stamps.samplesFwd != stamps.samplesRev) {
        throw LYRAException(kInvalidArgument,
                            Concat("wrong number of samples in scan record ", block), VELA_HERE);
    }

    scanner->timeStamps = stamps;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TNormalizedScanPoint& point = scanner->points[i];
        Narrow(rows[i], kLineSensorColumn, point.lineValues);
        point.posX = static_cast<float>(rows[i][kXColumn]);
        point.posY = static_cast<float>(rows[i][kYColumn]);
        // Without spectra, the point keeps the spectrum and Lab values it had before.
        if (!spectral) continue;
        Narrow(rows[i], 0, point.spectrum);
        Narrow(rows[i], kLabColumn, point.Lab);
    }
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
