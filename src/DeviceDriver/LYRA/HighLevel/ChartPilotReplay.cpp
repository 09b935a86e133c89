/*
 * Runs recorded scans through the same mark search and result code as a live chart, without moving
 * the device. SimulatePreScan takes the blocks of its log in the order in which they are needed,
 * while SimulateMeasurement picks one block for each pair of rows. Both leave their marks in
 * m_currentMarker and the analyzer, so the prescan has to come first.
 */
#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

// Across the start bar and along it.
constexpr int kStartBarBlocks = 2;

}  // namespace

void ChartPilot::SimulatePreScan() try {
    ScanSimulation recording;
    recording.ReadMeasValFile("Log_Prescan.txt");
    OpenChart();
    if (IsSelfDescribing()) Store(LARGE_BAR_SIZE_Y, kSelfDescribingBarThicknessMm);

    // Each load takes the next block, so the loads below must keep the order of the recording.
    int block = 0;
    const auto loadNextScan = [&](bool spectral) {
        recording.GetScanDatas(block++, &m_scanner, spectral);
    };

    loadNextScan(false);
    LogScan(LOG_PRESCAN, "Sim Prescan 0");
    float barY = 0;
    FindStartBar(barY);

    loadNextScan(false);
    if (!BARCODE_SCAN_REVERSE) LogScan(LOG_PRESCAN, "Sim Prescan 1");
    FindStartBarEnds();

    if (HasBarcode()) {
        // A barcode read in reverse shares the block of the pass along the bar, which is already
        // loaded.
        if (!BARCODE_SCAN_REVERSE) loadNextScan(false);
        ReadBarcodeLine();
    }

    if (recording.BlockCount() <= kStartBarBlocks) {
        // Without a record of the first line, the ends of the bar stand in for its marks.
        const MarkerLine& bar = m_prescanMarker.rev;
        const float distance = Float(DIST_TO_FIRST_LINE_Y);
        // The right end goes first because a reverse pass meets it first. PosOfMarksPrediction
        // swaps the pair again for row 0, so ends at 10 and 200 are stored as 200, 10 and
        // predicted as 10, 200.
        m_analyzer.GetChartZeile(kPrescanChartRow)->pos = {
            {{.x = bar.x2, .y = bar.y2 + distance}, {.x = bar.x1, .y = bar.y1 + distance}}};
        return;
    }

    if (!FIRST_LINE_REVERSE_ONLY) {
        loadNextScan(false);
        LogScan(LOG_PRESCAN, "Sim Line 0 fwd");
        FindFirstLineMarks(SCAN_FWD);
        if (recording.BlockCount() <= kStartBarBlocks + 1) return;
    }
    loadNextScan(true);
    LogScan(LOG_PRESCAN, "Sim Line 0 rew");
    FindFirstLineMarks(SCAN_REV);
    AdoptFirstLine();
}
VELA_CATCH_CHAIN

void ChartPilot::SimulateMeasurement() try {
    try {
        const int row = m_row;
        // The log is read once, at row 0, and kept for the calls that measure the later pairs.
        if (row == 0) {
            m_scanSimulation = decltype(m_scanSimulation)(new ScanSimulation);
            m_scanSimulation->ReadMeasValFile("Log_SwInterfaceLog.txt");
        }
        // One block holds both lines of a pair, so row 4 takes block 2, which also serves row 5.
        m_scanSimulation->GetScanDatas(row / 2, &m_scanner, true);
        FindRowMarks(SCAN_FWD);
        // FindRowMarks works on m_row, so it must move on before the reverse line is searched.
        ++m_row;
        if (HasRow(m_row)) {
            FindRowMarks(SCAN_REV);
            ++m_row;
        }
        PutDataToResultBuffer(row, m_results, true, false);
        LogScan(LOG_SW_INTERFACE_LOG, "Sim " + PairLabel(row));
    } catch (...) {
        Attempt([&] { WriteRowPictures(); });
        throw;
    }
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
