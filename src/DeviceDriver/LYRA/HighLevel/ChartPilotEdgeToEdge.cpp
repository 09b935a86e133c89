#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"
#include "Utilities/Tools/Numeric.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

void ChartPilot::InternalMeasurementForEdgeToEdgeScan() try {
    try {
        Store(NUMBER_OF_ROWS, kFirstGraybarRow);
        ScanTheFirstLineTwice();
        Store(NUMBER_OF_ROWS, Corvana::Utilities::Tools::SaturatingCast<int>(
                                  double{kRowsBesideGraybars} + Int(E2E_NUMBER_OF_GRAYBARS)));
        ScanTheFlatFields();
        FinishChart();
    } catch (const LYRAException& e) {
        AbandonRowsAfter(e);
        throw;
    }
}
VELA_CATCH_CHAIN

void ChartPilot::ScanTheFirstLineTwice() try { InternalMeasurementLYRA(false); }
VELA_CATCH_CHAIN

/// For a row beyond the first chart line: false for the last chart line and past it.
bool ChartPilot::IsGraybar(int row) const {
    return row - kFirstGraybarRow < Int(E2E_NUMBER_OF_GRAYBARS);
}

void ChartPilot::ScanTheFlatFields() try {
    try {
        // A repeat of the first line kept the instrument's y, so the start bar still lies where
        // the prescan saw it.
        const float yScale =
            DistanceFrom(m_prescanMarker.rev, m_currentMarker.rev, Float(DIST_TO_FIRST_LINE_Y))
                .Mean();
        // No marks put the head back on course from here on, so shifts add up over all bars.
        m_yShift = 0;
        do {
            m_pictureRequests = {};
            ScanTheNextTwoFlatFields(m_row, m_currentMarker, yScale);
        } while (IsGraybar(m_row));
    } catch (const LYRAException& e) {
        ChangeLedStatus(e.code);
        AbandonRows();
        throw;
    } catch (...) {
        AbandonRows();
        throw;
    }
}
VELA_CATCH_CHAIN

void ChartPilot::ScanTheNextTwoFlatFields(int row, Marker marker, float yScale) try {
    m_retrying = false;
    if (!SIMULATION_BUILD) m_yPos = ReadY();
    const float xEnd = LineEndX(marker);

    const auto retryText = [&] {
        return Concat("Retry 'DoTheUScanEdgeToEdgeScanChart': Zeile = ", m_row, "\n");
    };
    // Every sample's position is delivered, and nothing on a gray bar could show a shifted y.
    RunWithRetries({{kScanFailed}, kMaxOffLineMm, retryText, true}, [&] {
        m_row = row;
        m_currentMarker = marker;
        DoTheUScanEdgeToEdgeScanChart(yScale, xEnd);
    });
}
VELA_CATCH_CHAIN

void ChartPilot::DoTheUScanEdgeToEdgeScanChart(float yScale, float xEnd) try {
    m_yPos = ReadY();
    m_xStart = 0;
    const int row = m_row;
    const int bar = row - kFirstGraybarRow;
    const bool last = !IsGraybar(row + 1);
    const float interval = Float(E2E_GRAYBAR_INTERVAL);
    const float toChartLine = Float(E2E_GRAYBAR_TO_CHARTLINE);
    const float fromFirstBar = static_cast<float>(bar) * interval;

    // Gray bars have no marks, so they are placed by those of the first chart line.
    const MarkerLine firstLine = m_currentMarker.rev;
    const TScanPos left = PointOn(firstLine, m_xStart, yScale * (fromFirstBar + toChartLine));
    const TScanPos right = PointOn(firstLine, xEnd, yScale * (fromFirstBar + toChartLine));
    ScanForEdgeToEdgeScanFwd(left, right);
    ++m_row;

    const float step = yScale * (last ? toChartLine : interval);
    ScanForEdgeToEdgeScanRev({right.x, right.y + step}, {left.x, left.y + step}, last);
    if (last) {
        const float distance = yScale * (fromFirstBar + 2 * toChartLine);
        const MarkenPos nominal[2] = {{.x = firstLine.x2, .y = firstLine.y2 + distance},
                                      {.x = firstLine.x1, .y = firstLine.y1 + distance}};
        m_analyzer.SearchPositionMarks(&m_scanner, m_row, nominal, m_currentMarker);
        WriteRowPictures();
    }
    ++m_row;

    m_scanner.NormalizeOneScanLine(SCAN_FWD_REV);
    PutDataToEdgeToEdgeScanResultBuffer(row, m_results, m_graybarResults);
    const std::string label = last ? Concat("Graybar ", bar, " + last chartline")
                                   : Concat("Graybars ", bar, " + ", bar + 1);
    LogScan(LOG_SW_INTERFACE_LOG, label + '\0');
}
VELA_CATCH_CHAIN

void ChartPilot::ScanForEdgeToEdgeScanFwd(TScanPos start, TScanPos end) try {
    TakeForwardLine(start, end, 0);
    ScanForEdgeToEdgeScanLogging(SCAN_FWD, false);
}
VELA_CATCH_CHAIN

void ChartPilot::ScanForEdgeToEdgeScanRev(TScanPos start, TScanPos end, bool lastChartLine) try {
    TakeReverseLine(start, end);
    ScanForEdgeToEdgeScanLogging(SCAN_REV, lastChartLine);
}
VELA_CATCH_CHAIN

void ChartPilot::ScanForEdgeToEdgeScanLogging(TScanMode mode, bool lastChartLine) try {
    TakeInRow(mode);
    // The pictures of the last chart line wait for its marks.
    if (!lastChartLine) WriteRowPictures();
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
