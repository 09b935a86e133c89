#include <algorithm>
#include <cmath>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

// Paper detection works from here on.
constexpr float kMinCentreXMm = 30.0f;
constexpr float kCentredWithinMm = 1.0f;
// A wide instrument keeps its head out of this band when it looks at the chart's centre.
constexpr float kAvoidedFromXMm = 118.7f;
constexpr float kAvoidedToXMm = 138.7f;
// Until its barcode is read, a chart that describes itself is taken to be the narrowest possible.
constexpr float kSelfDescribingProbeSizeMm = 50.0f;

constexpr float kPaperMovedMm = 0.1f;
constexpr float kReleaseYMm = -25.0f;
constexpr int kHomingRecoveries = 3;

// Endless paper is fed back to this far before the first row, which becomes y = kGripYMm.
constexpr float kEndlessLeadMm = 40.0f;

}  // namespace

bool ChartPilot::IsConnected() try {
    if (RunsWithoutInstrument()) return true;
    if (!Attempt([&] { m_scanner.GetId(); })) {
        // Connecting restarts the instrument, which forgets its positions and scan parameters.
        m_chartLocated = false;
        m_scanner.initialized = 0;
        m_scanner.Connect();
        m_scanner.GetId();
    }
    return !m_scanner.GetId().empty();
} catch (...) {
    return false;
}

bool ChartPilot::IsChartInserted() try {
    if (RunsWithoutInstrument()) return true;
    Store(MAX_CHART_SIZE_X, BerechneChartLaenge(Calibration()));
    if (IsSelfDescribing()) Store(CHART_SIZE_X, kSelfDescribingProbeSizeMm);

    const float centre = std::max(ChartCentre(), kMinCentreXMm);
    TScanPos head;
    m_headAtCentre = Attempt([&] { m_scanner.GetXyPos(head.x, head.y); }) &&
                     std::abs(head.x - centre) < kCentredWithinMm;
    // A failed recovery can leave the head at the centre and the scanner without a start-up.
    if (!m_headAtCentre || !m_scanner.initialized) CentreHead(centre);
    return m_scanner.DetectPaper();
}
VELA_CATCH_CHAIN

float ChartPilot::ChartCentre() const {
    const float centre =
        Float(CHART_SIZE_X) * 0.5f + kPaperEdgeXMm + m_scanner.spm.calib.spmOffsetX;
    const bool avoided = m_wideDevice && centre > kAvoidedFromXMm && centre < kAvoidedToXMm;
    return avoided ? kAvoidedFromXMm : centre;
}

void ChartPilot::CentreHead(float centre) {
    m_headAtCentre = false;
    Reinitialize();
    m_yPos = std::max(m_yPos, 0.0f);
    const float y = IsEndless() ? m_yPos : 0;
    m_scanner.SetYPos(y);
    MoveToXyPos(centre, y);
    if (!IsEndless()) {
        // Nothing tells how far in a sheet lies that is already there.
        if (m_scanner.DetectPaper()) MoveToXyPos(0, kEjectYMm);
        m_scanner.SetYPos(0);
        MoveToXyPos(centre, 0);
    }
    m_scanner.SetMotorPwr(false);
    m_headAtCentre = true;
}

void ChartPilot::MoveHome(bool) {
    m_chartLocated = false;
    // A failed measurement homes the head once in each flow that it leaves. Endless paper is fed
    // back by the first of them only, or it would leave the instrument.
    bool parked = Attempt([&] {
        if (std::abs(m_yPos) > kPaperMovedMm && !m_paperFedBack) FeedBack(kReleaseYMm);
        m_scanner.Park();
    });
    for (int recovery = 0; !parked && recovery < kHomingRecoveries; ++recovery) {
        parked = Attempt([&] {
            m_logger->Log(LOG_TRACE, "Move Home nachdem InitShort aufgerufen worden ist !");
            Reinitialize();
            if (m_yPos > kPaperMovedMm) m_scanner.SetYPos(m_yPos);
            if (!IsEndless() || !m_paperFedBack) FeedBack(kEjectYMm);
            m_scanner.Park();
        });
    }
}

/// Feeds a sheet back to sheetY, or endless paper to where the next prescan starts.
void ChartPilot::FeedBack(float sheetY) {
    m_scanner.SetMotorPwr(true);
    MoveToXyPos(0, IsEndless() ? StartPosFuerEndlosmessung() : sheetY);
    const float y = IsEndless() ? kGripYMm : 0;
    m_scanner.SetYPos(y);
    m_yPos = y;
    m_paperFedBack = true;
}

float ChartPilot::StartPosFuerEndlosmessung() try {
    return m_yPos - (kEndlessLeadMm + static_cast<float>(m_row - 1) * Float(PATCH_SIZE_Y));
}
VELA_CATCH_CHAIN

void ChartPilot::Reinitialize() {
    if (!Attempt([&] { m_scanner.InitializeShort(); })) m_scanner.Initialize();
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
