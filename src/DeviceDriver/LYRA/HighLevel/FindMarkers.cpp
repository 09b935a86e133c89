/*
 * Keeps the scanned rows of a chart and fills them from the scanner's passes.
 * ResizeAnzahlChartZeilen must make room before a row is filled or fetched. Two separate limits
 * apply to a row number: the count declared in the conditions and the size of the store.
 */
#include "DeviceDriver/LYRA/HighLevel/FindMarkers.h"

#include <algorithm>
#include <string>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

using Corvana::Utilities::Tools::Concat;

void RequireDeclaredRow(const Properties* conditions, int row, const char* noun) {
    // Without conditions the count is 0, so every row is refused.
    const int rows = conditions ? IntCondition(conditions, NUMBER_OF_ROWS) : 0;
    if (row >= 0 && row < rows) return;
    throw LYRAException(kUnexpectedChartLine,
                        Concat("unexpected number of chart ", noun, " (", row, ") - ", rows,
                               " lines are declared !\n"),
                        VELA_HERE);
}

void FindMarkers::Init(Properties* conditions, SchnellSuche* quickSearch) {
    configuration = conditions;
    schnellSuche = quickSearch;
}

void FindMarkers::Reset() {
    chartZeilen.clear();
}

void FindMarkers::ResizeAnzahlChartZeilen(int rows) try {
    chartZeilen.resize(std::max(rows, kPrescanChartRow + 1));
}
VELA_CATCH_CHAIN

ChartZeile& FindMarkers::StoredRow(int row) {
    if (row < 0 || row >= std::ssize(chartZeilen)) {
        throw LYRAException(kUnexpectedChartLine, Concat("unexpected chartline (", row, ")\n"),
                            VELA_HERE);
    }
    return chartZeilen[row];
}

ChartZeile* FindMarkers::GetChartZeile(int row) try {
    // A chart of one row declares row 0 alone, yet the prescan row is stored; it therefore skips
    // the declared limit but not the stored one.
    if (row != kPrescanChartRow) RequireDeclaredRow(configuration, row, "line");
    return &StoredRow(row);
}
VELA_CATCH_CHAIN

void FindMarkers::SetDataOfOneChartLine(int row, CScanner* scanner, TScanMode mode, bool extraRow,
                                        bool skipCheck) try {
    if (!extraRow) RequireDeclaredRow(configuration, row);
    RequireScanner(scanner);
    // The host may have raised NUMBER_OF_ROWS since the store was sized.
    ChartZeile& line = StoredRow(row);

    line.zeile = row;
    line.zusatzZeile = extraRow;
    line.scanMode = mode;
    line.parameters = ParametersOfPass(*scanner, mode);
    // Samples of the reverse pass are counted on from those of the forward pass.
    line.sampleOffset = mode == SCAN_FWD ? 0 : scanner->timeStamps.samplesFwd;
    // A throw here leaves the row with its new parameters but its former samples.
    if (!skipCheck) line.parameters.CheckValues();

    const auto points = PointsOfPass(*scanner, mode);
    // Also shrinks the list, so no samples of a longer earlier pass remain.
    line.messwerte.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Messwert& sample = line.messwerte[i];
        sample.spectrum = points[i].spectrum;
        sample.lab = points[i].Lab;
        TakeLineValues(points[i], sample, line.histogram);
    }
    ChartLogger::Instance()->LogHistogram("Zeile " + std::to_string(row), line.histogram);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
