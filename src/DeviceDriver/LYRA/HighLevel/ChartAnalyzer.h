#pragma once

#include <string>

#include "DeviceDriver/LYRA/HighLevel/Barcode.h"
#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/HighLevel/ChartHelper.h"
#include "DeviceDriver/LYRA/HighLevel/FindMarkers.h"
#include "DeviceDriver/LYRA/HighLevel/PreScan.h"
#include "DeviceDriver/LYRA/HighLevel/SchnellSuche.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// Turns the scanned lines of one chart into its geometry. Each search starts from the levels
/// that the lines before it produced, so the calls belong in the order of the chart: start bar,
/// skew, barcode, rows.
///
/// A null scanner gives 20200, a prescan step other than 0 and 1 gives 20000, an undeclared row
/// 20001 and a mode other than SCAN_FWD and SCAN_REV 20101.
class ChartAnalyzer {
public:
    ChartAnalyzer();
    ~ChartAnalyzer();
    ChartAnalyzer(const ChartAnalyzer&) = delete;
    ChartAnalyzer& operator=(const ChartAnalyzer&) = delete;

    /// Keeps the store and checks the layout in it, unless the barcode is yet to supply that.
    /// Sets NUMBER_OF_ROWS of an edge-to-edge chart to 2.
    void OpenChart(Properties* conditions);
    void CloseChart();
    /// Throws the code of the first layout rule that the conditions break.
    void CheckConfigurationData() const;
    /// "Resize number of chart lines": to at least two.
    void ResizeAnzahlChartZeilen(int rows);

    /// Step 0 is the line across the start bar, step 1 the line along it.
    PrescanZeile* GetPrescanZeile(int step);
    void SetDataOfOnePrescanLine(int step, CScanner* scanner);
    /// "Search start bar": its centre and width on prescan line 0, in millimetres.
    void SearchStartbalken(CScanner* scanner, float& x, float& y, float& width, float nominalWidth);
    /// "Detect skew of the bar": its ends (in marker.fwd) and thickness on prescan line 1.
    void DetectSchraegeDesBalkens(CScanner* scanner, Marker& marker, float& thickness);

    void SetDataOfBarCodeScan(CScanner* scanner, TScanMode mode);
    /// The barcode's text without its checksum.
    std::string ReadBarCode();
    /// Moves the layout from the start of the text into the conditions, and checks it.
    void SetChartInfo(std::string& barcodeText);

    /// Valid until the chart is closed or its number of rows changes.
    ChartZeile* GetChartZeile(int row);
    void SetDataOfOneChartLine(int row, CScanner* scanner, TScanMode mode, bool extraRow);
    /// Finds the row's marks near the two nominal positions, given in scan order, and writes the
    /// marker's line of the row's direction.
    void SearchPositionMarks(CScanner* scanner, int row, const MarkenPos* nominal, Marker& marker);

    /// Non-zero skips the check of the scan parameters; cleared by OpenChart.
    int simulation = 0;
    /// Non-zero for the wide instrument, which takes charts 100 mm wider.
    int wideDevice = 0;

private:
    Properties* configuration = nullptr;
    SearchLevels levels;
    SchnellSuche schnellSuche;
    PreScan preScan;
    FindMarkers findMarkers;
    BarCode barCode;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
