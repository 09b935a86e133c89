#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "virtual/CalibrationImage.h"
#include "virtual/Instrument.h"
#include "virtual/Mechanics.h"
#include "virtual/Optics.h"

namespace Virtual {

using Bytes = std::vector<std::uint8_t>;

/// The microprocessor: bytes in, bytes out, one command after the other. It has no clock of its
/// own; `RunUntil` brings it up to a time, and everything else happens at that time.
class Firmware {
public:
    /// What a restart resets.
    struct State {
        StatusLed statusLed = StatusLed::kOff;
        Led led;
        bool motorsOn = false;
        /// The position before the current run.
        Steps counters;
        /// The steps that scans have made, in 16 bits. They run on from scan to scan and begin near
        /// their top, so that early lines pass through 0.
        Steps scanSteps{0xFF00, 0xFF80};
        LineSensor::Settings lineSensor;
        int dummySamples = 0;
        std::array<int, 3> rgbDelays{};
    };

    Firmware(const Setup& setup, Defects& defects, Mechanics& mechanics, Optics& optics);

    void RunUntil(Time time);
    /// Stops the motors and forgets everything; deaf until `Boot`.
    void Halt();
    void Boot();
    void Receive(std::span<const std::uint8_t> bytes);
    Bytes TakeOutput();

    const State& GetState() const { return m_state; }
    /// As the position reply gives it: 16 bits with a sign.
    Steps CountedPosition() const;
    int Restarts() const { return m_restarts; }

    CalibrationImage calibration;
    ChipId chipId;
    CommandHook onCommand;

private:
    /// A command's numbers, without sign, in the order of their fields.
    using Arguments = std::array<int, 4>;
    struct Command;

    struct Task {
        Time delay;
        std::function<void()> action;
    };

    struct Scan {
        int samples = 0;
        Time period{};
        Time start{};
        Steps runUp;
        bool wrongHeadSync = false;
        bool wrongTailSync = false;
    };

    /// Queues `action` for `delay` after the task before it.
    void Then(Time delay, std::function<void()> action);
    void Send(std::string_view text);
    void Say(std::string_view line);
    void StopMotors();
    void Drive(Steps distance);

    void Accept(const std::string& command);
    void Execute(const std::string& command);
    void Identify(char, const Arguments&);
    void TellChipId(char, const Arguments&);
    void TellPosition(char, const Arguments&);
    void SetMotorCurrent(char, const Arguments& current);
    void ReleaseMotors(char, const Arguments&);
    void SearchHome(char, const Arguments& offset);
    void DefineY(char, const Arguments& position);
    void Move(char, const Arguments& target);
    void PrepareLineSensor(char step, const Arguments&);
    void SetAmplifier(char segment, const Arguments& offsetAndGain);
    void SetScanValue(char which, const Arguments& value);
    void SwitchLed(char channel, const Arguments& drive);
    void SwitchStatusLed(char colour, const Arguments&);
    void ReadMemory(char, const Arguments& block);

    void StartScan(char mode, const Arguments& scan);
    Time SamplePeriod(char mode, int integrationTime) const;
    void SendDummy(int countdown);
    void SendSample(int index);

    const Setup& m_setup;
    Defects& m_defects;
    Mechanics& m_mechanics;
    Optics& m_optics;

    State m_state;
    Scan m_scan;
    bool m_running = true;
    int m_restarts = 0;
    std::string m_frame;
    std::deque<std::function<void()>> m_waitingCommands;
    std::deque<Task> m_tasks;
    Time m_now = Clock::Now();
    /// From when the first task's delay counts.
    Time m_lastTask = m_now;
    Bytes m_output;
};

}  // namespace Virtual
