/*
 * Draws Code 39 bars as pixel rows and checks what the decoder and the chart reader make of them.
 * `RowOf` turns characters into rows; some tests hand these straight to `BarCodeDecoder`, while
 * `ChartBarcode` copies them into the points of a simulated scan and reads them through `BarCode`.
 * On that path the brightness levels, the scan direction and the checksum count as well. One test
 * runs the zint program, if it is installed, as an independent reference for the tables.
 */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "DeviceDriver/LYRA/HighLevel/BarCodeDecoder.h"
#include "DeviceDriver/LYRA/HighLevel/Barcode.h"
#include "DeviceDriver/LYRA/HighLevel/Search/Drawing.h"
#include "support/Caught.h"
#include "virtual/charts/Code39.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

// What `zint -b 8 --dump` makes of these characters: a bit for each module, 1 for black.
constexpr std::string_view kAlphabet = "*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr std::string_view kZintDump =
    "96D536B4AD656D95535B4D566AA5B696ACB5A96B4B6D2AB2DACAB6554DB53569AACD6A9A"
    "D4DB52AD36B4ADA5566D595ACAB659569AB66AA5AD96A9B54ADB2B535A925494A5254929"
    "6D";
// Nine bars and spaces, six of one module and three of two, make twelve; the thirteenth is the
// white gap before the next character.
constexpr int kModulesPerCharacter = 13;

using Picture = std::vector<unsigned char>;

/// One row of the line sensor, two pixels to a module.
Picture RowOf(std::string_view text, unsigned char black = 0, unsigned char white = 255) {
    Picture row;
    for (const char character : text) {
        // A character's place in `kAlphabet` gives its place in the dump, so the two constants
        // must keep the same order. '0' has index 1 and starts at bit 13: hexadecimal digit 3,
        // mask 8 >> 1 = 4.
        const std::size_t first = kAlphabet.find(character) * kModulesPerCharacter;
        for (std::size_t bit = first; bit < first + kModulesPerCharacter; ++bit) {
            const int digit = std::stoi(std::string(1, kZintDump.at(bit / 4)), nullptr, 16);
            row.insert(row.end(), 2, digit & (8 >> bit % 4) ? black : white);
        }
    }
    // Fills the rest with white up to the width of the sensor. Anything beyond that width would be
    // cut off, and a character takes 26 pixels.
    row.resize(kLinePixels, white);
    return row;
}

std::string Decode(const std::vector<std::string_view>& rows) {
    Picture picture;
    for (const std::string_view text : rows) {
        // The two shades lie right at the decoder's limit of 128: a pixel equal to the limit
        // counts as black, one step more as white.
        const Picture row = RowOf(text, 128, 129);
        picture.insert(picture.end(), row.begin(), row.end());
    }
    return BarCodeDecoder(picture, kLinePixels, 128).GetText();
}

TEST(Code39, ReadsWhatZintWrites) {
    std::string read;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        const std::string_view character = kAlphabet.substr(i, 1);
        // Three equal rows are enough to form a group that gives its character.
        read += Decode({character, character, character});
    }
    // The last four characters, $ / + and %, come back as question marks, while the space before
    // them is a character of its own.
    EXPECT_EQ(read, "*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. ????");
}

/// The modules that the zint command prints for "*", the character and "*": 1 for black. None if
/// zint cannot be run.
std::optional<std::string> ZintModules(char character) {
    // The single quotes keep the shell from interpreting characters such as $ or a space. This
    // holds as long as the alphabet has no single quote itself.
    const std::string command = "zint -b 8 --dump -d '" + std::string(1, character) + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string modules;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        // Blanks and line breaks between the digits of the dump are skipped.
        if (!std::isxdigit(c)) continue;
        const int digit = std::stoi(std::string(1, static_cast<char>(c)), nullptr, 16);
        for (int bit = 8; bit > 0; bit /= 2) {
            modules += digit & bit ? '1' : '0';
        }
    }
    // popen also succeeds when the shell cannot find the program, so only the exit status shows
    // whether the collected modules are worth anything.
    if (pclose(pipe) != 0) return std::nullopt;
    return modules;
}

/// The elements of the character that begins at `first`, as 'n' and 'w', from their widths.
std::string Elements(const std::string& modules, std::size_t first) {
    std::string elements;
    std::size_t end = first;
    // Stops after the ninth element, so the gap behind a character is not counted. If the modules
    // run out early, the result is shorter than nine and matches no full pattern.
    while (elements.size() < 9 && end < modules.size()) {
        const std::size_t start = end;
        while (end < modules.size() && modules[end] == modules[start]) {
            ++end;
        }
        // Any run longer than one module is wide: "1011" gives "nnw".
        elements += end - start > 1 ? 'w' : 'n';
    }
    return elements;
}

