#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

constexpr float kSmallPatchMm = 6.001f;
constexpr float kSmallPatchSkewTolerance = 0.025f;

/// The picture of a line is wanted most when the search on it has failed.
template <class Search, class Draw>
void SearchAndDraw(const Search& search, const Draw& draw) {
    try {
        search();
    } catch (...) {
        Attempt(draw);
        throw;
    }
    draw();
}

}  // namespace

/// Returns the bar's width, and the y of its centre in `y`.
float ChartPilot::FindStartBar(float& y) {
    float x = 0;
    float width = 0;
    m_analyzer.SetDataOfOnePrescanLine(0, &m_scanner);
    SearchAndDraw(
        [&] { m_analyzer.SearchStartbalken(&m_scanner, x, y, width, Float(LARGE_BAR_SIZE_Y)); },
        [&] { m_logger->WritePrescanPictureLog(LOG_PRESCAN_PICT, m_analyzer.GetPrescanZeile(0)); });
    return width;
}

/// Returns the bar's thickness.
float ChartPilot::FindStartBarEnds() {
    float thickness = 0;
    m_analyzer.SetDataOfOnePrescanLine(1, &m_scanner);
    SearchAndDraw(
        [&] { m_analyzer.DetectSchraegeDesBalkens(&m_scanner, m_currentMarker, thickness); },
        [&] { m_logger->WritePrescanPictureLog(LOG_PRESCAN_PICT, m_analyzer.GetPrescanZeile(1)); });
    m_prescanMarker.fwd = m_prescanMarker.rev = m_currentMarker.fwd;
    return thickness;
}

void ChartPilot::ReadBarcodeLine() {
    const TScanMode mode = BARCODE_SCAN_REVERSE ? SCAN_REV : SCAN_FWD;
    LogScan(LOG_PRESCAN, BARCODE_SCAN_REVERSE ? "Prescan 1 + Barcode" : "Barcode");
    m_logger->WriteBarcodePicture(LOG_PRESCAN_PICT, &m_scanner, mode);
    m_analyzer.SetDataOfBarCodeScan(&m_scanner, mode);
    m_barcodeText = m_analyzer.ReadBarCode();
    if (!IsSelfDescribing()) return;

    m_analyzer.SetChartInfo(m_barcodeText);
    m_logger->LogConfigurationData(LOG_TRACE, SIMULATION_BUILD, BARCODE_SCAN_REVERSE);
    LimitSkewForSmallPatches();
}

/// The analysis takes a row's direction from its number, so the reverse scan goes in as row 1.
void ChartPilot::FindFirstLineMarks(TScanMode mode) {
    const int row = mode == SCAN_REV ? kPrescanChartRow : 0;
    m_analyzer.SetDataOfOneChartLine(row, &m_scanner, mode, true);
    SearchAndDraw(
        [&] { SearchPredictedMarks(row); },
        [&] { m_logger->WritePictureLog(LOG_PRESCAN_PICT, m_analyzer.GetChartZeile(row)); });
}

void ChartPilot::AdoptFirstLine() {
    if (FIRST_LINE_REVERSE_ONLY) {
        m_currentMarker.fwd = m_currentMarker.rev;
        return;
    }
    // The start bar was only seen forward; in reverse it is displaced as the first line is.
    m_prescanMarker.rev.y1 -= m_currentMarker.fwd.y1 - m_currentMarker.rev.y1;
    m_prescanMarker.rev.y2 -= m_currentMarker.fwd.y2 - m_currentMarker.rev.y2;
}

/// Nothing raises the tolerance again.
void ChartPilot::LimitSkewForSmallPatches() {
    if (Float(PATCH_SIZE_X) <= kSmallPatchMm) m_skewTolerance = kSmallPatchSkewTolerance;
}

void ChartPilot::LogScan(LogFile file, const std::string& label) {
    m_logger->LogScanData(file, m_scanner.timeStamps, m_scanner.points.data(), label);
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
