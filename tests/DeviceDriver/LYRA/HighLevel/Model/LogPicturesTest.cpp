/*
 * Compares the raw RGB pictures that the ChartLogger writes with pictures drawn by hand. Decode
 * turns three bytes into one character, and Paper, Paste and Cross build the expected text in the
 * same form, so a mismatch can be read as a picture. The fixture's row has 120 samples of plain
 * paper with two mark candidates. Read resets the log first, so each comparison sees only the
 * pictures written since the last read.
 */
#include <cmath>
#include <map>

#include "DeviceDriver/LYRA/HighLevel/LyraConditions.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Fixtures.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

/// One character for each pixel: the colours by their initials, and a few greys.
using Picture = std::vector<std::string>;

constexpr float kPaper = 0.5f;
constexpr float kAreaWhite = 0.75f;

char Symbol(const std::string& rgb) {
    using namespace std::string_literals;
    // Strings with zero bytes need the s suffix, since a plain literal would end at the first
    // zero.
    static const std::map<std::string, char> symbols{
        {"\xFF\0\0"s, 'R'},    {"\0\xFF\0"s, 'G'}, {"\xFF\xFF\0"s, 'Y'},
        {"\xFF\xFF\xFF", 'W'}, {"\0\0\0"s, 'K'},   {"\x7F\x7F\x7F", '.'},  // paper
        {"\x3F\x3F\x3F", 'i'},  // paper, inverted against the areas' white
    };
    return symbols.contains(rgb) ? symbols.at(rgb) : '?';
}

Picture Decode(const std::string& bytes, std::size_t width = 102) {
    Picture picture;
    // Leftover bytes that do not fill a pixel become a '?', and a wrong width leaves a short last
    // row, so both spoil the comparison.
    for (std::size_t pixel = 0; 3 * pixel < bytes.size(); ++pixel) {
        if (pixel % width == 0) picture.emplace_back();
        picture.back() += Symbol(bytes.substr(3 * pixel, 3));
    }
    return picture;
}

// The red rows follow the samples and close off each picture.
Picture Paper(int rows, int redRows, int width = 102) {
    Picture picture(rows, std::string(width, '.'));
    picture.resize(rows + redRows, std::string(width, 'R'));
    return picture;
}

void Paste(Picture& picture, int row, int column, const Picture& detail) {
    for (const std::string& line : detail) {
        // A row outside the picture throws, but a detail that runs past the right edge would
        // lengthen the line, so callers must keep it inside.
        picture.at(row++).replace(column, line.size(), line);
    }
}

void Cross(Picture& picture, int row, int column, int size, char colour) {
    // Sizes are odd, so that the arms reach equally far: size 5 at row 102 covers rows 100 to 104.
    Paste(picture, row - size / 2, column, Picture(size, {colour}));
    Paste(picture, row, column - size / 2, {std::string(size, colour)});
}

const Picture kDigitFive{"WWWWW", "WRRRW", "WRWWW", "WRRRW", "WWWRW", "WRRRW", "WWWWW"};

template <class Line>
Line PaperLine(int samples) {
    Line line;
    // The count in the parameters and the size of the vector are separate and must be set
    // together.
    line.parameters.nSamples = samples;
    line.messwerte.resize(samples);
    for (Messwert& sample : line.messwerte) {
        sample.pixel.fill(kPaper);
    }
    return line;
}

struct LogPicturesTest : LogTest {
    LogPicturesTest() {
        row.zeile = 5;
        // The first candidate covers samples 100 to 107 and pixels 40 to 51, the second samples
        // 101 to 109 and pixels 70 to 81. Their last two numbers are a position relative to that
        // corner.
        row.marks[0] = {
            {{{100, 8, 40, 12, 0.6f, 3.25f, 5.75f}, {101, 9, 70, 12, kAreaWhite, 4, 4}}}, 2, 0};
        row.messwerte[107].flag[41] = kFlagInverted;
    }

    // The offset set by a test lives in a shared instance, which must not carry over into the next
    // test.
    ~LogPicturesTest() override { LyraConditions::ReleaseInstance(); }

    Picture Read(const std::string& name, int width = 102) {
        log->Reset();
        return Decode(Written(name), width);
    }

    ChartZeile row = PaperLine<ChartZeile>(120);
};

