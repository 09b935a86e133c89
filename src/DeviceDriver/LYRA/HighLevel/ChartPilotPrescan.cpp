/*
 * Finds where the chart lies before any row is measured. A pass across the start bar gives its y,
 * a pass along it gives its slope and a first scale in y, and the barcode line and the first chart
 * line are then placed relative to it. Later passes are laid out from the marks that earlier ones
 * left in m_currentMarker, so the order in LocateChart is fixed. Only a prescan that runs to its
 * end sets m_chartLocated, without which InternalMeasurementLYRA refuses to start.
 */
#include <algorithm>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

constexpr float kScanBeyondChartMm = 40.0f;
// The pass across the bar runs this far past the bar's nominal distance, so a bar that lies deeper
// than expected is still crossed.
constexpr float kScanBeyondBarMm = 80.0f;
constexpr int kStartBarAttempts = 5;
constexpr float kConvincingBarWidthMm = 4.0f;

// What is known of a chart that describes itself until its barcode has been read.
constexpr float kSelfDescribingSizeMm = 60.0f;
constexpr float kSelfDescribingBarcodeDistanceMm = 13.0f;

}  // namespace

void ChartPilot::OpenChart() try {
    m_row = 0;
    ClearRows();
    // ClearRows has just emptied this list. The empty rows in front make the common row index of
    // QueryCurrentRow fit the gray bars too.
    if (IsEdgeToEdge()) m_graybarResults.resize(kFirstGraybarRow);
    m_analyzer.OpenChart(&m_conditions);

    m_logger->Reset();
    m_logger->LogConfigurationData(LOG_TRACE, SIMULATION_BUILD, BARCODE_SCAN_REVERSE);
    m_logger->WriteUeberschrift(LOG_TRACE);

    m_lyraConditions->Reset();
    m_lyraConditions->prescanActive = 1;
    m_lyraConditions->yOffset = m_scanner.spm.calib.spmOffsetY;
}
VELA_CATCH_CHAIN

void ChartPilot::CloseChart() try {
    m_chartLocated = false;
    m_analyzer.CloseChart();
    m_logger->Reset();
    m_lyraConditions->Reset();
    m_currentMarker.Init();
    m_prescanMarker.Init();
    m_korrFaktor = {};
}
VELA_CATCH_CHAIN

void ChartPilot::TriggerPreScan() try {
    // Stays false until the last line, so a failed prescan also withdraws the position found by an
    // earlier one.
    m_chartLocated = false;
    // Clears the frozen flag along with the sum and the count, so that NextRowFactor measures this
    // chart afresh.
    m_korrFaktor = {};
    if (SIMULATION_BUILD) {
        SimulatePreScan();
    } else {
        try {
            LocateChart();
        } catch (const LYRAException& e) {
            // Only a LYRAException carries a code to show on the LED. Any other exception still
            // abandons the chart, and both kinds are passed on.
            ChangeLedStatus(e.code);
            WriteExceptionsLog(e, "TriggerPreScan", true);
            AbandonChart();
            throw;
        } catch (...) {
            AbandonChart();
            throw;
        }
    }
    m_chartLocated = true;
}
VELA_CATCH_CHAIN

void ChartPilot::LocateChart() {
    m_xStart = 0;
    const float maxX = Float(MAX_CHART_SIZE_X);
    float length = maxX;
    if (IsSelfDescribing()) {
        Store(CHART_SIZE_X, kSelfDescribingSizeMm);
        Store(LARGE_BAR_SIZE_Y, kSelfDescribingBarThicknessMm);
        Store(DIST_TO_BARCODE_LINE, kSelfDescribingBarcodeDistanceMm);
    } else {
        // Scans along x run a little past the nominal chart but not past the largest x allowed. A
        // 250 mm chart gives 290 mm.
        length = std::min(maxX, Float(CHART_SIZE_X) + kScanBeyondChartMm);
        // Here the patch size is already known. A self-describing chart gets the same check in
        // ReadBarcodeLine, once its barcode has supplied the layout.
        LimitSkewForSmallPatches();
    }
    OpenChart();

    const float barY = ScanAcrossStartBar();
    // The narrow width served only the pass across the bar. From here the chart may be as long as
    // the largest allowed, until the barcode tells its real size.
    if (IsSelfDescribing()) Store(CHART_SIZE_X, maxX);
    ScanAlongStartBar(barY, length);
    if (HasBarcode()) ScanBarcode(length);
    ScanFirstLine(length);
    m_scanner.NormalizeOneScanLine(SCAN_FWD_REV);
}

/// Returns the y of the bar's centre.
float ChartPilot::ScanAcrossStartBar() {
    const float x = ChartCentre();
    const float yEnd = Float(DIST_TO_LARGE_BAR) + kScanBeyondBarMm;
    float y = 0;
    float width = 0;
    // Only a bar that looks too narrow is looked at again; a search that throws ends the loop at
    // once. After the last attempt the width is kept as it is and left to the tolerance check
    // below.
    for (int attempt = 0; attempt < kStartBarAttempts; ++attempt) {
        m_scanner.SetMotorPwr(true);
        if (attempt == 0) m_scanner.SwitchLed(true);
        // A roll is never backed up behind kGripYMm, where homing leaves the lead of its next
        // chart; each look at its bar starts there again, not where the last look ended.
        if (attempt == 0 || IsEndless()) MoveToXyPos(x, kGripYMm);
        // A chart that is not endless visits the grip position only before the first attempt;
        // repeats return straight to the scan start.
        if (!IsEndless()) MoveToXyPos(x, kScanStartYMm);
        SleepMilliseconds(kPaperSettleMs);
        ScanToXyPos(x, yEnd, SCAN_FWD, 0);
        m_scanner.NormalizeLineSensorData(SCAN_FWD);
        LogScan(LOG_PRESCAN, "Prescan 0");
        width = FindStartBar(y);
        if (width >= kConvincingBarWidthMm) break;
    }
    CheckValue(width, Float(LARGE_BAR_SIZE_Y), m_barWidthTolerance, "prescan: startMarkerWidth",
               kPrescanOutOfLimit);
    return y;
}

