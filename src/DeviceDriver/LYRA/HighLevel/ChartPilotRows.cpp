/*
 * Measures a chart pair by pair, one line forward and the next on the way back. TriggerMeasurement
 * chooses the procedure by chart type; for the usual charts ScanTheNextTwoChartLines wraps each
 * pair in retries and DoTheUScan drives it. m_row carries the progress, with even rows read
 * forward and odd ones in reverse, and m_currentMarker holds the latest marks, from which the next
 * line is placed. A prescan must have filled these marks before.
 */
#include <algorithm>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

// In the UV flow the illumination LED has been off for the length of a UV pass.
constexpr unsigned int kLedWarmUpMs = 300;

// On the smallest usual patch the head may run this far off the middle of the row.
constexpr float kReferencePatchMm = 6.0f;
constexpr float kReferenceLeewayMm = 0.7f;

}  // namespace

void ChartPilot::TriggerMeasurement(bool allRows) try {
    try {
        const TSpmCalib& calib = m_scanner.spm.calib;
        m_lyraConditions->prescanActive = 0;
        m_lyraConditions->yOffset = calib.spmOffsetY;
        m_logger->Log(LOG_TRACE, "\nSpmOffsX = ", calib.spmOffsetX,
                      " / SpmOffsY = ", calib.spmOffsetY);
        MeasureByChartType(allRows);
    } catch (...) {
        Attempt([&] { RestoreY(); });
        AbandonChart();
        throw;
    }
}
VELA_CATCH_CHAIN

void ChartPilot::MeasureByChartType(bool allRows) {
    switch (const int type = Int(CHART_TYPE)) {
        case Nativ:
        case Barcode_Workflow:
        case Barcode_Chartinfo:
            return InternalMeasurementLYRA(allRows);
        case Chem_Paper_FujiFA3:
        case Chem_Paper_KodakRA4:
        case Chem_Paper_Mitsubishi:
        case Chem_Film_FujiCN16:
        case Chem_Film_KodakC41B:
        case Chem_Film_KodakC41New9Inch:
        case Chem_Film_KodakC41New:
        case Chem_Film_KodakC41Old:
        case Chem_Film_MitsubishiNCS:
            return InternalMeasurementChemistry(type);
        case EdgeToEdgeScan:
            return InternalMeasurementForEdgeToEdgeScan();
        default:
            throw LYRAException(kBadChartType, "unexpected ChartType", VELA_HERE);
    }
}

void ChartPilot::InternalMeasurementLYRA(bool allRows) try {
    try {
        if (!m_chartLocated) {
            throw LYRAException(kWrongSequence,
                                "wrong operating sequence: no prescan before measurement \r\n",
                                VELA_HERE);
        }
        // Without allRows, a call measures a single pair and m_row keeps the place for the next
        // call. Even with allRows the first pair is scanned before the row number is tested.
        do {
            m_pictureRequests = {};
            ScanTheNextTwoChartLines(m_row, m_currentMarker);
        } while (allRows && HasRow(m_row));

        // An edge-to-edge chart is not finished here, since its gray bars are measured after its
        // rows.
        if (!IsEdgeToEdge() && !HasRow(m_row)) FinishChart();
    } catch (const LYRAException& e) {
        AbandonRowsAfter(e);
        throw;
    }
}
VELA_CATCH_CHAIN

void ChartPilot::ScanTheNextTwoChartLines(int row, Marker marker) try {
    m_retrying = false;
    if (!SIMULATION_BUILD) m_yPos = ReadY();

    // What a failed attempt has stored is withdrawn: its rows, and the marks of row 1, which
    // overwrite those by which the prescan told where row 0 lies.
    const unsigned short rowsBefore = m_rowsMeasured;
    const auto marksBefore = m_analyzer.GetChartZeile(kPrescanChartRow)->pos;
    const auto prepareRepeat = [&] {
        m_results.resize(rowsBefore);
        m_rowsMeasured = rowsBefore;
        m_analyzer.GetChartZeile(kPrescanChartRow)->pos = marksBefore;
        m_retrying = true;
        // NextRowFactor uses the stored correction from now on. The flag stays set for the
        // following rows too, until a prescan or the closing of the chart clears it.
        m_korrFaktor.frozen = 1;
        return Concat("Retry 'DoTheUScan': Zeile = ", m_row, "\n");
    };
    // A repeat looks for the marks again; beyond half a row it might find the neighbour's.
    m_yShift = 0;
    // With patches 8 mm high, a repeat may shift by up to 4 mm.
    const float maxYShift = Float(PATCH_SIZE_Y) * 0.5f;

    // Kept outside the attempt because a repeat starts by driving the path of the attempt before.
    TScanPos fwdStart;
    TScanPos fwdEnd;
    // The gray bars of an edge-to-edge chart are placed, and their positions reported, by the y
    // counter from this line on.
    RunWithRetries({{kScanFailed, kRowOutOfLimit}, maxYShift, prepareRepeat, IsEdgeToEdge()}, [&] {
        // DoTheUScan moves both of these on, so each attempt must begin with the row and marks the
        // pair started with.
        m_row = row;
        m_currentMarker = marker;
        DoTheUScan(fwdStart, fwdEnd);
    });
}
VELA_CATCH_CHAIN