TEST_F(LogPicturesTest, AChartLineShowsCandidatesRowNumberAndGuides) {
    LyraConditions::Instance()->yOffset = 0.5f;
    log->WritePictureLog(LOG_PICT, &row);
    log->WritePictureLog(LOG_PRESCAN_PICT, &row);

    const auto expected = [](int leftGuide, int rightGuide) {
        Picture picture = Paper(120, 10);
        Paste(picture, 0, 0, kDigitFive);
        Paste(picture, 107, 41, {"i"});
        // Half a sample is taken off before cutting to whole numbers: 100 + 3.25 - 0.5 = 102.75
        // gives row 102, and 40 + 5.75 - 0.5 = 45.25 gives column 45.
        Cross(picture, 102, 45, 5, 'R');
        Cross(picture, 104, 73, 5, 'G');
        Paste(picture, 0, leftGuide, Picture(120, "Y"));
        Paste(picture, 0, rightGuide, Picture(120, "Y"));
        return picture;
    };
    // The offset of 0.5 moves the guides in this picture only; the prescan picture keeps them at
    // 35 and 66.
    EXPECT_EQ(Read("Pict.raw"), expected(32, 63));
    EXPECT_EQ(Read("PrescanPict.raw"), expected(35, 66));
}

TEST_F(LogPicturesTest, TheEnlargedPictureShowsOneWindowForEachMark) {
    row.marks[1] = {{{{20, 2, 0, 12, 0.6f, 1.5f, 1.5f}}}, 1, 0};
    log->WritePictureLogX10(LOG_PICT_X10, &row);

    // The two candidates of the first mark span samples 100 to 109, so ten samples become 100
    // rows. The second mark adds two samples, or 20 rows.
    Picture expected = Paper(100 + 20, 3, 1020);
    Paste(expected, 0, 0, kDigitFive);
    // Sample 107 is the eighth of its window, so it starts at row 70, and pixel 41 starts at
    // column 410.
    Paste(expected, 70, 410, Picture(10, "iiiiiiiiii"));
    // The same rule at ten times the size: (3.25 - 0.5) * 10 = 27.5 gives row 27, and (45.75 -
    // 0.5) * 10 = 452.5 gives column 452.
    Cross(expected, 27, 452, 9, 'R');
    Cross(expected, 45, 735, 9, 'G');
    Cross(expected, 100 + 10, 10, 9, 'R');
    EXPECT_EQ(Read("PictX10.raw", 1020), expected);
}

TEST_F(LogPicturesTest, RequestsAreServedOnceAndTheFirstPictureShowsInTheSecond) {
    bool requests[] = {true, true};
    log->WriteMessbilder(&row, requests);
    // The first call clears the requests, so this one must add nothing: 130 rows are one picture
    // of 120 samples and 10 red rows.
    log->WriteMessbilder(&row, requests);
    EXPECT_EQ(Read("Pict.raw").size(), 130u);
    const Picture enlarged = Read("PictX10.raw", 1020);
    ASSERT_EQ(enlarged.size(), 103u);
    // Row 20 belongs to sample 102, where the first picture drew the horizontal arm of its red
    // cross over pixels 43 to 47. The arm shows here as inverted pixels in columns 430 to 479, and
    // the enlarged cross itself starts only at row 23.
    EXPECT_EQ(enlarged[20].substr(429, 52), "." + std::string(50, 'i') + ".");
}

TEST_F(LogPicturesTest, NoPictureReadsBeyondALineThatHasBecomeShorter) {
    row.marks[1] = {{{{110, 8, 40, 12, 0, NAN, 1e30f}}}, 1, 0};
    for (const int samples : {103, 6}) {
        // Only the samples are replaced. The marks and the sample count of 120 in the parameters
        // still describe the longer line.
        row.messwerte = PaperLine<ChartZeile>(samples).messwerte;
        bool requests[] = {true, true};
        log->WriteMessbilder(&row, requests);
        const Picture picture = Read("Pict.raw");
        ASSERT_EQ(std::ssize(picture), samples + 10);
        // Details that do not fit are left out whole. With 103 samples the cross at row 102 would
        // reach row 104, and with 6 samples the seven-row digit is too tall.
        EXPECT_EQ(picture[samples - 1].find_first_not_of(".Y"), std::string::npos);
        // Of the window from 100 to 109 three samples remain, giving 30 rows and 3 red ones; with
        // 6 samples nothing remains but the red rows.
        EXPECT_EQ(std::ssize(Read("PictX10.raw", 1020)), samples == 103 ? 33 : 3);
    }
}