void ChartPilot::ScanAlongStartBar(float y, float length) {
    // The slope of the bar is still unknown, so this pass keeps one y over its whole length. The
    // bar ends found on it give the slope that later passes follow.
    MoveToXyPos(m_xStart, y);
    ScanToXyPos(length, y, SCAN_FWD, 0);
    m_scanner.NormalizeLineSensorData(SCAN_FWD);
    // A barcode read in reverse is stored behind this line, and its record holds both.
    if (!BARCODE_SCAN_REVERSE) LogScan(LOG_PRESCAN, "Prescan 1");
    const float thickness = FindStartBarEnds();

    const MarkerLine& bar = m_prescanMarker.fwd;
    // A self-describing chart has not told its bar length yet, so only the skew can be judged.
    if (!IsSelfDescribing()) {
        CheckValue(bar.x2 - bar.x1, Float(LARGE_BAR_SIZE_X), m_barLengthTolerance,
                   "prescan: startMarkerLength", kPrescanOutOfLimit);
    }
    CheckValue(Skew(bar), 0, m_skewTolerance, "prescan:  skew", kPrescanOutOfLimit);

    // A few millimetres of bar say little about the whole sheet, so they count for a quarter.
    m_scale = (thickness / Float(LARGE_BAR_SIZE_Y) + 3.0f) * 0.25f;
    // The scale is the first entry of the running correction, since TriggerPreScan has emptied it.
    // A bar of nominal 10 mm found 10.4 mm thick gives (1.04 + 3) / 4 = 1.01.
    ++m_korrFaktor.count;
    m_korrFaktor.sum += m_scale;
    m_logger->AddFaktorToPositionValues(LOG_POSITIONS, m_scale, 0);
}

void ChartPilot::ScanBarcode(float length) {
    const TScanMode mode = BARCODE_SCAN_REVERSE ? SCAN_REV : SCAN_FWD;
    // m_currentMarker.fwd still holds the ends of the start bar here, so the distance counts from
    // the bar. With a scale of 1.01, 13 mm become 13.13 mm.
    ScanParallelTo(m_currentMarker.fwd, m_scale * Float(DIST_TO_BARCODE_LINE), length, mode);
    m_scanner.NormalizeLineSensorData(mode);
    ReadBarcodeLine();
}

// Leaves the marks of the first line in m_currentMarker, from which CalcNextScanPositions later
// places row 0 without a step in y.
void ChartPilot::ScanFirstLine(float length) {
    float distance = m_scale * Float(DIST_TO_FIRST_LINE_Y);
    if (!FIRST_LINE_REVERSE_ONLY) {
        ScanParallelTo(m_currentMarker.fwd, distance, length, SCAN_FWD);
        m_scanner.NormalizeLineSensorData(SCAN_FWD);
        LogScan(LOG_PRESCAN, "Line 0 fwd");
        FindFirstLineMarks(SCAN_FWD);
        CheckAlignment(m_currentMarker.fwd, "Fwd");
        // The forward line is now the first chart line itself, no longer the start bar.
        distance = 0;
    }

    // If the forward pass was left out, the line is still the start bar and the distance the full
    // step to the first line.
    const SpmPixels white = ScanParallelTo(m_currentMarker.fwd, distance, length, SCAN_REV);
    const std::string chipId = m_scanner.GetChipIdText();
    m_logger->Log(LOG_NRM_PIX_DATA, "%chip id: \t", chipId, "\n");
    m_logger->AddNrmPixData2(LOG_NRM_PIX_DATA, white.data());
    m_scanner.NormalizeLineSensorData(SCAN_REV);
    LogScan(LOG_PRESCAN, "Line 0 rew");
    FindFirstLineMarks(SCAN_REV);
    CheckAlignment(m_currentMarker.rev, "Rev");
    // Needs the marks of both directions when both were scanned, as it shifts the reverse start
    // bar by their difference in y.
    AdoptFirstLine();
}

/// Leads the line sensor along a parallel of `line`. Returns the white reference that is taken at
/// the tile's end of it.
SpmPixels ChartPilot::ScanParallelTo(const MarkerLine& line, float distance, float length,
                                     TScanMode mode) {
    const TScanPos left = PointOn(line, m_xStart, distance);
    const TScanPos right = PointOn(line, length, distance);
    // A reverse pass ends at the tile, so its white reference follows the scan. A forward pass
    // begins there and takes the dark and white references first.
    if (mode == SCAN_REV) {
        MoveToXyPos(right.x, right.y);
        ScanToXyPos(left.x, left.y, SCAN_REV, 0);
        MoveToXyPos(left.x, left.y);
        return m_scanner.WhiteCalibration(SCAN_REV, false);
    }
    MoveToXyPos(left.x, left.y);
    m_scanner.DarkCalibration();
    const SpmPixels white = m_scanner.WhiteCalibration(SCAN_FWD, false);
    ScanToXyPos(right.x, right.y, SCAN_FWD, 0);
    return white;
}

void ChartPilot::CheckAlignment(const MarkerLine& marks, const std::string& direction) {
    CheckValue(marks.x2 - marks.x1, Float(MARKER_DISTANCE), m_markerDistanceTolerance,
               "alignment markerDistance" + direction, kPrescanOutOfLimit);
    CheckValue(Skew(marks), 0, m_skewTolerance, "alignment skew" + direction, kPrescanOutOfLimit);
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