// zint is an encoder of its own: the table of the printed charts and that of the decoder must both
// agree with it, and the characters that the chart reader does not know must stay unknown.
TEST(Code39, TablesAgreeWithZint) {
    if (std::system("zint --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "zint is not installed, so the Code 39 tables cannot be checked against "
                        "its encoder; ./dev test installs it";
    }
    // The star is left out here because it frames every symbol and is compared in each round.
    for (const char character : kAlphabet.substr(1)) {
        SCOPED_TRACE(testing::Message() << "'" << character << "'");
        std::optional<std::string> modules = ZintModules(character);
        ASSERT_TRUE(modules.has_value());
        // The dump fills its last hexadecimal digit with white.
        constexpr std::size_t kSymbolModules = 3 * kModulesPerCharacter - 1;
        // Three characters without the last gap are 38 modules. The dump comes in whole digits, so
        // 40 are expected, and the resize removes the two that only fill up.
        ASSERT_EQ(modules->size(), (kSymbolModules + 3) / 4 * 4);
        modules->resize(kSymbolModules);
        const bool known =
            character != '$' && character != '/' && character != '+' && character != '%';
        if (known) {
            EXPECT_EQ(Virtual::Code39Pattern(character), Elements(*modules, kModulesPerCharacter));
        }
        EXPECT_EQ(Virtual::Code39Pattern('*'), Elements(*modules, 0));

        Picture row;
        for (const char module : *modules) {
            row.insert(row.end(), 2, module == '1' ? 0 : 255);
        }
        row.resize(kLinePixels, 255);
        Picture picture;
        // The decoder gets the same row three times, the number that forms a group.
        for (int i = 0; i < 3; ++i) {
            picture.insert(picture.end(), row.begin(), row.end());
        }
        const std::string read = BarCodeDecoder(picture, kLinePixels, 128).GetText();
        EXPECT_EQ(read, std::string("*") + (known ? character : '?') + "*");
    }
}

// Rows that do not have the commonest length, empty ones included, separate groups; each group
// adds its text to the result.
TEST(Code39, RowsOfTheCommonestLengthFormGroupsThatVote) {
    const std::pair<std::vector<std::string_view>, const char*> cases[] = {
        {{}, ""},
        {{"", "", ""}, ""},
        {{"AB", "AB", "CD"}, "AB"},
        {{"EF", "AB", "CD", "AB"}, "AB"},
        {{"AB", "CD", "EF", "EF"}, "??"},
        {{"AB", "AB", "AB", "", "CD", "CD"}, "AB"},
        {{"AB", "AB", "AB", "X", "AB", "AB", "AB", "", "", "CD", "CD", "CD"}, "ABABCD"},
        {{"XYZ", "XYZ", "XYZ", "AB", "AB", "AB"}, "AB"},
    };
    for (const auto& [rows, text] : cases) {
        EXPECT_EQ(Decode(rows), text) << testing::PrintToString(rows);
    }
}

TEST(Code39, BarsMayTouchBothEndsOfTheRow) {
    Picture row = RowOf("1A");
    // Two characters take 52 pixels, the last two being the white gap. Cutting to 50 lets the
    // final bar end at the last pixel, with no white behind it to close it.
    row.resize(50);
    Picture picture;
    for (int i = 0; i < 3; ++i) {
        picture.insert(picture.end(), row.begin(), row.end());
    }
    EXPECT_EQ(BarCodeDecoder(picture, 50, 128).GetText(), "1A");
}

class ChartBarcode : public SearchTest {
protected:
    ChartBarcode() { reader.Init(&conditions); }

    /// Prints the characters one to a group. The payload, or the failure.
    std::string Read(std::string_view text, TScanMode mode = SCAN_FWD) {
        // Each character gets three samples, with one of bare paper before it and one after the
        // last. "AB*173" needs 25 samples, and A covers 1 to 3.
        const int nSamples = 4 * static_cast<int>(text.size()) + 1;
        ScanPaper(scanner, nSamples, 0.7f);
        for (int i = 0; i < nSamples; ++i) {
            if (i % 4 == 0) continue;
            // Here the row is only a mask, 0 for black and 1 for white; the transform below
            // replaces it with the brightness the test has set.
            const Picture row = RowOf(text.substr(i / 4, 1), 0, 1);
            // The reverse samples follow the forward ones and run backwards, so sample i of the
            // forward pass lies at the same x as 2 * nSamples - 1 - i.
            auto& point = scanner.points[mode == SCAN_FWD ? i : 2 * nSamples - 1 - i];
            std::transform(row.begin(), row.end(), point.lineValues.begin(),
                           [&](bool isWhite) { return isWhite ? white : black; });
        }
        reader.SetDataOfBarCodeScan(&scanner, mode);
        // Starts each reading from the default levels, as the reader is shared by all readings of
        // a test.
        reader.SetSearchLevels({});
        std::string payload;
        const std::string failure = FailureOf([&] { payload = reader.ReadBarCode(); });
        return payload + failure;
    }

    CScanner scanner;
    BarCode reader;
    // By default both values lie outside 0 to 1, and the reader has to cope with that.
    float black = -0.1f;
    float white = 1.2f;
};

TEST_F(ChartBarcode, ChecksumDecides) {
    const char* const wrongSum = "25000 barcode detection: checksum not ok";
    const char* const notFound = "25000 barcode detection: not found";
    // The number after the last star is the sum of the character codes up to and including that
    // star: 65 + 66 + 42 = 173 for "AB*". Blanks and zeros before the number and text after it do
    // no harm, a minus sign does. The sum with 2^32 added must not wrap around to a match.
    const std::pair<const char*, const char*> cases[] = {
        {"AB*173", "AB"},      {"*AB*215", "*AB"},          {"AB* 0173X", "AB"},
        {"AB*174", wrongSum},  {"AB*4294967469", wrongSum},  // 2^32 + 173
        {"AB*-173", notFound}, {"AB*", notFound},           {"AB173", notFound},
        {"", notFound},        {"$$*168", notFound},  // read as "??", which has that sum
    };
    for (const auto& [printed, result] : cases) {
        EXPECT_EQ(Read(printed), result) << printed;
    }
    EXPECT_EQ(Read("AB*173", SCAN_REV), "AB");
}

TEST_F(ChartBarcode, ThirteenLevelsAreTried) {
    // NaN bars must count as black at every level. White at 0.1 is read as white only once the
    // level has dropped below it.
    black = kNan;
    white = 0.1f;
    const std::string trace = Trace([&] { EXPECT_EQ(Read("AB*173"), "AB"); });
    std::string expected;
    // Starting from 0.5, the levels alternate between two series: times 1.14 upwards (0.57,
    // 0.6498, 0.740772) and times 0.74 downwards (0.37, 0.2738, 0.202612). After that they fall by
    // 0.02. Twelve retries and the first attempt make thirteen.
    for (const char* level :
         {"0.57", "0.37", "0.6498", "0.2738", "0.740772", "0.202612", "0.182612", "0.162612",
          "0.142612", "0.122612", "0.102612", "0.082612"}) {
        expected += "\nBarcode: Result = ''\nSearch Barcode: neuer Versuch mit neuem Level (";
        expected += std::string(level) + ")";
    }
    EXPECT_EQ(trace, expected + "\nBarcode: Result = 'AB*173'");

    // Although 0.085 is above the last level, 0.082612, the margin is too small, and the reader
    // gives up.
    white = 0.085f;
    EXPECT_EQ(Read("AB*173"), "25000 barcode detection: not found");
}

TEST_F(ChartBarcode, NeedsSamples) {
    // Samples of the forward pass do not help when the reverse pass is asked for.
    scanner.timeStamps.samplesFwd = 5;
    EXPECT_EQ(FailureOf([&] { reader.SetDataOfBarCodeScan(&scanner, SCAN_REV); }),
              "22000 barcode detection: no samples !");
}

TEST_F(ChartBarcode, ChartInformationBecomesTheLayout) {
    // One character too short: the call must fail before it changes the layout, and it must leave
    // `text` whole, since the next call goes on with it.
    std::string text = "0A1E080";
    Caught<Corvana::Utilities::Exceptions::OutOfRangeException>([&] { reader.SetChartInfo(text); });
    EXPECT_EQ(IntCondition(&conditions, NUMBER_OF_ROWS), 2);

    text += "CJOB";
    reader.SetChartInfo(text);
    // The eight characters of the layout are removed from the caller's string and the rest stays.
    // Rows and columns are hexadecimal: 0A is 10 and 1E is 30.
    EXPECT_EQ(text, "JOB");
    EXPECT_EQ(IntCondition(&conditions, NUMBER_OF_ROWS), 10);
    EXPECT_EQ(IntCondition(&conditions, NUMBER_OF_COLUMS), 30);
    EXPECT_EQ(FloatCondition(&conditions, PATCH_SIZE_X), 8);
    EXPECT_EQ(FloatCondition(&conditions, PATCH_SIZE_Y), 9);
    EXPECT_EQ(FloatCondition(&conditions, MARKER_DISTANCE), 255);
    EXPECT_EQ(FloatCondition(&conditions, DIST_TO_FIRST_FIELD), 11.5);
    EXPECT_EQ(FloatCondition(&conditions, DIST_TO_FIRST_LINE_Y), 27.5);
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
