/*
 * Writes chart conditions, whole scans and values derived from them as tab-separated text to the
 * streams of ChartLogger. The methods ask LogLevelPasstUndFileIstOffen before they touch a stream,
 * and flush it once their record is out. Formatting is left to the helpers in the unnamed
 * namespace, which know nothing of log files. LogScanData and LogDensityAndLab both take their
 * samples from BothPasses, so their rows for one scan correspond one to one.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

constexpr int kFirstBandNm = 380;
constexpr int kBandStepNm = 10;

// The logged density is that of the mean reflectance from 420 nm up.
constexpr int kFirstDensityBand = 4;
// -log10(0.001) is 3.0, which is kMaxDensity. The two have to change together, or Density gets a
// jump at the limit.
constexpr float kMinReflectance = 0.001f;
constexpr float kMaxDensity = 3.0f;

enum class Shown { kInteger, kLength, kSearchMode, kMarkForm };

// An entry that gives no fourth value is read with FloatCondition, so an integer condition must
// name its kind.
struct DumpLine {
    ConditionId id;
    const char* name;
    const char* description;
    Shown shown = Shown::kLength;
};

constexpr DumpLine kChartDump[] = {
    {CHART_SIZE_X, "CHART_SIZE_X", "Breite der Chart"},
    {NUMBER_OF_ROWS, "NUMBER_OF_ROWS", "Anzahl Chartzeilen", Shown::kInteger},
    {NUMBER_OF_COLUMS, "NUMBER_OF_COLUMS", "Anzahl Felder pro Chartzeile", Shown::kInteger},
    {LARGE_BAR_SIZE_X, "LARGE_BAR_SIZE_X", "Breite des Startbalkens (horizontal)"},
    {LARGE_BAR_SIZE_Y, "LARGE_BAR_SIZE_Y", "Dicke des Startbalkens (vertikal)"},
    {DIST_TO_LARGE_BAR, "DIST_TO_LARGE_BAR", "Abstand vom Papierrand zum Startbalken"},
    {DIST_TO_FIRST_LINE_Y, "DIST_TO_FIRST_LINE_Y", "Vert. Abstand Startbalken - 1. Chartzeile"},
    {MARKER_DISTANCE, "MARKER_DISTANCE", "Abstand Start- <-> Endmarken"},
    {PATCH_SIZE_X, "PATCH_SIZE_X", "Breite der Chartfelder"},
    {PATCH_SIZE_Y, "PATCH_SIZE_Y", "Hoehe der Chartfelder"},
    {DIST_TO_FIRST_FIELD, "DIST_TO_FIRST_FIELD", "Abstand Startmarke <-> erstes Feld"},
    {PATCH_SEARCH_MODE, "PATCH_SEARCH_MODE", "Suchmodus Markensuche", Shown::kSearchMode},
    {FORM_OF_MARKS, "FORM_OF_MARKS", "Markenform", Shown::kMarkForm},
    {LOGGING_LEVEL, "LOGGING_LEVEL", "Logging Level", Shown::kInteger},
};

constexpr DumpLine kGraybarDump[] = {
    {E2E_GRAYBAR_INTERVAL, "E2E_GRAYBAR_INTERVAL", "Abstand zwischen Graubalken"},
    {E2E_GRAYBAR_TO_CHARTLINE, "E2E_GRAYBAR_TO_CHARTLINE", "Abstand Chartzeile <-> Graubalken"},
    {E2E_NUMBER_OF_GRAYBARS, "E2E_NUMBER_OF_GRAYBARS", "Anzahl Graubalken", Shown::kInteger},
};

constexpr const char* kUndefinedLabel = "UNDEFINIERT !";

/// Null for a type that has no layout to dump.
const char* ChartTypeLabel(int type) {
    if (type == Nativ) return "Nativ";
    if (type == Barcode_Workflow) return "Barcode_Workflow";
    if (type == Barcode_Chartinfo) return "Barcode_Chartinfo";
    if (type == EdgeToEdgeScan) return "EdgeToEdgeScan";
    // On null the caller drops the entire configuration record, so a new chart type stays out of
    // the log until it gets a line here.
    return nullptr;
}

const char* Label(MrkSearchMode mode) {
    if (mode == MrkSearchMode::kInvertedValues) return "SchwerPkt-Suche der inv. Messw.";
    if (mode == MrkSearchMode::kHoughSpace) return "SchwerPkt-Suche im Houghraum";
    return kUndefinedLabel;
}

const char* Label(StartUndEndmarkenForm form) {
    if (form == StartUndEndmarkenForm::kRhombus) return "Rhombus 5.0 mm x 2.5 mm (neu)";
    if (form == StartUndEndmarkenForm::kRectangle) return "Rechteck 5.0 mm x 2.5 mm (neu)";
    return kUndefinedLabel;
}

// Each entry starts with its line break instead of ending with one, so the caller has to end the
// last line itself.
void Dump(std::ostream& out, const Properties* conditions, std::span<const DumpLine> lines) {
    for (const DumpLine& line : lines) {
        out << "\n[VELA_]" << line.name << '\t' << line.description << '\t';
        switch (line.shown) {
            case Shown::kInteger:
                out << IntCondition(conditions, line.id);
                break;
            case Shown::kLength:
                out << FloatCondition(conditions, line.id);
                break;
            case Shown::kSearchMode:
                // The braces accept an int that matches no enumerator, and Label then prints
                // kUndefinedLabel for it.
                out << Label(MrkSearchMode{IntCondition(conditions, line.id)});
                break;
            case Shown::kMarkForm:
                out << Label(StartUndEndmarkenForm{IntCondition(conditions, line.id)});
                break;
        }
    }
}

void WriteEach(std::ostream& out, std::span<const float> values, const char* terminator = "\t") {
    for (const float value : values) {
        out << value << terminator;
    }
}

// Views the samples of both passes in the caller's array, without a copy. The end index comes from
// the timestamps and is clamped: -1 gives an empty span, and a count above kMaxScanSamples is cut
// to that limit. The array must hold as many points as the clamped count.
std::span<const TNormalizedScanPoint> BothPasses(const TTimeStamps& scan,
                                                 const TNormalizedScanPoint* points) {
    const int count = std::clamp(SamplesOf(SCAN_FWD_REV, scan).end, 0, kMaxScanSamples);
    return {points, static_cast<std::size_t>(count)};
}

void WriteScanGeometry(std::ostream& out, const TTimeStamps& scan) {
    const auto write = [&out](const char* key, auto value) {
        out << key << " \t" << value << '\n';
    };
    write("calibTime2", scan.calibTime2);
    write("samplesFwd", scan.samplesFwd);
    write("fwdPosX1", scan.fwdPosX1);
    write("fwdPosX2", scan.fwdPosX2);
    write("fwdPosY1", scan.fwdPosY1);
    write("fwdPosY2", scan.fwdPosY2);
    write("fwdRampUpDnDist", scan.fwdRampUpDnDist);
    write("fwdSamplingDist", scan.fwdSamplingDist);
    write("samplesRev", scan.samplesRev);
    write("revPosX1", scan.revPosX1);
    write("revPosX2", scan.revPosX2);
    write("revPosY1", scan.revPosY1);
    write("revPosY2", scan.revPosY2);
    write("revRampUpDnDist", scan.revRampUpDnDist);
    write("revSamplingDist", scan.revSamplingDist);
}

// The order of the groups has to match the loop in LogScanData: bands, L a b, line pixels,
// position. A column added on one side only would shift the headings after it.
void WriteScanColumnHeadings(std::ostream& out) {
    for (int band = 0; band < kSpmBandCount; ++band) {
        // Band 0 is 380 nm and band 4 is 380 + 4 * 10 = 420 nm, the first one that Density counts.
        out << kFirstBandNm + band * kBandStepNm << " nm\t";
    }
    out << "L \t  a \t  b \t";
    for (int pixel = 0; pixel < kLinePixels; ++pixel) {
        out << "BW-Pix" << pixel << '\t';
    }
    out << "posX \t  posY \t\n";
}

const char* PassLabel(bool noFilter) {
    return noFilter ? "noFilter" : "UVcut";
}

// Averages first and then takes one logarithm: a mean of 0.1 gives 1.0, and 0.01 gives 2.0. A mean
// above 1 gives a negative density.
float Density(const SpmBands& spectrum) {
    const auto bands = std::span(spectrum).subspan(kFirstDensityBand);
    const float mean = std::accumulate(bands.begin(), bands.end(), 0.0f) / bands.size();
    // The comparison keeps zero and negative means away from the logarithm, where they would give
    // infinity or NaN. A NaN mean fails it too and comes out as kMaxDensity.
    return mean > kMinReflectance ? -std::log10(mean) : kMaxDensity;
}

}  // namespace

// Without a configuration, or with a chart type that has no label, nothing is written, not even
// the heading.
void ChartLogger::LogConfigurationData(LogFile file, bool simulated, bool barcodeReverse) try {
    if (!configuration) return;
    const int type = IntCondition(configuration, CHART_TYPE);
    const char* typeLabel = ChartTypeLabel(type);
    if (!typeLabel || !LogLevelPasstUndFileIstOffen(file)) return;

    std::ostream& out = Stream(file);
    out << "\nConfigurationData:\n[VELA_]CHART_TYPE\t" << typeLabel << '\t' << type;
    Dump(out, configuration, kChartDump);
    out << "\n---\tWorkingDirectory\t" << prefix << '\t' << (simulated ? "Sim-Mode" : "---")
        << "\tBarcode" << (barcodeReverse ? "rev" : "fwd") << std::endl;
    if (type == EdgeToEdgeScan) {
        Dump(out, configuration, kGraybarDump);
        out << std::endl;
    }
}
VELA_CATCH_CHAIN

void ChartLogger::LogScanData(LogFile file, const TTimeStamps& timestamps,
                              const TNormalizedScanPoint* points, const std::string& label) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    std::ostream& out = Stream(file);
    out << "\ncalibTime1 \t" << timestamps.calibTime1;
    if (file != LOG_MEASURE_VALUES) {
        std::string printable = label;
        // Zero characters become spaces in a copy, which keeps the text's length and keeps binary
        // zeros out of the log.
        std::replace(printable.begin(), printable.end(), '\0', ' ');
        out << "\t\t" << printable;
    }
    out << '\n';
    WriteScanGeometry(out, timestamps);
    WriteScanColumnHeadings(out);
    for (const TNormalizedScanPoint& point : BothPasses(timestamps, points)) {
        WriteEach(out, point.spectrum);
        WriteEach(out, point.Lab);
        WriteEach(out, point.lineValues);
        out << point.posX << '\t' << point.posY << '\n';
    }
    out.flush();
}
VELA_CATCH_CHAIN

void ChartLogger::AddLabData(LogFile file, int count, const float* values, int row,
                             bool noFilter) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    std::ostream& out = Stream(file);
    out << PassLabel(noFilter) << '\t' << row << "\t\t";
    // The test has to come before the cast, which would turn -1 into a huge length. With a count
    // of zero or less, the line still gets its label and row.
    if (count > 0) WriteEach(out, {values, static_cast<std::size_t>(count)});
    out << std::endl;
}
VELA_CATCH_CHAIN

void ChartLogger::LogActualFieldPos(LogFile file, int row, const std::vector<float>& positions,
                                    bool noFilter) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    std::ostream& out = Stream(file);
    out << '\n' << PassLabel(noFilter) << '\t' << row << '\t';
    for (const float position : positions) {
        out << '\t' << position;
    }
    out.flush();
}
VELA_CATCH_CHAIN

void ChartLogger::AddNrmPixData(LogFile file, const std::vector<float>& values) try {
    // A vector that is too short is passed over silently, because AddNrmPixData2 takes a bare
    // pointer and relies on kSpmPixelCount readable floats. Of a longer one, only the first
    // kSpmPixelCount are written.
    if (values.size() >= kSpmPixelCount) AddNrmPixData2(file, values.data());
}
VELA_CATCH_CHAIN

void ChartLogger::AddNrmPixData2(LogFile file, const float* values) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    WriteEach(Stream(file), {values, kSpmPixelCount});
    Stream(file) << std::endl;
}
VELA_CATCH_CHAIN

void ChartLogger::LogDensityAndLab(LogFile file, const TTimeStamps& timestamps,
                                   const TNormalizedScanPoint* points) try {
    if (!LogLevelPasstUndFileIstOffen(file)) return;
    std::ostream& out = Stream(file);
    for (const TNormalizedScanPoint& point : BothPasses(timestamps, points)) {
        // A mean reflectance of 0.01 puts 2 in the first column, followed by L, a and b.
        out << Density(point.spectrum) << " \t";
        WriteEach(out, point.Lab, " \t");
        out << '\n';
    }
    out.flush();
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
