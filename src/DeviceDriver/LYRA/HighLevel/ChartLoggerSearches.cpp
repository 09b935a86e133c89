/*
 * Logs the intermediate results of the search for chart marks: histograms, search levels, mark
 * positions and the values of a search area. WritePositionValues brings the two ends of a line
 * into one order and picks the record layout by log file. Apart from the trace record, a record
 * begins with a line break and leaves its last line open, so that AddFaktorToPositionValues can
 * extend it.
 */
#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "Utilities/Exceptions/LYRAException.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

void WriteEnds(std::ostream& out, const MarkerLine& ends) {
    out << "\t\t" << ends.x1 << '\t' << ends.y1 << '\t' << ends.x2 << '\t' << ends.y2;
}

void WriteMillimetreRecord(std::ostream& out, const ChartZeile* row, const MarkerLine& ends,
                           float barWidth) {
    if (row) {
        out << '\n' << row->zeile;
    } else {
        out << "\nBar";
    }
    const float distance = ends.x2 - ends.x1;
    WriteEnds(out, ends);
    // The last column is the slope: ends at (10, 100) and (260, 100.5) give 0.5 / 250 = 0.002. For
    // the bar, barWidth replaces the distance in the column before, but the slope still divides by
    // the distance.
    out << "\t\t" << (row ? distance : barWidth) << "\t\t" << (ends.y2 - ends.y1) / distance;
}

void WritePixelRecord(std::ostream& out, const ChartZeile& row) {
    out << '\n' << row.zeile << '\t';
    for (const MarkenPos& mark : row.pos) {
        out << '\t' << mark.sample << '\t' << mark.pixel;
    }
}

// Continues the line that the template match began.
void WriteTraceRecord(std::ostream& out, const ChartZeile& row, const MarkerLine& ends) {
    for (const MarkenKandidaten& mark : row.marks) {
        const AreaOfInterest& area = mark.area.at(mark.selected);
        out << '\t' << area.startSample << '\t' << area.startPixel;
    }
    // Both samples come before both pixels here, whereas WritePixelRecord pairs them mark by mark.
    out << '\t' << row.pos[0].sample << '\t' << row.pos[1].sample;
    out << '\t' << row.pos[0].pixel << '\t' << row.pos[1].pixel;
    WriteEnds(out, ends);
}

}  // namespace

void ChartLogger::LogHistogram(std::string_view label, const Histogram& histogram) try {
    if (!LogLevelPasstUndFileIstOffen(LOG_HISTOGRAMM)) return;
    std::ostream& out = Stream(LOG_HISTOGRAMM);
    out << '\n' << label;
    for (const int count : histogram) {
        out << '\t' << count;
    }
    out.flush();
}
VELA_CATCH_CHAIN

void ChartLogger::LogSearchLevels(LogFile file, SearchLevels levels, std::string_view label) try {
    Log(file, "\nSearchLevels\t", label, '\t', levels.blackLevel, '\t', levels.midLevel, '\t',
        levels.whiteLevel);
}
VELA_CATCH_CHAIN

void ChartLogger::WritePositionValues(LogFile file, const ChartZeile* row, float xa, float ya,
                                      float xb, float yb, float barWidth) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    // For a row not scanned with SCAN_FWD, the two ends are swapped. The slope is the same either
    // way, but the distance would change its sign. Without a row, the ends are taken as given.
    const bool reversed = row && row->scanMode != SCAN_FWD;
    const MarkerLine ends = reversed ? MarkerLine(xb, xa, yb, ya) : MarkerLine(xa, xb, ya, yb);
    std::ostream& out = Stream(file);
    if (file == LOG_POSITIONS) WriteMillimetreRecord(out, row, ends, barWidth);
    if (file == LOG_POS_PIXELS && row) WritePixelRecord(out, *row);
    if (file == LOG_TRACE && row) WriteTraceRecord(out, *row, ends);
    out.flush();
}
VELA_CATCH_CHAIN

void ChartLogger::AddFaktorToPositionValues(LogFile file, float factor1, float factor2) try {
    Log(file, "\t\t", factor1);
    // With factor2 at zero or below, the line gets one factor only.
    if (factor2 > 0) Log(file, "\t\t", factor2);
}
VELA_CATCH_CHAIN

void ChartLogger::WriteValuesOfAreaOfInterest(LogFile file, const AreaOfInterest* area,
                                              const std::vector<float>& values,
                                              const char* label) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    std::ostream& out = Stream(file);
    out << "\n\n" << label << "\niSmpl\t--> Pxl\nv";
    for (int pixel = 0; pixel < area->nPixels; ++pixel) {
        out << '\t' << pixel;
    }
    for (int sample = 0; sample < area->nSamples; ++sample) {
        out << '\n' << sample;
        for (int pixel = 0; pixel < area->nPixels; ++pixel) {
            // Values lie sample by sample: with nPixels = 5, sample 2 and pixel 3 read index 2 * 5
            // + 3 = 13. at() throws if the vector holds fewer values than the area needs.
            out << '\t' << values.at(sample * area->nPixels + pixel);
        }
    }
    out.flush();
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