TEST_F(LogPicturesTest, RowNumbersHaveAtMostTwoCells) {
    // Each text is the glyph without its white border rows. 123 shows its last digit behind a cell
    // with an X, and -1 shows a single X.
    const std::pair<int, Picture> numbers[] = {
        {10, {"WRRWWWRRRW", "WWRWWWRWRW", "WWRWWWRWRW", "WWRWWWRWRW", "WRRRWWRRRW"}},
        {42, {"WRWRWWRRRW", "WRWRWWWWRW", "WRRRWWRRRW", "WWWRWWRWWW", "WWWRWWRRRW"}},
        {67, {"WRRRWWRRRW", "WRWWWWWWRW", "WRRRWWWRRW", "WRWRWWRWWW", "WRRRWWRWWW"}},
        {98, {"WRRRWWRRRW", "WRWRWWRWRW", "WRRRWWRRRW", "WWWRWWRWRW", "WRRRWWRRRW"}},
        {123, {"WRWRWWRRRW", "WWRWWWWWRW", "WRWRWWRRRW", "WWRWWWWWRW", "WRWRWWRRRW"}},
        {-1, {"WRWRW.....", "WWRWW.....", "WRWRW.....", "WWRWW.....", "WRWRW....."}},
    };
    for (const auto& number : numbers) {
        // Seven samples are just enough for a digit with its border.
        row = PaperLine<ChartZeile>(7);
        row.zeile = number.first;
        log->WritePictureLog(LOG_PICT, &row);
        const Picture picture = Read("Pict.raw");
        for (int line = 0; line < 5; ++line) {
            EXPECT_EQ(picture.at(line + 1).substr(0, 10), number.second[line]) << number.first;
        }
    }
}

TEST_F(LogPicturesTest, APrescanLineShowsOnlyCrossesThatFit) {
    auto line = PaperLine<PrescanZeile>(20);
    // Positions are rounded here: 1.5 gives row 2 and 99.4 column 99, so that cross just touches
    // the top and right edges. 17.5 gives row 18, whose cross would need row 20 of a picture that
    // ends at 19.
    line.pos = {{{1.5f, 99.4f}, {17.5f, 50.5f}}};
    line.messwerte[10].flag[0] = kFlagInverted;
    // NaN and values below 0 come out black, and values from 1 upwards white.
    const float extremes[] = {NAN, -0.1f, -INFINITY, 1.0f, 1e30f};
    std::copy(std::begin(extremes), std::end(extremes), line.messwerte[12].pixel.begin());
    log->WritePrescanPictureLog(LOG_PRESCAN_PICT, &line);

    Picture expected = Paper(20, 3);
    Cross(expected, 2, 99, 5, 'R');
    Paste(expected, 12, 0, {"KKKWW"});
    EXPECT_EQ(Read("PrescanPict.raw"), expected);
}

TEST_F(LogPicturesTest, ScannerPicturesShowOnePass) {
    CScanner scanner;
    scanner.timeStamps = {.samplesFwd = 2, .samplesRev = 1};
    // Point 2 is the single reverse sample, behind two forward ones that stay black. A
    // paper-coloured row therefore proves that the reverse pass was drawn.
    scanner.points[2].lineValues.fill(kPaper);
    const std::string black(102, 'K');

    const struct {
        float yOffset;
        std::vector<int> guides;
    } cases[] = {{0.005f, {35, 66}}, {-0.5f, {37, 68}}, {6.0f, {29}}, {-1e30f, {}}};
    // The guides stay 31 columns apart. With the offset 6 the right one is at 29 and the left one
    // would be at -2, so it is dropped; the huge offset drops both.
    for (const auto& c : cases) {
        LyraConditions::Instance()->yOffset = c.yOffset;
        log->WriteImageData(LOG_IMAGE, &scanner);
        Picture expected = Paper(1, 10);
        for (const int guide : c.guides) {
            expected[0][guide] = 'Y';
        }
        EXPECT_EQ(Read("Image.raw"), expected) << c.yOffset;
    }

    log->WriteBarcodePicture(LOG_PRESCAN_PICT, &scanner, SCAN_REV);
    EXPECT_EQ(Read("PrescanPict.raw"), Paper(1, 3));

    // With no reverse samples the picture falls back to the two forward ones. The offset of the
    // last case still applies, so no guides appear.
    scanner.timeStamps.samplesRev = 0;
    log->WriteImageData(LOG_IMAGE, &scanner);
    Picture forward = Paper(2, 10);
    Paste(forward, 0, 0, {black, black});
    EXPECT_EQ(Read("Image.raw"), forward);
}

}  // namespace
}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
