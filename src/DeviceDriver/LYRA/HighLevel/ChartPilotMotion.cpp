#include <cmath>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

constexpr double kSmallestYAfterMm = 0.01;

}  // namespace

void ChartPilot::MoveToXyPos(float x, float y) try {
    m_scanner.RequireReachable(x, y);
    // A move across leaves the paper where it is.
    if (y != m_yPos) m_paperFedBack = false;
    m_scanner.MoveAbsXy(x, y);
    m_yPos = y;
    m_yDoubt = 0;
}
VELA_CATCH_CHAIN

void ChartPilot::ScanToXyPos(float x, float y, TScanMode mode, float yAfter) try {
    m_scanner.RequireReachable(x, y);
    m_yPos = std::abs(yAfter) >= kSmallestYAfterMm ? yAfter : y;
    m_yDoubt = std::abs(y - m_yPos);
    m_paperFedBack = false;
    m_scanner.ScanToXyPos(x, y, mode);
}
VELA_CATCH_CHAIN

float ChartPilot::ReadY() {
    TScanPos position;
    m_scanner.GetXyPos(position.x, position.y);
    return position.y;
}

/// After a restart the instrument counts from 0 again, and would not feed the whole sheet back.
void ChartPilot::RestoreY() {
    if (m_yPos > ReadY()) m_scanner.SetYPos(m_yPos);
}

void ChartPilot::MoveToX(float x) {
    MoveToXyPos(x, ReadY());
}

void ChartPilot::MoveHeadTo(TScanPos position) {
    MoveToXyPos(position.x, position.y - m_lyraConditions->yOffset);
}

void ChartPilot::ScanHeadAlong(TScanPos start, TScanPos end, TScanMode mode) {
    const float offset = m_lyraConditions->yOffset;
    // If the scan breaks off, the middle of the line is the best guess at where the paper stopped.
    ScanToXyPos(end.x, end.y - offset, mode, (start.y + end.y) * 0.5f - offset);
}

/// The first half of a pair, which begins on the white tile with the dark and white references.
void ChartPilot::TakeForwardLine(TScanPos start, TScanPos end, unsigned int settleMs) {
    MoveHeadTo(start);
    m_scanner.DarkCalibration();
    if (settleMs > 0) SleepMilliseconds(settleMs);
    m_scanner.WhiteCalibration(SCAN_FWD, false);
    ScanHeadAlong(start, end, SCAN_FWD);
    m_scanner.NormalizeLineSensorData(SCAN_FWD);
}

/// The second half, which ends on the tile with the white reference that shows the LED's drift.
void ChartPilot::TakeReverseLine(TScanPos start, TScanPos end) {
    MoveHeadTo(start);
    ScanHeadAlong(start, end, SCAN_REV);
    MoveHeadTo(end);
    m_scanner.WhiteCalibration(SCAN_REV, false);
    m_scanner.NormalizeLineSensorData(SCAN_REV);
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
