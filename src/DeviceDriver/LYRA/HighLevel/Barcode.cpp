/*
 * Reads the text of a barcode from one scan pass and turns its first characters into the chart's
 * layout. SetDataOfBarCodeScan fills the samples, ReadBarCode decodes these same samples at one
 * grey level after another until the checksum fits, and SetChartInfo writes the layout into the
 * conditions given to Init. Samples and search levels must therefore be set before ReadBarCode,
 * and Init must precede SetChartInfo.
 */
#include "DeviceDriver/LYRA/HighLevel/Barcode.h"

#include <charconv>
#include <limits>
#include <numeric>
#include <string_view>

#include "DeviceDriver/LYRA/HighLevel/BarCodeDecoder.h"
#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/SearchLevels.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

constexpr float kLevelStep = 0.02f;

/// The decimal number at the start of the text, or 0. One too large stays too large for any sum.
int LeadingNumber(std::string_view text) {
    // from_chars accepts neither leading blanks nor a plus sign. A text of blanks alone becomes
    // empty and gives 0.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (text.starts_with('+')) text.remove_prefix(1);
    int number = 0;
    const auto error = std::from_chars(text.data(), text.data() + text.size(), number).ec;
    if (error != std::errc::result_out_of_range) return number;
    return text.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

/// A decoded text, split at its last "*".
struct Reading {
    explicit Reading(const std::string& text) {
        const auto star = text.rfind('*');
        if (star == std::string::npos) return;
        payload = text.substr(0, star);
        checksum = LeadingNumber(std::string_view(text).substr(star + 1));
        // The star itself counts, with 42: "AB*173" holds, as 65 + 66 + 42 = 173.
        sum = std::accumulate(payload.begin(), payload.end(), int{'*'});
    }

    // Unread characters can add up by chance: "??" has the sum of "8F".
    bool IsGood() const {
        // Without a star both numbers are 0 and would match, so a checksum of 0 is refused.
        return checksum > 0 && checksum == sum &&
               payload.find(BarCodeDecoder::kUnreadable) == std::string::npos;
    }

    std::string payload;
    int checksum = 0;
    int sum = 0;
};

Reading Decode(const std::vector<unsigned char>& picture, float midLevel) {
    // Adding 0.5 before the cut rounds to the nearest byte: 0.4 becomes 102.
    const auto level = static_cast<std::uint8_t>(Truncate(midLevel * 255 + 0.5f));
    const std::string text = BarCodeDecoder(picture, kLinePixels, level).GetText();
    ChartLogger::Instance()->Log(LOG_TRACE, "\nBarcode: Result = '", text, "'");
    return Reading(text);
}

// Quarter millimetres on top of 6 mm: code 8 is 8 mm, code 72 is 24 mm.
float PatchSizeMm(int code) {
    return code * 0.25f + 6.0f;
}

}  // namespace

void BarCode::Init(Properties* conditions) {
    configuration = conditions;
    SetSearchLevels({});
}

void BarCode::Reset() {
    samples.clear();
    SetSearchLevels({});
}

// Retry levels are derived from base, while current moves along with the attempts.
void BarCode::SetSearchLevels(SearchLevels levels) {
    base = current = levels;
}

void BarCode::SetDataOfBarCodeScan(CScanner* scanner, TScanMode mode) try {
    // Emptied first, so that a failed call cannot leave the samples of an earlier scan to be read.
    samples.clear();
    const auto points = PointsOfPass(*scanner, mode);
    if (points.empty()) {
        throw LYRAException(kNoBarcodeSamples, "barcode detection: no samples !", VELA_HERE);
    }
    samples.resize(points.size() * kLinePixels);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A reverse pass is stored last sample first, which puts it in left-to-right order as
        // well.
        const auto& values = points[mode == SCAN_FWD ? i : points.size() - 1 - i].lineValues;
        std::transform(values.begin(), values.end(), &samples[i * kLinePixels], GreyValue);
    }
}
VELA_CATCH_CHAIN

// After the usual retries the level goes on falling in small steps, to half the lowest of them.
std::string BarCode::ReadBarCode() try {
    float lowest = 1.0f;
    Reading reading = Decode(samples, current.midLevel);
    for (int attempt = 1; !reading.IsGood(); ++attempt) {
        const float lowered = current.midLevel - kLevelStep;
        if (attempt <= kLevelRetries) {
            current = CalcLevels::Instance()->GetRetryLevels(base, attempt, true);
            lowest = std::min(lowest, current.midLevel);
        } else if (current.midLevel > 0.5f * lowest && lowered < current.midLevel) {
            // With a lowest retry level of 0.30 and a last one of 0.40, the steps run 0.38, 0.36
            // and on to 0.14, the first below 0.15. The search also ends when subtracting no
            // longer makes the level smaller.
            current.midLevel = lowered;
        } else {
            // Judged by the last reading alone. A text without a star, or one with question marks
            // and a fitting sum, counts as not found.
            const bool wrongSum = reading.checksum > 0 && reading.checksum != reading.sum;
            throw LYRAException(
                kBarcodeNotRead,
                wrongSum ? "barcode detection: checksum not ok" : "barcode detection: not found",
                VELA_HERE);
        }
        ChartLogger::Instance()->Log(LOG_TRACE, "\nSearch Barcode: neuer Versuch mit neuem Level (",
                                     current.midLevel, ")");
        reading = Decode(samples, current.midLevel);
    }
    return reading.payload;
}
VELA_CATCH_CHAIN

void BarCode::SetChartInfo(std::string& text) try {
    // Throws for fewer than eight characters, before the conditions or the text are touched.
    const std::string rest = text.substr(8);
    const int rows = HexPaarZuInt(text, 0);
    const int columns = HexPaarZuInt(text, 2);
    const float patchX = PatchSizeMm(HexPaarZuInt(text, 4));
    const float patchY = PatchSizeMm(HexPaarZuInt(text, 6));
    text = rest;

    constexpr float kMarkToPatchesMm = 7.5f;
    constexpr float kBarToPatchesMm = 23.0f;
    // "0A140808" means 10 rows and 20 columns of 8 mm patches: first line at 27 mm, marks 175 mm
    // apart, first field at 11.5 mm.
    configuration->SetProperty(NUMBER_OF_ROWS, Property(rows));
    configuration->SetProperty(NUMBER_OF_COLUMS, Property(columns));
    configuration->SetProperty(DIST_TO_FIRST_LINE_Y, Property(patchY * 0.5f + kBarToPatchesMm));
    configuration->SetProperty(MARKER_DISTANCE, Property(patchX * columns + 2 * kMarkToPatchesMm));
    configuration->SetProperty(PATCH_SIZE_X, Property(patchX));
    configuration->SetProperty(PATCH_SIZE_Y, Property(patchY));
    configuration->SetProperty(DIST_TO_FIRST_FIELD, Property(patchX * 0.5f + kMarkToPatchesMm));
}
VELA_CATCH_CHAIN

int HexPaarZuInt(const std::string& text, int position) {
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    // "1A" gives 16 * 1 + 10 = 26. at() throws if the pair reaches past the end of the text.
    return 16 * digit(text.at(position)) + digit(text.at(position + 1));
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
