#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

// The paper has to go back to the forward line. Like the first time, it arrives there moving
// forward, so that the play of the feed is on the same side.
constexpr float kApproachMm = 2.0f;

}  // namespace

void ChartPilot::UVCycle(int row, TScanPos fwdStart, TScanPos fwdEnd, TScanPos revStart,
                         TScanPos revEnd) try {
    m_yPos = ReadY();
    const auto retryText = [row] {
        return Concat("Retry 'DoTheUVCycle': Zeilen = ", row, "/", row + 1, "\n");
    };
    // This pass sees no marks. Where a restart may have moved it off the row, the failure is left
    // to the loop over the whole pair, which finds them again.
    RunWithRetries({{kScanFailed}, m_yShift + RowYLeeway(), retryText},
                   [&] { DoTheUVCycle(row, fwdStart, fwdEnd, revStart, revEnd); });
}
VELA_CATCH_CHAIN

void ChartPilot::DoTheUVCycle(int row, TScanPos fwdStart, TScanPos fwdEnd, TScanPos revStart,
                              TScanPos revEnd) try {
    m_yPos = ReadY();
    m_scanner.SelectLed(kUvLed);
    m_scanner.UvLedPowerCalibration(SCAN_FWD);

    MoveToXyPos(fwdStart.x, fwdStart.y - m_lyraConditions->yOffset - kApproachMm);
    MoveHeadTo(fwdStart);
    ScanHeadAlong(fwdStart, fwdEnd, SCAN_FWD);
    m_scanner.NormalizeLineSensorData(SCAN_FWD);
    if (HasRow(row + 1)) {
        MoveHeadTo(revStart);
        ScanHeadAlong(revStart, revEnd, SCAN_REV);
    } else {
        MoveToX(0);
    }

    m_scanner.UvLedPowerCalibration(SCAN_REV);
    m_scanner.SelectLed(kIlluminationLed);
    m_scanner.NormalizeOneScanLine(SCAN_FWD_REV_UV);
    m_scanner.NormalizeLineSensorData(SCAN_REV);
    // Pairs measured before the host chose the UV flow have no twins.
    m_uvResults.resize(row);
    PutDataToResultBuffer(row, m_uvResults, true, true);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