void ChartPilot::DoTheUScan(TScanPos& fwdStart, TScanPos& fwdEnd) try {
    if (SIMULATION_BUILD) return SimulateMeasurement();

    m_yPos = ReadY();
    m_xStart = 0;
    const int row = m_row;
    const float xEnd = LineEndX(m_currentMarker);

    // A repeat drives the forward line twice. The first pass only finds the marks, as
    // CheckTheValues returns early while m_retrying is set. The path is then laid through these
    // marks, and the second pass, with the flag cleared, is checked like any other.
    if (m_retrying) {
        ScanFwd(fwdStart, fwdEnd);
        fwdStart = PointOn(m_currentMarker.fwd, m_xStart);
        fwdEnd = PointOn(m_currentMarker.fwd, xEnd);
        m_retrying = false;
    } else {
        CalcNextScanPositions(fwdStart, fwdEnd, xEnd);
    }
    ScanFwd(fwdStart, fwdEnd);
    // The direction, the predicted marks and the next path all depend on m_row, so it has to
    // advance between the two lines.
    ++m_row;

    TScanPos revStart;
    TScanPos revEnd;
    if (HasRow(m_row)) {
        if (IsEdgeToEdge()) {
            // An edge-to-edge chart is read back along the line just found, whereas other charts
            // step on to the next row.
            revStart = PointOn(m_currentMarker.fwd, xEnd);
            revEnd = PointOn(m_currentMarker.fwd, m_xStart);
        } else {
            CalcNextScanPositions(revStart, revEnd, xEnd);
        }
        ScanRev(revStart, revEnd);
        ++m_row;
    } else {
        // Without a reverse line the carriage still returns for the reverse white reference, since
        // the normalization below covers both directions.
        MoveToX(0);
        m_scanner.WhiteCalibration(SCAN_REV, false);
    }

    m_scanner.NormalizeOneScanLine(SCAN_FWD_REV);
    PutDataToResultBuffer(row, m_results, true, false);
    const std::string label = PairLabel(row) + '\0';
    LogScan(LOG_SW_INTERFACE_LOG, label);
    if (IsUvFlow()) {
        // The UV pass follows the paths of the normal one, which is why all four end points are
        // kept until here.
        UVCycle(row, fwdStart, fwdEnd, revStart, revEnd);
        LogScan(LOG_SW_INTF_LOG_UV_CYCLE, label);
    }
}
VELA_CATCH_CHAIN

std::string ChartPilot::PairLabel(int row) const {
    return HasRow(row + 1) ? Concat("ChartLines ", row, " + ", row + 1) : Concat("ChartLine ", row);
}

void ChartPilot::ScanFwd(TScanPos start, TScanPos end) try {
    TakeForwardLine(start, end, IsUvFlow() ? kLedWarmUpMs : 0);
    ScanAuswertung(start, end, SCAN_FWD);
}
VELA_CATCH_CHAIN

void ChartPilot::ScanRev(TScanPos start, TScanPos end) try {
    TakeReverseLine(start, end);
    ScanAuswertung(start, end, SCAN_REV);
}
VELA_CATCH_CHAIN

void ChartPilot::ScanAuswertung(TScanPos start, TScanPos end, TScanMode mode) try {
    FindRowMarks(mode);
    CheckTheValues(start, end);
}
VELA_CATCH_CHAIN

void ChartPilot::TakeInRow(TScanMode mode) {
    m_logger->WriteImageData(LOG_IMAGE, &m_scanner);
    m_analyzer.SetDataOfOneChartLine(m_row, &m_scanner, mode, false);
    // Requested before the search, so that the pictures can still be written when it fails.
    m_pictureRequests = {true, true};
}

void ChartPilot::FindRowMarks(TScanMode mode) {
    TakeInRow(mode);
    SearchPredictedMarks(m_row);
    WriteRowPictures();
}

void ChartPilot::WriteRowPictures() {
    m_logger->WriteMessbilder(m_analyzer.GetChartZeile(m_row), m_pictureRequests.data());
}

void ChartPilot::CheckTheValues(TScanPos start, TScanPos end) try {
    // An edge-to-edge chart is not checked against its path, and the first pass of a repeat is
    // only meant to find the line.
    if (IsEdgeToEdge() || m_retrying) return;

    const bool forward = m_row % 2 == 0;
    const Marker path(start, end, forward);
    const MarkerLine& marks = forward ? m_currentMarker.fwd : m_currentMarker.rev;
    // A wrong mark spacing has a code that is not among those given to RunWithRetries, unlike the
    // distance from the path below, which a new attempt can correct.
    CheckValue(marks.x2 - marks.x1, Float(MARKER_DISTANCE), m_markerDistanceTolerance,
               forward ? "markerDistanceFwd" : "markerDistanceRev", kPrescanOutOfLimit);

    m_markYDistanceTolerance = std::min(RowYLeeway(), kMaxOffLineMm);
    const AtMarks offPath = DistanceFrom(forward ? path.fwd : path.rev, marks);
    CheckValue(offPath.right, 0, m_markYDistanceTolerance, "mrkYDistRight", kRowOutOfLimit);
    CheckValue(offPath.left, 0, m_markYDistanceTolerance, "mrkYDistLeft", kRowOutOfLimit);
}
VELA_CATCH_CHAIN

/// How far off the middle of a row the head still sees nothing of the neighbouring rows.
float ChartPilot::RowYLeeway() const {
    // Extra patch height is shared between both sides, so half of it counts. Patches 6 mm high
    // allow 0.7 mm and patches 8 mm high allow 1 + 0.7 = 1.7 mm, before CheckTheValues applies its
    // upper limit.
    return (Float(PATCH_SIZE_Y) - kReferencePatchMm) * 0.5f + kReferenceLeewayMm;
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
