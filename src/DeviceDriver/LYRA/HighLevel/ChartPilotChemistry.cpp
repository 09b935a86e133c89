/*
 * Measures a control strip in one lengthwise scan and delivers its spectra in order of position.
 * InternalMeasurementChemistry clears earlier results, runs the measurement and, on a
 * LYRAException, homes the head and rethrows. MeasureStrip has to scan first, because the matcher
 * works on the data that the scan leaves in m_scanner.
 */
#include <map>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"
#include "DeviceDriver/LYRA/HighLevel/ChemistryChart.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

using Spectra = ControlStripMatcher::Spectra;

constexpr float kStripScanEndYMm = 400.0f;
constexpr float kReverseScanMm = 10.0f;

// The matcher's spectra follow the order of fields, so positions 30, 10, 20 yield spectra 1, 2, 0.
// A multimap keeps fields that share a position, in their original order.
Spectra InOrderOfPosition(const Spectra& spectra, const std::vector<FieldDefinition>& fields) {
    std::multimap<double, std::size_t> indexes;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        indexes.emplace(fields[i].position, i);
    }
    Spectra ordered;
    for (const auto& [position, index] : indexes) {
        ordered.push_back(spectra.at(index));
    }
    return ordered;
}

}  // namespace

void ChartPilot::InternalMeasurementChemistry(long chartType) try {
    try {
        m_logger->Reset();
        m_logger->SetConfiguration(&m_conditions);
        // UV rows too: those of an earlier chart would be handed out as the strip's.
        ClearRows();
        m_chartLocated = false;
        if (!SIMULATION_BUILD) MeasureStrip(chartType);
        m_logger->Reset();
    } catch (const LYRAException& e) {
        ChangeLedStatus(e.code);
        WriteExceptionsLog(e, "InternalMeasurementChemistry", true);
        MoveHome(false);
        // A failing logger must not replace e, which is still to be rethrown.
        Attempt([&] { m_logger->Reset(); });
        throw;
    }
}
VELA_CATCH_CHAIN

void ChartPilot::MeasureStrip(long chartType) {
    ControlStripMatcher matcher;
    const ChemistryChartDescription strip(chartType);
    SetAllFields(matcher, strip.fields);

    ScanStrip();
    LogScan(LOG_MEASURE_VALUES, "ChemistryChart");
    m_logger->LogDensityAndLab(LOG_DENS_AND_LAB_VALS, m_scanner.timeStamps,
                               m_scanner.points.data());
    m_scanner.SwitchLed(false);
    m_scanner.SetMotorPwr(false);

    MeasureValues scan;
    scan.SetDataOfChemistryChartScan(&m_scanner);
    matcher.SetMeasureValues(scan.spectra);
    matcher.SetMeasureDistance(scan.samplingDistance);
    const Spectra fields = matcher.Match();
    // ChangeLedStatus turns the status LED red for this code.
    if (fields.empty()) throw LYRAException(kStripNotMatched, "no match", VELA_HERE);
    HighLevel::PutDataToResultBuffer(InOrderOfPosition(fields, strip.fields), m_results,
                                     m_rowsMeasured);
}

/// A strip has no marks: it is fed past the spectral head in one go, and then back out.
void ChartPilot::ScanStrip() {
    // The middle of the strip: a width of 200 gives 100 + 9 = 109 mm.
    const float x = Float(CHART_SIZE_X) * 0.5f + kPaperEdgeXMm;
    m_xStart = 0;
    m_scanner.SwitchLed(true);
    MoveToXyPos(x, kGripYMm);
    MoveToXyPos(x, kScanStartYMm);
    SleepMilliseconds(kPaperSettleMs);

    MoveToX(m_xStart);
    m_scanner.DarkCalibration();
    m_scanner.WhiteCalibration(SCAN_FWD, false);
    MoveToX(x);
    ScanToXyPos(x, kStripScanEndYMm, SCAN_FWD, kStripScanEndYMm);
    const float y = ReadY();
    m_scanner.NormalizeLineSensorData(SCAN_FWD);

    // A token reverse line makes the scan a pair, which is what the drift correction works on.
    MoveToXyPos(x, y);
    // A yAfter of 0 counts as not given, so m_yPos becomes the target: 390 if y is 400.
    ScanToXyPos(x, y - kReverseScanMm, SCAN_REV, 0);
    // From 390 this goes to -10, beyond the start, and takes the head to the white tile as well.
    MoveToXyPos(m_xStart, ReadY() - kStripScanEndYMm);
    m_scanner.WhiteCalibration(SCAN_REV, false);
    m_scanner.NormalizeLineSensorData(SCAN_REV);
    m_scanner.NormalizeOneScanLine(SCAN_FWD_REV);
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
