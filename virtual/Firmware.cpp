/*
 * Turns received bytes into commands and commands into timed tasks that produce the replies.
 * `Receive` cuts the bytes into frames, `Accept` queues each command, and `RunUntil` executes the
 * next one once the tasks of the one before are used up. A handler changes simple state at once,
 * but queues replies and motor runs through `Then`, whose delays add up in the order of the calls.
 * So the sequence of calls in a handler is the timeline the host sees. Output collects in
 * `m_output` until `TakeOutput` fetches it.
 */
#include "virtual/Firmware.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "virtual/Bridge.h"

namespace Virtual {
namespace {

using namespace std::chrono_literals;

constexpr char kEscape = 0x1B;
constexpr std::string_view kHexDigits = "0123456789abcdef";

constexpr Time kBootTime = 120ms;
constexpr Time kReplyTime = 200us;
constexpr Time kStepTimeX = 400us;
constexpr Time kStepTimeY = 250us;
constexpr Time kSwitchSearchTime = 300ms;
constexpr int kHomeSwitchOffsetSteps = 25;
constexpr int kCalibrationSpace = 2;

constexpr std::string_view kUnknownCommand = "E1 unknown command";
constexpr std::string_view kBadAddress = "E2 bad address";
constexpr std::string_view kNoHome = "E3 home switch not found";

// Keeps just the lowest `digits` hex digits, so a negative value comes out in two's complement: -2
// in four digits is "fffe".
std::string Hex(int value, int digits) {
    std::string text;
    while (digits-- > 0) {
        text += kHexDigits[value >> 4 * digits & 0xF];
    }
    return text;
}

std::string VersionText(FirmwareVersion version) {
    if (version == FirmwareVersion::kNoStatusLed) return "v00.03";
    if (version == FirmwareVersion::kNoSyncWords) return "v00.06";
    return version == FirmwareVersion::kHomeOffset ? "v03.01" : "v02.10";
}

}  // namespace

/// In a pattern, each run of '#' is a number of so many lower-case hex digits, and '?' is one of
/// `letters`.
struct Firmware::Command {
    std::string_view pattern;
    std::string_view letters;
    void (Firmware::*run)(char letter, const Arguments& arguments);

    // Lengths must agree, which tells apart commands that begin alike. "M A 0010 00ff" yields 16
    // and 255, while upper-case digits fail. A pattern may not begin with '#', since the character
    // before it is read, and has room for four numbers.
    std::optional<std::pair<char, Arguments>> Match(std::string_view text) const {
        if (text.size() != pattern.size()) return std::nullopt;
        char letter = 0;
        Arguments arguments{};
        int field = -1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (pattern[i] == '#') {
                const std::size_t digit = kHexDigits.find(text[i]);
                if (digit == std::string_view::npos) return std::nullopt;
                if (pattern[i - 1] != '#') ++field;
                arguments[field] = arguments[field] * 16 + static_cast<int>(digit);
            } else if (pattern[i] == '?' && letters.find(text[i]) != std::string_view::npos) {
                letter = text[i];
            } else if (pattern[i] == '?' || pattern[i] != text[i]) {
                return std::nullopt;
            }
        }
        return std::pair{letter, arguments};
    }
};

Firmware::Firmware(const Setup& setup, Defects& defects, Mechanics& mechanics, Optics& optics)
    : calibration(setup),
      chipId(MakeChipId(setup.serialNumber)),
      m_setup(setup),
      m_defects(defects),
      m_mechanics(mechanics),
      m_optics(optics) {}

void Firmware::RunUntil(Time time) {
    while (true) {
        // A command that queues no task is finished at once, so the loop goes on to the next. Its
        // delays count from now, not from when the last task ran.
        while (m_tasks.empty() && !m_waitingCommands.empty()) {
            m_lastTask = m_now;
            m_waitingCommands.front()();
            m_waitingCommands.pop_front();
        }
        if (m_tasks.empty() || m_lastTask + m_tasks.front().delay > time) break;
        // The clock stops at each task's own due time, so an action sees its exact moment even if
        // `time` is far ahead. With the last task at 1000 us and delays of 200 and 300, the
        // actions run at 1200 and 1500.
        m_now = m_lastTask += m_tasks.front().delay;
        m_tasks.front().action();
        m_tasks.pop_front();
    }
    m_now = time;
}

void Firmware::Halt() {
    StopMotors();
    m_running = false;
    m_state = {};
    m_frame.clear();
    m_waitingCommands.clear();
    m_tasks.clear();
    m_output.clear();
}

