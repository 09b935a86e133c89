/*
 * Starts and ends the measurement controller and serves its simple requests: working directory,
 * texts, locking and spectrum converters. The constructor gives the logger its conditions and path
 * before it starts the instrument. A run without an instrument skips that start, but still stores
 * the default conditions and the device information.
 */
#include "DeviceDriver/LYRA/HighLevel/ChartPilot.h"

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

constexpr float kPaperProbeXMm = 40.0f;
// Without paper at the probe, only a narrow strip or the very edge of a sheet can be in the way.
constexpr float kClearYMm = -50.0f;
constexpr long kLockTimeoutMs = 2000;

}  // namespace

ChartPilot::ChartPilot(Generic::EventListener* /*listener*/, int /*contextId*/) {
    // The inner handler shows a LYRAException on the LED, and the outer one detaches the logger
    // after any exception. Both run while the members still exist, which the handler of a function
    // try block would not allow here.
    try {
        try {
            m_analyzer.simulation = SIMULATION_BUILD;
            InitTolerances();
            m_logger->SetConfiguration(&m_conditions);
            SetWorkingDirectory(".");
            if (!RunsWithoutInstrument()) StartInstrument();
            StoreDefaultConditions();
            StoreDeviceInformation();
            m_analyzer.wideDevice = m_wideDevice;
        } catch (const LYRAException& e) {
            ChangeLedStatus(e.code);
            throw;
        }
    } catch (...) {
        // The log outlives a failed construction, and the conditions do not.
        m_logger->SetConfiguration(nullptr);
        Corvana::Utilities::Exceptions::RethrowTraced(VELA_HERE);
    }
}

ChartPilot::~ChartPilot() {
    // Comes before the members are destroyed, so m_conditions, which the logger points to, still
    // exists at this moment.
    ChartLogger::ShutDown();
    LyraConditions::ReleaseInstance();
}

void ChartPilot::StartInstrument() {
    m_scanner.Initialize();
    MoveToXyPos(kPaperProbeXMm, 0);
    MoveToXyPos(0, m_scanner.DetectPaper() ? kEjectYMm : kClearYMm);
    // Zeroes y only after the paper has been moved out of the way, so later positions count from
    // there.
    m_scanner.SetYPos(0);
    m_scanner.Park();
}

void ChartPilot::SetWorkingDirectory(const char* dir) try {
    if (dir == nullptr) throw LYRAException(kInvalidArgument, "no working directory", VELA_HERE);
    if (*dir == '\0') {
        throw LYRAException(kInvalidArgument, "empty working directory", VELA_HERE);
    }
    m_workingDirectory = dir;
    // A replay must not overwrite the records that it reads.
    m_logger->SetPath(m_workingDirectory, SIMULATION_BUILD ? "Sim_" : "Log_");
}
VELA_CATCH_CHAIN

std::string ChartPilot::GetBarcodeText() try { return m_barcodeText; }
VELA_CATCH_CHAIN

std::string ChartPilot::GetFirmware() try {
    const std::string id = m_scanner.GetId();
    const auto version = id.rfind('v');
    // The last v in the id counts: an id that ends in "v2.10" gives "v2.10", and one without a v
    // comes back whole.
    return version == std::string::npos ? id : id.substr(version);
}
VELA_CATCH_CHAIN

std::string ChartPilot::Whoami() try { return m_name; }
VELA_CATCH_CHAIN

CScanner* ChartPilot::GetScanner() {
    // Points to a member, so it is valid only as long as this object, which keeps ownership. No
    // lock is taken here.
    return &m_scanner;
}

bool ChartPilot::LockHandle() try { return m_mutex.TryLock(kLockTimeoutMs); }
VELA_CATCH_CHAIN

void ChartPilot::UnlockHandle() try { m_mutex.Unlock(); }
VELA_CATCH_CHAIN

void ChartPilot::AppendSpectrumConverter(Converter converter) try {
    m_converters.AppendConverter(converter);
}
VELA_CATCH_CHAIN

void ChartPilot::RemoveSpectrumConverter(Converter converter) try {
    // Only the name is passed on, so the argument need not be the object that was appended.
    m_converters.RemoveConverter(converter->GetName());
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
