/*
 * Lays a whole scan out as timed tasks: reply lines, dummies, motor start, samples, motor stop and
 * end line. `StartScan` works out the sample period and the runs of both axes first, then keeps in
 * `m_scan` what the later tasks need. Each sample is computed when its task runs, from the
 * mechanics and optics at that time, and leaves as one 388-byte `Packet`.
 */
#include <algorithm>
#include <cstdlib>

#include "virtual/Firmware.h"

namespace Virtual {
namespace {

using namespace std::chrono_literals;

constexpr Time kMotorTick = 48us;
constexpr Time kReadOutTime = 6848us;
constexpr Time kSpectralUnit = 192us;
constexpr Time kLineUnit = 16us;

/// One sample on the wire. Only the spectrum has its high bytes first.
class Packet {
public:
    // Line ends and error letters fill the gaps, to trip a host that looks for them in a sample.
    Packet() {
        for (std::size_t i = 0; i < m_bytes.size(); ++i) {
            m_bytes[i] = i % 2 ? 'E' : '\n';
        }
    }

    void SetSync(int head, int tail) {
        PutLowFirst(0, head);
        PutLowFirst(384, tail);
    }

    void SetSpectrum(const SpectralHead::Counts& counts) {
        std::size_t at = 4;
        for (const std::uint16_t count : counts) {
            m_bytes[at++] = static_cast<std::uint8_t>(count >> 8);
            m_bytes[at++] = static_cast<std::uint8_t>(count);
        }
    }

    void SetStepCounters(Steps steps) {
        PutLowFirst(272, steps.x);
        PutLowFirst(274, steps.y);
    }

    void SetLine(const LineSensor::Counts& counts) {
        std::ranges::copy(counts, m_bytes.begin() + 282);
    }

    void AppendTo(Bytes& output) const {
        output.insert(output.end(), m_bytes.begin(), m_bytes.end());
    }

private:
    // Keeps the low 16 bits, so a step count running past 0xFFFF wraps: 65280 + 300 is sent as 44.
    void PutLowFirst(std::size_t at, int value) {
        m_bytes[at] = static_cast<std::uint8_t>(value);
        m_bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    std::array<std::uint8_t, 388> m_bytes;
};

/// `field` is the time of a step in ticks, with the direction as its sign.
Run RunFor(Time duration, int field) {
    const int ticks = static_cast<std::int16_t>(field);
    if (ticks == 0) return {};
    // The steps carry the sign, the time per step does not. A field of 0xFFFE is -2 ticks, so 9600
    // us give 9600 / -96 = -100 steps of 96 us each.
    return {static_cast<int>(duration / (ticks * kMotorTick)), std::abs(ticks) * kMotorTick};
}

// Counts down to 0 and stays there: a count of 2 yields true twice, then false.
bool UseUp(int& count) {
    return count > 0 && count-- > 0;
}

}  // namespace

void Firmware::StartScan(char mode, const Arguments& scan) {
    const int samples = scan[0];
    const Time period = SamplePeriod(mode, scan[1]);
    const Run x = RunFor(samples * period, scan[2]);
    const Run y = RunFor(samples * period, scan[3]);
    const bool moves = x.steps != 0 || y.steps != 0;
    // The counters run while the dummies are taken, so no scan begins at 0.
    const Time runUp = m_state.dummySamples * period;
    // A scan without movement doesn't use up a wrong sync, because `moves` is tested first.
    m_scan = {.samples = samples,
              .period = period,
              .runUp = {std::abs(x.StepsAfter(runUp)), std::abs(y.StepsAfter(runUp))},
              .wrongHeadSync = moves && UseUp(m_defects.wrongHeadSyncs),
              .wrongTailSync = moves && UseUp(m_defects.wrongTailSyncs)};

    Say("AS");
    Say("\x1BLYRA-SCAN");
    for (int left = m_state.dummySamples; left > 0; --left) {
        // The countdown runs on into the samples: 3 dummies before 100 samples carry 103, 102 and
        // 101, then the samples 100 down to 1.
        Then(period, [this, countdown = samples + left] { SendDummy(countdown); });
    }
    Then(0us, [this, x, y] {
        // Known only now, when the dummies are done; `SendSample` derives its times from it.
        m_scan.start = m_now;
        m_mechanics.Start(m_now, x, y);
    });
    for (int index = 0; index < samples; ++index) {
        Then(period, [this, index] { SendSample(index); });
    }
    Then(0us, [this] {
        // The steps must be read before the motors stop. They are added without direction and
        // wrapped to 16 bits, ready for the next scan.
        const Steps made = m_mechanics.StepsMade(m_now);
        Steps& counted = m_state.scanSteps;
        counted.x = (counted.x + m_scan.runUp.x + std::abs(made.x)) & 0xFFFF;
        counted.y = (counted.y + m_scan.runUp.y + std::abs(made.y)) & 0xFFFF;
        StopMotors();
    });
    Say("\x1BLYRA-END");
}

Time Firmware::SamplePeriod(char mode, int integrationTime) const {
    // Other modes take the mean of the three delays instead: 30 each give 6848 + 90 * 192 / 3 =
    // 12608 us.
    if (mode != 'g') {
        const auto& delays = m_state.rgbDelays;
        return kReadOutTime + (delays[0] + delays[1] + delays[2]) * kSpectralUnit / 3;
    }
    const int lineTime = m_state.lineSensor.integrationTime;
    // A line time of 100 gives 96 + 1 = 97 units. With an integration time of 10, the period is
    // 6848 + 1920 + 1552 = 10320 us.
    const int lineUnits = lineTime == 0 ? 0 : lineTime - 4 + lineTime % 3;
    return kReadOutTime + integrationTime * kSpectralUnit + lineUnits * kLineUnit;
}

// The sensors are still being flushed: a dummy holds nothing of use.
void Firmware::SendDummy(int countdown) {
    Packet packet;
    packet.SetSync(countdown, ~countdown);
    packet.AppendTo(m_output);
}

void Firmware::SendSample(int index) {
    // The task runs at the end of the sample's period, so the shot covers the period just past,
    // and the step counters belong to its beginning.
    const Time start = m_scan.start + index * m_scan.period;
    const Shot shot{start, m_scan.period, m_mechanics.Position(start),
                    m_mechanics.Position(start + m_scan.period), m_state.led};
    const Steps made = m_mechanics.StepsMade(start);

    Packet packet;
    packet.SetSpectrum(m_optics.ReadSpectrum(shot));
    packet.SetLine(m_optics.ReadLine(shot, m_state.lineSensor));
    const Steps& counted = m_state.scanSteps;
    packet.SetStepCounters({counted.x + m_scan.runUp.x + std::abs(made.x),
                            counted.y + m_scan.runUp.y + std::abs(made.y)});
    // These two versions leave the filler bytes in place of the sync words.
    if (m_setup.firmware != FirmwareVersion::kNoStatusLed &&
        m_setup.firmware != FirmwareVersion::kNoSyncWords) {
        const int countdown = m_scan.samples - index;
        const bool isLast = countdown == 1;
        packet.SetSync(isLast && m_scan.wrongHeadSync ? 0 : countdown,
                       isLast && m_scan.wrongTailSync ? 0 : ~countdown);
    }
    packet.AppendTo(m_output);
}

}  // namespace Virtual