void Firmware::Boot() {
    ++m_restarts;
    // Otherwise the boot time would count from the last task before the halt.
    m_lastTask = m_now;
    Then(kBootTime, [this] { m_running = true; });
    Say("LYRA ready");
}

void Firmware::Receive(std::span<const std::uint8_t> bytes) {
    if (!m_running) return;
    for (const std::uint8_t byte : bytes) {
        // An escape starts a new frame and drops an unfinished one.
        if (byte == kEscape) m_frame.clear();
        m_frame += static_cast<char>(byte);
        if (!m_frame.ends_with("\r\n")) continue;
        const std::string frame = std::exchange(m_frame, {});
        // A line without a leading escape is ignored. The escape and the line end are cut off,
        // three characters in all, so the length can't fall below zero.
        if (frame.front() == kEscape) Accept(frame.substr(1, frame.size() - 3));
    }
    // Starts a new command if nothing is running, without letting time pass.
    RunUntil(m_now);
}

Bytes Firmware::TakeOutput() {
    return std::exchange(m_output, {});
}

// Adds the current run's steps to the position before it and wraps to 16 bits: one step beyond
// 32767 is -32768.
Steps Firmware::CountedPosition() const {
    const Steps made = m_mechanics.StepsMade(m_now);
    return {static_cast<std::int16_t>(m_state.counters.x + made.x),
            static_cast<std::int16_t>(m_state.counters.y + made.y)};
}

void Firmware::Then(Time delay, std::function<void()> action) {
    m_tasks.push_back({delay, std::move(action)});
}

void Firmware::Send(std::string_view text) {
    const bool split = m_defects.splitRepliesAfter > 0;
    const std::size_t length = split ? m_defects.splitRepliesAfter : text.size();
    // Split after 10, a text of 25 bytes goes out as 10, 10 and 5, one bridge latency apart.
    for (std::size_t sent = 0; sent < text.size(); sent += length) {
        Then(split ? Bridge::kLatency : kReplyTime,
             [this, piece = std::string(text.substr(sent, length))] {
                 m_output.insert(m_output.end(), piece.begin(), piece.end());
             });
    }
}

void Firmware::Say(std::string_view line) {
    Send(std::string(line) + "\r\n");
}

void Firmware::StopMotors() {
    // The counters must take in the run's steps before the run is stopped.
    m_state.counters = CountedPosition();
    m_mechanics.Stop(m_now);
}

void Firmware::Drive(Steps distance) {
    Then(0us, [this, distance] {
        m_mechanics.Start(m_now, {distance.x, kStepTimeX}, {distance.y, kStepTimeY});
    });
    // The slower axis sets the duration: 100 steps in x take 40 ms and 200 in y take 50 ms, so the
    // stop comes after 50 ms.
    Then(std::max(std::abs(distance.x) * kStepTimeX, std::abs(distance.y) * kStepTimeY),
         [this] { StopMotors(); });
}

void Firmware::Accept(const std::string& command) {
    // The hook is asked on arrival, not when the command's turn comes. Its reply replaces the
    // execution and is sent without an added line end.
    const auto reply = onCommand ? onCommand(command) : std::nullopt;
    m_waitingCommands.push_back(
        [this, command, reply] { reply ? Send(*reply) : Execute(command); });
}

void Firmware::Execute(const std::string& command) {
    static constexpr Command kCommands[] = {
        {"I", "", &Firmware::Identify},
        {"I C", "", &Firmware::TellChipId},
        {"I M", "", &Firmware::TellPosition},
        {"m T #### ####", "", &Firmware::SetMotorCurrent},
        {"m F #### ####", "", &Firmware::ReleaseMotors},
        {"m H #### ####", "", &Firmware::SearchHome},
        {"m Y #### ####", "", &Firmware::DefineY},
        {"M A #### ####", "", &Firmware::Move},
        {"T ? ####", "IS", &Firmware::PrepareLineSensor},
        {"T ? ####", "lmr", &Firmware::SetAmplifier},
        {"S ? ####", "tdKRGB", &Firmware::SetScanValue},
        {"S ? #### #### #### ####", "gDT", &Firmware::StartScan},
        {"L ? ##", "0123RGB", &Firmware::SwitchLed},
        {"L ? ##", "Krgb", &Firmware::SwitchStatusLed},
        {"b # #### ####", "", &Firmware::ReadMemory},
    };
    for (const Command& known : kCommands) {
        if (const auto match = known.Match(command)) {
            return (this->*known.run)(match->first, match->second);
        }
    }
    Say(kUnknownCommand);
}

void Firmware::Identify(char, const Arguments&) {
    Say("LYRA Firmware " + VersionText(m_setup.firmware));
}

