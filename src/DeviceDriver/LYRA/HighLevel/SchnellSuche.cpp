/*
 * Finds position marks by sliding the template over the part of the sensor picture where the row's
 * marks can lie. A place fits if no cell contradicts the template and about 80 % of the black and
 * of the white cells are clearly met; values between the two levels count neither way. The store
 * must be set and the template drawn before a search, which uses whatever template is there. The
 * best place without a contradiction is remembered for the log.
 */
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/FindMarkers.h"
#include "DeviceDriver/LYRA/HighLevel/LyraConditions.h"
#include "DeviceDriver/LYRA/HighLevel/SearchSupport.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

using Template = SchabloneFuerQuickSearch;

bool IsKnown(StartUndEndmarkenForm form) {
    return form == StartUndEndmarkenForm::kRhombus || form == StartUndEndmarkenForm::kRectangle;
}

// 12 cells need 10 hits (9.6 rounded); no cells need none, so an empty template would fit
// everywhere.
int RequiredHits(int cells) {
    // A count is never negative, so adding a half rounds it to the nearest whole.
    return static_cast<int>(cells * 0.8f + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}

/// The pixels from `first` up to, but without, `end`.
struct PixelBand {
    int first;
    int end;
};

// The row's own mark lies within half a row of where the row is expected; the marks of the rows
// before and after it do not. While measuring, it is the spectral head that follows the row.
PixelBand BandOfMarks(StartUndEndmarkenForm form, float rowHeightMm) {
    const float markMm =
        form == StartUndEndmarkenForm::kRhombus ? kRhombusHeightMm : kRectangleHeightMm;
    // Half of what the mark and one row height leave free on the sensor, or 0 if they fill it.
    // With 100 pixels, of which mark and row take 60, the margin is 20 and the band runs from 20
    // to 80.
    const int margin =
        std::max(Truncate((kLinePixels - (markMm + rowHeightMm) / PIXEL_PITCH) * 0.5f + 0.5f), 0);
    const LyraConditions& chart = *LyraConditions::Instance();
    // A positive offset moves the band towards lower pixels: a shift of 5 turns 20 to 80 into 15
    // to 75. The limits below keep both ends on the sensor.
    const int shift = chart.prescanActive ? 0 : Truncate(chart.yOffset / PIXEL_PITCH + 0.5f);
    return {std::max(margin - shift, 0), kLinePixels - std::max(margin + shift, 0)};
}

}  // namespace

// Only the pointer is kept, so the store must outlive the searches that read it.
void SchnellSuche::Init(Properties* conditions) {
    configuration = conditions;
    SetBestPosition(-1, -1, 0, 0);
}

void SchnellSuche::SetBestPosition(int sample, int pixel, int blackHits, int whiteHits) {
    besteSample = sample;
    bestePixel = pixel;
    anzSchwarzePixel = blackHits;
    anzWeissePixel = whiteHits;
}

void SchnellSuche::InitSchabloneFuerMarkensuche(StartUndEndmarkenForm form,
                                                float samplingDistance) try {
    // Refused before the template is touched; its own Init would clear the old grid first.
    if (!IsKnown(form)) throw LYRAException(kBadMarkForm, "unexpected type of mark", VELA_HERE);
    schablone.Init(form, samplingDistance);
}
VELA_CATCH_CHAIN

bool SchnellSuche::SchablonePasstZumBereich(const ChartZeile* line, int startSample,
                                            int startPixel) try {
    RequireChartLine(line);
    const int nSamples = line->parameters.nSamples;
    if (startSample < 0 || startSample >= nSamples) {
        throw LYRAException(kUnexpectedSample,
                            Concat("unexpected start sample (", startSample, ")\n"), VELA_HERE);
    }
    if (startPixel < 0 || startPixel >= kLinePixels) {
        throw LYRAException(kUnexpectedPixel, Concat("unexpected start pixel (", startPixel, ")\n"),
                            VELA_HERE);
    }
    // Both size tests must come before Fits, which indexes samples and pixels without checking
    // them. A start outside the line is an error, but a template that juts out merely does not
    // fit.
    return startSample + schablone.width <= nSamples &&
           startPixel + schablone.height <= kLinePixels && Fits(*line, startSample, startPixel);
}
VELA_CATCH_CHAIN

