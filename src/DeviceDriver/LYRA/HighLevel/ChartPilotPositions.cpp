#include <algorithm>
#include <utility>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

// Makes the mark search look along the whole line.
constexpr float kNoPredictionX = -99.9f;
// Room for the carriage to brake, and to be up to speed again when it comes back to the end mark.
constexpr float kRunOutMm = 22.0f;

MarkenPos At(float x, float y) {
    return {.x = x, .y = y};
}

}  // namespace

float ChartPilot::LineEndX(const Marker& marker) const {
    const float x = marker.rev.x2 + kRunOutMm;
    return SIMULATION_BUILD ? x : std::min(Float(MAX_CHART_SIZE_X), x);
}

void ChartPilot::CalcNextScanPositions(TScanPos& start, TScanPos& end, float xEnd) try {
    const bool forward = m_row % 2 == 0;
    // For row 0 these are its own marks, as the prescan found them.
    const MarkerLine& previous = forward ? m_currentMarker.rev : m_currentMarker.fwd;
    const float step = m_row == 0 ? 0 : NextRowFactor(forward) * Float(PATCH_SIZE_Y);
    start = PointOn(previous, m_xStart, step);
    end = PointOn(previous, xEnd, step);
    if (!forward) std::swap(start, end);
}
VELA_CATCH_CHAIN

/// The scale of the chart in y, from how far the row before m_row lies from the start bar.
float ChartPilot::NextRowFactor(bool forward) {
    float factor = 0;
    if (m_korrFaktor.frozen) {
        // A restart may have shifted the coordinates since the start bar was seen.
        factor = m_korrFaktor.Wert();
    } else {
        const float nominal =
            Float(PATCH_SIZE_Y) * static_cast<float>(m_row - 1) + Float(DIST_TO_FIRST_LINE_Y);
        const AtMarks scale = forward
                                  ? DistanceFrom(m_prescanMarker.rev, m_currentMarker.rev, nominal)
                                  : DistanceFrom(m_prescanMarker.fwd, m_currentMarker.fwd, nominal);
        m_logger->AddFaktorToPositionValues(LOG_POSITIONS, forward ? scale.left : scale.right,
                                            forward ? scale.right : scale.left);
        factor = scale.Mean();
        ++m_korrFaktor.count;
        m_korrFaktor.sum += factor;
    }
    return m_row == 1 ? (factor + m_scale) * 0.5f : factor;
}

void ChartPilot::PosOfMarksPrediction(int row, MarkenPos nominal[2]) try {
    if ((row < 0 || !HasRow(row)) && row != kPrescanChartRow) {
        m_logger->Log(LOG_TRACE,
                      "\n<ChartAnalyzer::GetVertRefPosPrediction> mit unzulaessiger Zeile (", row,
                      ") - es sind ", Int(NUMBER_OF_ROWS), " Zeilen deklariert !");
        return;
    }

    const ChartZeile& line = *m_analyzer.GetChartZeile(row);
    if (line.zusatzZeile && (row == 0 || FIRST_LINE_REVERSE_ONLY)) {
        const auto& barEnds = m_analyzer.GetPrescanZeile(1)->pos;
        nominal[0] = At(kNoPredictionX, barEnds[0].y + Float(DIST_TO_FIRST_LINE_Y));
        nominal[1] = At(kNoPredictionX, barEnds[1].y + Float(DIST_TO_FIRST_LINE_Y));
        if (line.scanMode == SCAN_REV) std::swap(nominal[0], nominal[1]);
        return;
    }

    // The neighbour is another scan of the same line, or else the row before.
    const bool sameLine = line.zusatzZeile || IsEdgeToEdge() || row == 0;
    const int neighbour = row == 0 ? kPrescanChartRow : sameLine ? 0 : row - 1;
    const float step = sameLine ? 0 : Float(PATCH_SIZE_Y);
    // It was scanned the other way, so it met the marks in the other order.
    const auto& marks = m_analyzer.GetChartZeile(neighbour)->pos;
    nominal[0] = At(marks[1].x, marks[1].y + step);
    nominal[1] = At(marks[0].x, marks[0].y + step);
}
VELA_CATCH_CHAIN

void ChartPilot::SearchPredictedMarks(int row) {
    MarkenPos nominal[2];
    PosOfMarksPrediction(row, nominal);
    m_analyzer.SearchPositionMarks(&m_scanner, row, nominal, m_currentMarker);
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