void Firmware::TellChipId(char, const Arguments&) {
    std::string line = "LYRA Chip id: ";
    for (const std::uint8_t byte : chipId) {
        line += Hex(byte, 2);
    }
    Say(line);
}

void Firmware::TellPosition(char, const Arguments&) {
    const Steps position = CountedPosition();
    Say("LYRA Position x: " + Hex(position.x, 4) + " y: " + Hex(position.y, 4));
}

// This is the current that holds the motors at rest; a move powers them for as long as it takes.
void Firmware::SetMotorCurrent(char, const Arguments& current) {
    m_state.motorsOn = current[0] != 0 || current[1] != 0;
    Say("ZMT");
}

void Firmware::ReleaseMotors(char, const Arguments&) {
    Say("ZMF");
}

void Firmware::SearchHome(char, const Arguments& offset) {
    Say("AMH");
    // An empty task that just lets the search time pass before whatever is queued next.
    Then(kSwitchSearchTime, [] {});
    if (m_defects.brokenHomeSwitch || m_defects.jammedCarriage) return Say(kNoHome);

    const bool switchBesideTile = m_setup.firmware == FirmwareVersion::kHomeOffset;
    // An offset of 200 means step 200, or 175 with the switch beside the tile, before the error is
    // added.
    const int home = offset[0] - (switchBesideTile ? kHomeSwitchOffsetSteps : 0) +
                     static_cast<int>(std::lround(m_defects.homeErrorMm / Mechanics::kStepMm.x));
    Drive({home - m_mechanics.Carriage(m_now), 0});
    // Must be queued behind the drive, whose stop adds the run's steps to the counter.
    Then(0us, [this] { m_state.counters.x = 0; });
    Say("ZMH");
}

void Firmware::DefineY(char, const Arguments& position) {
    // Kept without sign; `CountedPosition` makes 0xffff into -1.
    m_state.counters.y = position[1];
    Say("ZMY");
}

void Firmware::Move(char, const Arguments& target) {
    const Steps from = CountedPosition();
    Say("AM");
    // Targets are signed and relative to the counters: from 30, "ffec" (-20) is a run of -50
    // steps.
    Drive({static_cast<std::int16_t>(target[0]) - from.x,
           static_cast<std::int16_t>(target[1]) - from.y});
    Say("ZM");
}

void Firmware::PrepareLineSensor(char step, const Arguments&) {
    Say(std::string("AT") + step);
    Say(std::string("ZT") + step);
}

void Firmware::SetAmplifier(char segment, const Arguments& offsetAndGain) {
    // Bit 15 is the sign, bits 8 to 14 the offset and bits 0 to 4 the gain: 0x8503 is offset -5,
    // gain 3.
    const int offset = offsetAndGain[0] >> 8 & 0x7F;
    const bool negative = offsetAndGain[0] & 0x8000;
    m_state.lineSensor.segments[std::string_view("lmr").find(segment)] = {
        .gain = offsetAndGain[0] & 0x1F, .offset = negative ? -offset : offset};
    Say("AT");
    Say("ZT");
}

void Firmware::SetScanValue(char which, const Arguments& value) {
    // 'K' matches none of the cases and is merely acknowledged.
    const std::size_t colour = std::string_view("RGB").find(which);
    if (colour != std::string_view::npos) m_state.rgbDelays[colour] = value[0];
    if (which == 't') m_state.lineSensor.integrationTime = value[0];
    if (which == 'd') m_state.dummySamples = value[0];
    Say(std::string("ZS") + which);
}

void Firmware::SwitchLed(char channel, const Arguments& drive) {
    m_state.led = {channel, drive[0]};
    Say("ZL");
}

void Firmware::SwitchStatusLed(char colour, const Arguments&) {
    if (m_setup.firmware == FirmwareVersion::kNoStatusLed) return Say(kUnknownCommand);
    // The order of these letters must follow the values of `StatusLed`.
    m_state.statusLed = static_cast<StatusLed>(std::string_view("Krgb").find(colour));
    Say("ZL");
}

void Firmware::ReadMemory(char, const Arguments& block) {
    const std::size_t address = block[1];
    const std::size_t length = block[2];
    if (block[0] != kCalibrationSpace || address + length > calibration.bytes.size()) {
        return Say(kBadAddress);
    }
    Say("Ab");
    // The raw bytes go between the two reply lines, bypassing `Send`, so they are not split. They
    // are copied when the task runs, not when the command is read.
    Then(kReplyTime, [this, data = std::span(calibration.bytes).subspan(address, length)] {
        m_output.insert(m_output.end(), data.begin(), data.end());
    });
    Say("Zb");
}

}  // namespace Virtual
