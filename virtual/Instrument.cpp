/*
 * Wires mechanics, optics, firmware, bridge and port into one simulated instrument and puts it on
 * the bus. Nothing runs in the background: calls that move the paper or report motion, LEDs or the
 * sheet first let the firmware catch up with the clock, while those for logs, faults, hooks and
 * counters go straight to the part concerned. A command passes the operator's turn, the log and
 * the hook, in this order, before the firmware acts on it.
 */
#include "virtual/Instrument.h"

#include <deque>
#include <utility>

#include "virtual/Bridge.h"
#include "virtual/Bus.h"

namespace Virtual {
namespace {

// The carriage position at which the spectral head reaches the paper's left edge.
constexpr double kPaperGuideMm = 9;

}  // namespace

/// Shared with the handles that a host has open, which may outlive the `Instrument`.
struct Instrument::Assembly {
    explicit Assembly(const Setup& factorySetup) : setup(factorySetup) {
        // The lambda keeps `this`, so an `Assembly` has to stay where `make_shared` built it.
        firmware.onCommand = [this](const std::string& command) {
            PlayOperator();
            commands.push_back(command);
            // Set after `PlayOperator`, so the sheet goes in as the next command arrives: the
            // first look finds no paper, a second one right after it finds the sheet. Any other
            // command clears the flag.
            hasJustLooked = command.starts_with("S g ");
            return onCommand ? onCommand(command) : std::nullopt;
        };
    }

    /// The firmware runs only when it is asked to, and the host may have slept since.
    Assembly& UpToDate() {
        firmware.RunUntil(Clock::Now());
        return *this;
    }

    void PlayOperator() {
        if (!hasJustLooked || pile.empty() || paper.GetSheet()) return;
        if (firmware.GetState().motorsOn) return;
        // A look made while the head is still left of the paper's edge does not count.
        if (mechanics.Position(Clock::Now()).x < kPaperGuideMm) return;
        paper.Insert(std::move(pile.front().first), pile.front().second);
        pile.pop_front();
    }

    // Members are built in this order, and later ones take references to earlier ones, so the
    // order must stay.
    const Setup setup;
    Defects defects;
    // In line sensor terms the paper's left edge lies a head offset further on: 9 + 11.84 = 20.84
    // mm by default.
    PaperPath paper{kPaperGuideMm + setup.headOffset.x};
    Mechanics mechanics{setup.model, defects, paper};
    Optics optics{setup, defects, paper};
    Firmware firmware{setup, defects, mechanics, optics};
    Bridge bridge{firmware};
    UsbPort port{setup, defects, bridge};

    std::vector<std::string> commands;
    CommandHook onCommand;
    std::deque<std::pair<Sheet, Placement>> pile;
    bool hasJustLooked = false;
};

Instrument::Instrument(const Setup& setup) : m_assembly(std::make_shared<Assembly>(setup)) {
    Bus::Attach({m_assembly, &m_assembly->port});
}

Instrument::~Instrument() {
    // Open handles may keep the assembly alive, so the port is unplugged first and they stay dead.
    Arm(BusFault::kUnplug);
    Bus::Detach(m_assembly->port);
}

void Instrument::Insert(Sheet sheet, const Placement& placement) {
    m_assembly->UpToDate().paper.Insert(std::move(sheet), placement);
}

void Instrument::InsertWhenAsked(Sheet sheet, const Placement& placement) {
    m_assembly->pile.emplace_back(std::move(sheet), placement);
}

void Instrument::RemoveSheet() {
    m_assembly->UpToDate().paper.Remove();
}

void Instrument::SlipPaper(double mm) {
    // Changes only the fed length in `PaperPath`, so `TruePosition` moves on while the motor's
    // steps do not.
    m_assembly->UpToDate().paper.Feed(mm);
}

Defects& Instrument::GetDefects() {
    return m_assembly->defects;
}

CalibrationImage& Instrument::GetCalibration() {
    return m_assembly->firmware.calibration;
}

ChipId& Instrument::GetChipId() {
    return m_assembly->firmware.chipId;
}

void Instrument::Arm(BusFault fault, std::uint64_t afterTransfers) {
    m_assembly->port.Arm(fault, afterTransfers);
}

void Instrument::LiftFaults() {
    m_assembly->port.LiftFaults();
}

void Instrument::OnCommand(CommandHook hook) {
    m_assembly->onCommand = std::move(hook);
}

void Instrument::OnReply(ReplyHook hook) {
    m_assembly->bridge.onReply = std::move(hook);
}

const std::vector<std::string>& Instrument::Commands() const {
    return m_assembly->commands;
}

const std::vector<ControlRequest>& Instrument::ControlRequests() const {
    return m_assembly->port.controlRequests;
}

void Instrument::ClearLogs() {
    m_assembly->commands.clear();
    m_assembly->port.controlRequests.clear();
}

std::uint64_t Instrument::Transfers() const {
    return m_assembly->port.Transfers();
}

int Instrument::Restarts() const {
    return m_assembly->firmware.Restarts();
}

int Instrument::OpenHandles() const {
    return m_assembly->port.host.openHandles;
}

bool Instrument::IsClaimed() const {
    return m_assembly->port.host.claimant != nullptr;
}

bool Instrument::HasKernelDriver() const {
    return m_assembly->port.host.kernelDriver;
}

StatusLed Instrument::GetStatusLed() const {
    return m_assembly->UpToDate().firmware.GetState().statusLed;
}

char Instrument::MeasurementLed() const {
    return m_assembly->UpToDate().firmware.GetState().led.channel;
}

bool Instrument::MotorsOn() const {
    return m_assembly->UpToDate().firmware.GetState().motorsOn;
}

Point Instrument::CountedPosition() const {
    const Steps steps = m_assembly->UpToDate().firmware.CountedPosition();
    // Uses the true step size, not the nominal one, so a difference from `TruePosition` shows a
    // wrong count, a slip or a jam, never a wrong scale. 1000 steps in x give 77.3 mm.
    return {steps.x * Mechanics::kStepMm.x, steps.y * Mechanics::kStepMm.y};
}

Point Instrument::TruePosition() const {
    return m_assembly->UpToDate().mechanics.Position(Clock::Now());
}

bool Instrument::HasSheet() const {
    return m_assembly->UpToDate().paper.GetSheet() != nullptr;
}

Point Instrument::PositionOf(Point onSheet) const {
    const Point counted = CountedPosition();
    const Point truth = TruePosition();
    const Point point = m_assembly->paper.FromSheet(onSheet);
    // Adds the firmware's present error to the true place: if it counts x = 10.5 while truly at
    // 10, a sheet point at 50 is reached at a counted 50.5.
    return {point.x + counted.x - truth.x, point.y + counted.y - truth.y};
}

UsbPort& Instrument::Port() {
    return m_assembly->port;
}

}  // namespace Virtual
