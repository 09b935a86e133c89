/*
 * Turns scanned lines into raw RGB pictures, with one picture row for each sample or ten in the
 * enlarged view. The searches' marks and the row number are first drawn as flags, either into the
 * samples themselves or into a separate overlay, and Colour then maps each flag and sensor value
 * to a pixel. The two canvas types let the same drawing code serve both resolutions. The files
 * carry no size information, so all rows of a picture, separators included, must have the same
 * width. WriteMessbilder runs the plain picture before the enlarged one, which therefore meets the
 * flags that the first one left.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/LyraConditions.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Utilities/Exceptions/Exceptions.h"
#include "Utilities/Tools/Numeric.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

using Corvana::Utilities::Tools::SaturatingCast;

namespace {

using Rgb = std::array<unsigned char, 3>;
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};

constexpr int kZoom = 10;
constexpr int kZoomedPixels = kZoom * kLinePixels;
using Row = std::array<Rgb, kLinePixels>;
using ZoomedRow = std::array<Rgb, kZoomedPixels>;

constexpr int kThickSeparatorRows = 10;
constexpr int kThinSeparatorRows = 3;
constexpr int kCrossArm = 2;
constexpr int kZoomedCrossArm = 4;
constexpr int kLatestZoomStartSample = 3000;

// The guides frame the 5 mm of the line along which the spectral head travels.
constexpr std::array kGuideColumns{CENTER_PIXEL - 15, CENTER_PIXEL + 16};
// At 0.162 mm for each pixel this is about a sixteenth of a pixel.
constexpr float kNegligibleOffsetMm = 0.01f;

// The digits 0 to 9 and the sign for any other value, with the margin around each.
constexpr int kCellWidth = 5;
constexpr int kOtherValueCell = 10;
// Each string holds eleven cells of five columns, so the digit 4 takes columns 20 to 24 and the
// sign for other values starts at column 50.
constexpr std::array<std::string_view, 7> kFont{
    "                                                       ",
    " ###  ##   ###  ###  # #  ###  ###  ###  ###  ###  # # ",
    " # #   #     #    #  # #  #    #      #  # #  # #   #  ",
    " # #   #   ###  ###  ###  ###  ###   ##  ###  ###  # # ",
    " # #   #   #      #    #    #  # #  #    # #    #   #  ",
    " ###  ###  ###  ###    #  ###  ###  #    ###  ###  # # ",
    "                                                       ",
};

/// The flags of a line's samples, as something to draw on.
struct FlagCanvas {
    // The canvas only refers to the samples, so drawing on a copy of it still changes the line's
    // flags. At() checks no bounds; the drawing functions have to.
    std::span<Messwert> samples;

    int Rows() const { return static_cast<int>(samples.size()); }
    static int Columns() { return kLinePixels; }
    unsigned char& At(std::size_t row, std::size_t column) const {
        return samples[row].flag[column];
    }
};

/// Flags at the enlarged picture's resolution.
struct ZoomedCanvas {
    std::span<unsigned char> flags;

    int Rows() const { return static_cast<int>(flags.size() / kZoomedPixels); }
    static int Columns() { return kZoomedPixels; }
    unsigned char& At(std::size_t row, std::size_t column) const {
        return flags[row * kZoomedPixels + column];
    }
};

/// A scan that was refused leaves its sample count in the line, but not its samples.
template <class Line>
std::span<Messwert> SamplesIn(Line& line) {
    const auto declared = static_cast<std::size_t>(std::max(line.parameters.nSamples, 0));
    // With 500 declared and 200 stored samples the span covers 200. Stored samples beyond the
    // declared count are left out.
    return std::span(line.messwerte).first(std::min(declared, line.messwerte.size()));
}

// The count is clamped to the three areas that exist, so a wrong count cannot lead outside the
// array.
std::span<const AreaOfInterest> Candidates(const MarkenKandidaten& mark) {
    return std::span(mark.area).first(std::clamp<int>(mark.count, 0, mark.area.size()));
}

/// Draws nothing unless the whole cross fits.
template <class Canvas>
void DrawCross(Canvas canvas, std::int64_t row, std::int64_t column, int arm, PixelFlag flag) {
    // The 64-bit coordinates leave room for adding the arm to a saturated position. With an arm of
    // 2, row 1 is too close to the edge and nothing is drawn.
    if (row < arm || row + arm >= canvas.Rows()) return;
    if (column < arm || column + arm >= canvas.Columns()) return;
    for (int step = -arm; step <= arm; ++step) {
        canvas.At(row + step, column) = flag;
        canvas.At(row, column + step) = flag;
    }
}

/// A centroid counts from 1 within its area.
std::int64_t CentroidIndex(int areaStart, float centroid, int zoom) {
    const auto scale = static_cast<float>(zoom);
    // An area that starts at 100 with centroid 3 means sample 102. At zoom 10 this gives 10 * 99 +
    // 35 = 1025, the middle of that sample's rows 1020 to 1029; at zoom 1 the added half serves to
    // round. The product is formed in 64 bits so that it cannot overflow.
    return zoom * (areaStart - std::int64_t{1}) + SaturatingCast(scale * centroid + scale / 2);
}

template <class Canvas>
void DrawCandidates(Canvas canvas, const ChartZeile& line, int zoom, int arm) {
    for (const MarkenKandidaten& mark : line.marks) {
        const auto areas = Candidates(mark);
        for (int i = 0; i < std::ssize(areas); ++i) {
            const AreaOfInterest& area = areas[i];
            // ResetAreas clears the areas but keeps the count, so a counted area may be empty and
            // has no centroid to draw.
            if (area.nPixels <= 0) continue;
            DrawCross(canvas, CentroidIndex(area.startSample, area.centroidSample, zoom),
                      CentroidIndex(area.startPixel, area.centroidPixel, zoom), arm,
                      i == mark.selected ? kFlagRed : kFlagGreen);
        }
    }
}

template <class Canvas>
void DrawDigit(Canvas canvas, int firstColumn, int value) {
    const int cell = value >= 0 && value <= 9 ? value : kOtherValueCell;
    for (std::size_t row = 0; row < kFont.size(); ++row) {
        for (int column = 0; column < kCellWidth; ++column) {
            const bool ink = kFont[row][cell * kCellWidth + column] == '#';
            canvas.At(row, firstColumn + column) = ink ? kFlagRed : kFlagWhite;
        }
    }
}

template <class Canvas>
void DrawNumber(Canvas canvas, int number) {
    // The font is seven rows high, and a shorter line gets no number instead of writes past its
    // end.
    if (canvas.Rows() < std::ssize(kFont)) return;
    if (number < 10) return DrawDigit(canvas, 0, number);
    // 57 is drawn as 5 and 7. For 123 the first cell gets 12, which shows as the sign for other
    // values, followed by 3. A negative row, such as the -1 set by Init, takes the branch above
    // and shows as that sign alone.
    DrawDigit(canvas, 0, number / 10);
    DrawDigit(canvas, kCellWidth, number % 10);
}

float WhiteMaximum(const ChartZeile& line) {
    // Without candidates the result stays 0, and inverted pixels with positive values then turn
    // black.
    float white = 0;
    for (const MarkenKandidaten& mark : line.marks) {
        for (const AreaOfInterest& area : Candidates(mark)) {
            white = std::max(white, area.maxValue);
        }
    }
    return white;
}

Rgb Grey(float value) {
    const unsigned char grey = GreyValue(value);
    return {grey, grey, grey};
}

Rgb Colour(unsigned char flag, float value, float white) {
    if (flag == kFlagPlain) return Grey(value);
    // With a white of 1.0, a dark value of 0.25 becomes 0.75 and is painted as grey 191, while a
    // value of 1.0 turns black. This makes the evaluated pixels stand out from their surroundings.
    if (flag == kFlagInverted) return Grey(white - value);
    if (flag == kFlagRed) return kRed;
    if (flag == kFlagGreen) return kGreen;
    return kWhite;
}

Row GreyRow(const LineSensorPixels& values) {
    Row row;
    std::transform(values.begin(), values.end(), row.begin(), Grey);
    return row;
}

int GuideShift() {
    const float yOffset = LyraConditions::Instance()->yOffset;
    // Offsets this small count as none, so the guides stay at their nominal columns.
    if (std::abs(yOffset) <= kNegligibleOffsetMm) return 0;
    return SaturatingCast<short>(yOffset / PIXEL_PITCH + 0.5f);
}

Row WithGuides(Row row, int shift) {
    for (const int guide : kGuideColumns) {
        // Without a shift the guides lie at columns 35 and 66, and a shift of 3 moves them to 32
        // and 63. A large offset can push a guide off the line, hence the range check.
        const int column = guide - shift;
        if (column >= 0 && column < kLinePixels) row[column] = kYellow;
    }
    return row;
}

template <class AnyRow>
void Write(std::ostream& out, const AnyRow& row) {
    // Rows are written as plain memory, which is correct only if Rgb has no padding.
    static_assert(sizeof(Rgb) == 3);
    out.write(reinterpret_cast<const char*>(row.data()), row.size() * sizeof(Rgb));
}

template <class AnyRow>
void WriteSeparator(std::ostream& out, int rows) {
    AnyRow red;
    red.fill(kRed);
    for (int i = 0; i < rows; ++i) {
        Write(out, red);
    }
}

/// The samples that a mark's candidates cover. They may stem from an earlier, longer scan.
SampleRange ZoomWindow(const MarkenKandidaten& mark, int sampleCount) {
    // The begin can only fall from 3000 and the end only rise from 0. Without candidates the
    // window is therefore empty and the caller's loop writes nothing.
    SampleRange window{kLatestZoomStartSample, 0};
    for (const AreaOfInterest& area : Candidates(mark)) {
        window.begin = std::min(window.begin, area.startSample);
        window.end = std::max(window.end, area.startSample + area.nSamples);
    }
    // Clamping to the samples present keeps the caller's index valid; an area wholly behind them
    // leaves begin at or above end.
    return {std::max(window.begin, 0), std::min(window.end, sampleCount)};
}

ZoomedRow Zoom(const Messwert& sample, ZoomedCanvas overlay, int overlayRow, float white) {
    ZoomedRow row;
    for (int column = 0; column < kZoomedPixels; ++column) {
        const int pixel = column / kZoom;
        unsigned char flag = overlay.At(overlayRow, column);
        // The overlay's own flags win. Whatever flag the sample carries, even a red cross from
        // WritePictureLog, appears here only as an inverted pixel.
        if (flag == kFlagPlain && sample.flag[pixel] != kFlagPlain) flag = kFlagInverted;
        row[column] = Colour(flag, sample.pixel[pixel], white);
    }
    return row;
}

}  // namespace

void ChartLogger::WriteImageData(LogFile file, const CScanner* scanner) try {
    // The gate comes first, so with logging off the scanner is not touched and a bad sample count
    // raises no exception.
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    const TScanMode lastPass = scanner->timeStamps.samplesRev > 0 ? SCAN_REV : SCAN_FWD;
    const int shift = GuideShift();
    for (const TNormalizedScanPoint& point : PointsOfPass(*scanner, lastPass)) {
        Write(Stream(file), WithGuides(GreyRow(point.lineValues), shift));
    }
    WriteSeparator<Row>(Stream(file), kThickSeparatorRows);
}
VELA_CATCH_CHAIN

void ChartLogger::WriteBarcodePicture(LogFile file, const CScanner* scanner, TScanMode mode) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    for (const TNormalizedScanPoint& point : PointsOfPass(*scanner, mode)) {
        Write(Stream(file), GreyRow(point.lineValues));
    }
    WriteSeparator<Row>(Stream(file), kThinSeparatorRows);
}
VELA_CATCH_CHAIN

void ChartLogger::WritePrescanPictureLog(LogFile file, PrescanZeile* line) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    const auto samples = SamplesIn(*line);
    for (const MarkenPos& position : line->pos) {
        // The positions are fractional indexes, rounded here to the nearest sample and pixel. A
        // position that was reset to 0, 0 leaves no cross, since the arms would not fit.
        DrawCross(FlagCanvas{samples}, SaturatingCast(position.sample + 0.5f),
                  SaturatingCast(position.pixel + 0.5f), kCrossArm, kFlagRed);
    }
    for (const Messwert& sample : samples) {
        Row row = GreyRow(sample.pixel);
        for (int pixel = 0; pixel < kLinePixels; ++pixel) {
            // Pixels flagged as inverted keep their grey value here, because kFlagInverted is
            // below kFlagRed.
            if (sample.flag[pixel] >= kFlagRed) row[pixel] = kRed;
        }
        Write(Stream(file), row);
    }
    WriteSeparator<Row>(Stream(file), kThinSeparatorRows);
}
VELA_CATCH_CHAIN

void ChartLogger::WritePictureLog(LogFile file, ChartZeile* line) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    const auto samples = SamplesIn(*line);
    DrawCandidates(FlagCanvas{samples}, *line, 1, kCrossArm);
    // The number is drawn after the crosses and covers any that lie in the top left corner.
    DrawRowNumber(line, nullptr);

    const float white = WhiteMaximum(*line);
    // The prescan aims the line sensor at the row, the measurement the spectral head.
    const int shift = file == LOG_PRESCAN_PICT ? 0 : GuideShift();
    for (const Messwert& sample : samples) {
        Row row;
        for (int pixel = 0; pixel < kLinePixels; ++pixel) {
            row[pixel] = Colour(sample.flag[pixel], sample.pixel[pixel], white);
        }
        Write(Stream(file), WithGuides(row, shift));
    }
    WriteSeparator<Row>(Stream(file), kThickSeparatorRows);
}
VELA_CATCH_CHAIN

void ChartLogger::WritePictureLogX10(LogFile file, ChartZeile* line) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    const auto samples = SamplesIn(*line);
    const int sampleCount = static_cast<int>(samples.size());
    // Ten flag rows are kept for each sample, and the vector starts with zeros, which is
    // kFlagPlain.
    std::vector<unsigned char> flags(samples.size() * kZoom * kZoomedPixels);
    const ZoomedCanvas overlay{flags};
    DrawCandidates(overlay, *line, kZoom, kZoomedCrossArm);
    const MarkenKandidaten& firstMark = line->marks[0];
    // The number goes to the top of the first mark's first candidate, or to the first sample if
    // there is none.
    const int numberSample = firstMark.count > 0 ? firstMark.area[0].startSample : 0;
    // The check keeps the address inside the overlay. The seven rows of the number fit behind it,
    // because each sample has ten.
    if (numberSample >= 0 && numberSample < sampleCount) {
        DrawRowNumber(line, &overlay.At(numberSample * kZoom, 0));
    }

    const float white = WhiteMaximum(*line);
    for (const MarkenKandidaten& mark : line->marks) {
        const SampleRange window = ZoomWindow(mark, sampleCount);
        // A window from sample 120 to 150 gives rows 1200 to 1499, and row 1207 is taken from
        // sample 120. The second mark's window follows without a separator, and samples that both
        // windows cover are written twice.
        for (int row = window.begin * kZoom; row < window.end * kZoom; ++row) {
            Write(Stream(file), Zoom(samples[row / kZoom], overlay, row, white));
        }
    }
    WriteSeparator<ZoomedRow>(Stream(file), kThinSeparatorRows);
}
VELA_CATCH_CHAIN

void ChartLogger::WriteMessbilder(ChartZeile* line, bool* requests) try {
    if (requests[0]) WritePictureLog(LOG_PICT, line);
    // A request is cleared only after its picture was written, so an exception leaves it set.
    requests[0] = false;
    if (requests[1]) WritePictureLogX10(LOG_PICT_X10, line);
    requests[1] = false;
}
VELA_CATCH_CHAIN

void ChartLogger::DrawRowNumber(ChartZeile* line, unsigned char* overlay) try {
    if (overlay) {
        // The span is given seven rows without a check, so the caller must pass a pointer with
        // that much room behind it.
        DrawNumber(ZoomedCanvas{{overlay, kFont.size() * kZoomedPixels}}, line->zeile);
    } else {
        DrawNumber(FlagCanvas{SamplesIn(*line)}, line->zeile);
    }
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