bool SchnellSuche::Fits(const ChartZeile& line, int startSample, int startPixel) {
    const float black = line.current.blackLevel;
    const float white = line.current.whiteLevel;
    const int width = schablone.width;
    const int height = schablone.height;

    // Most places are bare paper, which the middle of the mark vetoes at once.
    if (schablone.nBlack > 0) {
        const int i = width / 2 - 1;
        const int j = height / 2 - 1;
        // Gives the same answer as the loop below, which would veto this cell too. The grid is
        // consulted because the shortcut holds only where black is expected.
        const bool bright = line.messwerte[startSample + i].pixel[startPixel + j] > white;
        if (bright && schablone.grid[i][j] == Template::kExpectBlack) return false;
    }

    int blackHits = 0;
    int whiteHits = 0;
    for (int i = 0; i < width; ++i) {
        const int* cells = schablone.grid[i].data();
        const float* values = &line.messwerte[startSample + i].pixel[startPixel];
        // Free of branches, so that the compiler can test several pixels at a time.
        int vetoes = 0;
        for (int j = 0; j < height; ++j) {
            const int expectsWhite = cells[j] == Template::kExpectWhite;
            const int expectsBlack = cells[j] == Template::kExpectBlack;
            const int isWhite = values[j] > white;
            const int isBlack = values[j] < black;
            // The operands are 0 or 1, so the bitwise operators act as logical ones without a
            // jump.
            vetoes |= (expectsWhite & isBlack) | (expectsBlack & isWhite);
            whiteHits += expectsWhite & isWhite;
            blackHits += expectsBlack & isBlack;
        }
        // Tested once per sample. Hits counted so far are dropped, so a contradicted place never
        // becomes the best one.
        if (vetoes) return false;
    }

    // Comes before the test for enough hits, so that the log can show a near miss. Among places
    // with equally many black hits the first one stays.
    if (blackHits > anzSchwarzePixel)
        SetBestPosition(startSample, startPixel, blackHits, whiteHits);
    if (whiteHits < RequiredHits(schablone.nWhite) || blackHits < RequiredHits(schablone.nBlack)) {
        return false;
    }
    ChartLogger::Instance()->Log(LOG_TRACE, "\n", line.zeile, "\t", startSample, "\t", startPixel,
                                 "\t", whiteHits, "\t", blackHits);
    return true;
}

// Tries the samples from low to high at one pixel before moving to the next, and stops when the
// line's areas for this mark are full.
void SchnellSuche::QuickSearchForPositionMark(ChartZeile* line, int mark, int firstSample,
                                              int lastSample, int& count) try {
    RequireChartLine(line);
    const int row = line->zeile;
    const int rows = IntCondition(configuration, NUMBER_OF_ROWS);
    const auto form =
        static_cast<StartUndEndmarkenForm>(IntCondition(configuration, FORM_OF_MARKS));
    // Limits are pulled into the line rather than refused: -5 becomes 0, and a value past the end
    // becomes the last sample. Only a reversed range fails the check below.
    const int first = std::min(std::max(firstSample, 0), line->parameters.nSamples - 1);
    const int last = std::min(std::max(lastSample, 0), line->parameters.nSamples - 1);

    FailedChecks checks;
    checks.Require((row >= 0 && row < rows) || row == kPrescanChartRow, kUnexpectedChartLine,
                   "unexpected number of chart line (", row, ")!\n");
    checks.Require(IsKnown(form), kBadMarkForm, "unexpected type of mark (", static_cast<int>(form),
                   ")!");
    checks.Require(first <= last, kUnexpectedSample, "unexpected samples (FirstSample=", first,
                   ", LastSample=", last, ")\n");
    if (checks.Any()) throw checks.ToException(VELA_HERE);

    // at() throws for a mark that the line does not have, before count is changed.
    auto& areas = line->marks.at(mark).area;
    count = 0;
    SetBestPosition(0, 0, 0, 0);
    const PixelBand band = BandOfMarks(form, FloatCondition(configuration, PATCH_SIZE_Y));
    // These limits stand in for the bounds checks that Fits lacks: the template ends before
    // band.end and before the last sample.
    for (int p = band.first; p < band.end - schablone.height && count < std::ssize(areas); ++p) {
        for (int s = first; s < last - schablone.width; ++s) {
            if (!Fits(*line, s, p)) continue;
            areas[count++].Init(s, p, schablone.width, schablone.height);
            // Skips the pixels the match covers, so that one mark does not yield overlapping
            // candidates. A hit at pixel 20 with height 30 resumes at 51, as the loop adds one
            // more.
            p += schablone.height;
            break;
        }
    }

    if (count == 0) {
        ChartLogger::Instance()->Log(
            LOG_TRACE, "\nSchnellSuche::QuickSearchForPositionMark( Zeile ", row, ", Marke ", mark,
            " ): beste Position Sample ", besteSample, ", Pixel ", bestePixel,
            " => AnzSchwarzePixel ", anzSchwarzePixel, ", AnzWeissePixel ", anzWeissePixel, "\n");
    }
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
