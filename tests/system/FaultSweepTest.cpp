#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Host.h"

namespace {

using Virtual::BusFault;

/// CI tries every this many-th transfer. VELA_FAULT_SWEEP_STRIDE=1 in the environment tries all.
constexpr std::uint64_t kStride = 13;
/// Real time that one position, with its recovery, may take before the sweep calls it hung.
constexpr auto kHangTimeout = std::chrono::seconds(60);

/// What a fault may add to the run in virtual time: a few time-outs, of which the home search's
/// 10 s is the longest, and the step that is tried again.
constexpr Virtual::Time kFaultCost = std::chrono::seconds(30);

const Virtual::Setup kWithUvLed{.uvLed = Virtual::UvLed::kTileGlow};

std::uint64_t Stride() {
    const char* text = std::getenv("VELA_FAULT_SWEEP_STRIDE");
    const long stride = text ? std::strtol(text, nullptr, 10) : 0;
    return stride > 0 ? static_cast<std::uint64_t>(stride) : kStride;
}

const char* NameOf(BusFault fault) {
    switch (fault) {
        case BusFault::kUnplug:
            return "Unplug";
        case BusFault::kFailedTransfer:
            return "FailedTransfer";
        case BusFault::kLostRead:
            return "LostRead";
        case BusFault::kSilence:
            return "Silence";
        case BusFault::kHang:
            return "Hang";
    }
    return "?";
}

std::string NameOf(VELA_ErrorType type) {
    switch (type) {
        case VELA_DeviceNotConnected:
            return "DeviceNotConnected";
        case VELA_NoChartInserted:
            return "NoChartInserted";
        case VELA_CommunicationError:
            return "CommunicationError";
        case VELA_DeviceError:
            return "DeviceError";
        default:
            return "type " + std::to_string(type);
    }
}

struct Report {
    std::string function;
    VELA_ErrorType type;
};

std::vector<Report> reports;

void TakeNote(const char* function, VELA_ErrorType type, const char*) {
    reports.push_back({function, type});
}

/// Every patch, normal then UV, row by row; a patch that is not delivered has no value.
using Values = std::vector<std::optional<Virtual::Spectrum>>;

Values Delivered(const Virtual::Chart& chart) {
    Values values;
    for (const char* mode : {"0", "1"}) {
        const bool selected = VELA_SetOption("IlluminationMode", mode) == VELA_NoError;
        for (long row = 0; row < std::ssize(chart.patches); ++row) {
            for (long column = 0; column < std::ssize(chart.patches[row]); ++column) {
                Virtual::Spectrum spectrum;
                const bool got =
                    selected && VELA_GetSpectrum(spectrum.data(), row, column) == VELA_NoError;
                values.push_back(got ? std::optional(spectrum) : std::nullopt);
            }
        }
    }
    return values;
}

/// The printed truth in the order of `Delivered`.
std::vector<Virtual::Spectrum> Printed(const Virtual::Chart& chart) {
    std::vector<Virtual::Spectrum> printed;
    for (const bool uv : {false, true}) {
        for (const auto& row : chart.patches) {
            for (const Virtual::Patch& patch : row) {
                printed.push_back(uv ? patch.ink.UnderUv() : patch.ink.reflectance);
            }
        }
    }
    return printed;
}

/// Ends the process if a position takes too long: a hang must not pass as a slow test.
class Watchdog {
public:
    Watchdog()
        : m_thread([this](std::stop_token stop) {
              std::unique_lock lock(m_mutex);
              while (!stop.stop_requested()) {
                  const std::uint64_t position = m_count;
                  const auto moved = [&] { return m_count != position; };
                  if (!m_cv.wait_for(lock, stop, kHangTimeout, moved)) {
                      if (stop.stop_requested()) return;
                      std::fprintf(stderr, "Hung at %s\n", m_position.c_str());
                      std::abort();
                  }
              }
          }) {}

    void Start(std::string position) {
        {
            std::lock_guard lock(m_mutex);
            m_position = std::move(position);
            ++m_count;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_cv;
    std::string m_position = "the fault-free run";
    std::uint64_t m_count = 0;
    std::jthread m_thread;
};

/// What the sweep saw, for its report.
struct Tally {
    std::uint64_t transfers = 0;
    int positions = 0;
    int succeeded = 0;
    /// Of those, how many gave exactly the values of the fault-free run.
    int identical = 0;
    std::map<std::string, int> failures;
    int recoveredAtOnce = 0;
    int recoveredAfterReset = 0;
    float worstFromPrinted = 0;
    float worstFromFaultFree = 0;
    Virtual::Time faultFreeTime{};
    Virtual::Time longest{};

    std::string Text(BusFault fault) const {
        std::ostringstream text;
        text << NameOf(fault) << ": " << positions << " positions of " << transfers
             << " transfers; " << succeeded << " succeeded with right values (" << identical
             << " identical to the fault-free run); failed:";
        for (const auto& [what, count] : failures)
            text << " " << what << " x" << count << ";";
        text << " recovered at once " << recoveredAtOnce << ", after a reset "
             << recoveredAfterReset << "; virtual time " << faultFreeTime.count() / 1000
             << " ms fault-free, at most " << longest.count() / 1000
             << " ms under the fault; values off the printed by at most " << worstFromPrinted
             << ", off the fault-free run's by " << worstFromFaultFree;
        return text.str();
    }
};

/// At each transfer from start-up to the last row of a small chart with UV, one bus fault.
class FaultSweep : public testing::TestWithParam<BusFault> {
protected:
    FaultSweep() { Restart(); }
    ~FaultSweep() override { VELA_SetOption("Reset", "All"); }

    static void Restart() {
        VELA_SetOption("Reset", "All");
        VELA_RegisterErrorHandler(TakeNote);
        reports.clear();
    }

    /// The whole order of work, through the exported functions.
    VELA_ErrorType Measure(Virtual::Instrument& device) const {
        if (auto error = VELA_IsConnected()) return error;
        if (auto error = VELA_SetOption("MeasurementFlow", "1")) return error;
        return Host::Measure(device, chart);
    }

    /// Each delivered value lies within the tolerance of the printed one and of the fault-free
    /// run's. Returns whether all are delivered.
    bool ExpectRightValues(const Values& values) {
        bool all = true;
        for (std::size_t i = 0; i < values.size(); ++i) {
            all = all && values[i].has_value();
            if (!values[i]) continue;
            const float fromPrinted = Host::Deviation(*values[i], printed[i]);
            const float fromFaultFree = Host::Deviation(*values[i], *reference[i]);
            EXPECT_LE(fromPrinted, Host::kTolerance) << "patch " << i;
            EXPECT_LE(fromFaultFree, Host::kTolerance) << "patch " << i;
            tally.worstFromPrinted = std::max(tally.worstFromPrinted, fromPrinted);
            tally.worstFromFaultFree = std::max(tally.worstFromFaultFree, fromFaultFree);
        }
        return all;
    }

    /// Measures the chart on a new instrument without faults, twice: transfers and values must
    /// repeat, or a position would not mean the same transfer from one run to the next.
    void MeasureFaultFree() {
        for (int run = 0; run < 2; ++run) {
            Virtual::Instrument device(kWithUvLed);
            const auto start = Virtual::Clock::Now();
            ASSERT_EQ(Measure(device), VELA_NoError) << Host::Option("LastError");
            tally.faultFreeTime = Virtual::Clock::Now() - start;
            const Values values = Delivered(chart);
            if (run == 0) {
                tally.transfers = device.Transfers();
                reference = values;
            }
            ASSERT_TRUE(ExpectRightValues(values));
            ASSERT_EQ(device.Transfers(), tally.transfers);
            ASSERT_TRUE(values == reference);
            Restart();
        }
    }

    /// A failing call tells the handler once. The two answers that are no failure must be true:
    /// the instrument did not answer that call, or the chart is no longer in it.
    static void ExpectFailureOrAnswer(const Virtual::Instrument& device, VELA_ErrorType error,
                                      const std::vector<Report>& told) {
        if (told.empty()) {
            EXPECT_THAT(error, testing::AnyOf(VELA_DeviceNotConnected, VELA_NoChartInserted));
            if (error == VELA_NoChartInserted) {
                EXPECT_FALSE(device.HasSheet());
            }
            return;
        }
        ASSERT_EQ(told.size(), 1u);
        const bool toldOfNoConnection =
            told[0].function == "VELA_IsConnected" && told[0].type == VELA_CommunicationError;
        EXPECT_EQ(error, toldOfNoConnection ? VELA_DeviceNotConnected : told[0].type);
        // A bus fault is no fault of the chart, of the measured data or of the library.
        EXPECT_THAT(told[0].type, testing::AnyOf(VELA_CommunicationError, VELA_DeviceError));
    }

    void TryAt(BusFault fault, std::uint64_t position) {
        Virtual::Instrument device(kWithUvLed);
        device.Arm(fault, position);
        const auto start = Virtual::Clock::Now();
        const VELA_ErrorType error = Measure(device);
        const Virtual::Time took = Virtual::Clock::Now() - start;
        EXPECT_LT(took, tally.faultFreeTime + kFaultCost);
        tally.longest = std::max(tally.longest, took);
        ++tally.positions;

        const std::vector<Report> told = std::exchange(reports, {});
        const Values values = Delivered(chart);
        const bool all = ExpectRightValues(values);
        if (error == VELA_NoError) {
            EXPECT_TRUE(all) << "a success without every value";
            ++tally.succeeded;
            tally.identical += values == reference;
        } else {
            // A failed prescan or measurement has dropped the results, and nothing came before.
            EXPECT_TRUE(std::ranges::none_of(values, [](const auto& v) { return v.has_value(); }));
            ExpectFailureOrAnswer(device, error, told);
            ++tally.failures[told.empty() ? "answered " + NameOf(error)
                                          : told[0].function + " " + NameOf(told[0].type)];
        }

        device.LiftFaults();
        if (Measure(device) == VELA_NoError) {
            ++tally.recoveredAtOnce;
        } else {
            Restart();
            ASSERT_EQ(Measure(device), VELA_NoError) << Host::Option("LastError");
            ++tally.recoveredAfterReset;
        }
        EXPECT_TRUE(ExpectRightValues(Delivered(chart))) << "after recovery";

        Restart();
        EXPECT_EQ(device.OpenHandles(), 0);
        EXPECT_FALSE(device.IsClaimed());
    }

    const Virtual::Chart chart = Virtual::StandardChart({.rows = 2, .columns = 6});
    const std::vector<Virtual::Spectrum> printed = Printed(chart);
    Values reference;
    Tally tally;
    Watchdog watchdog;
};

TEST_P(FaultSweep, EachTransferEndsInAFailureOrInRightValuesAndTheChartIsMeasuredAgain) {
    const BusFault fault = GetParam();
    ASSERT_NO_FATAL_FAILURE(MeasureFaultFree());

    const std::uint64_t stride = Stride();
    // Each kind of fault meets other transfers, and the last transfer is always tried.
    std::vector<std::uint64_t> positions;
    for (auto p = static_cast<std::uint64_t>(fault) * 7 % stride; p < tally.transfers;
         p += stride) {
        positions.push_back(p);
    }
    if (positions.empty() || positions.back() != tally.transfers - 1) {
        positions.push_back(tally.transfers - 1);
    }

    for (const std::uint64_t position : positions) {
        const std::string where =
            std::string(NameOf(fault)) + " at transfer " + std::to_string(position);
        SCOPED_TRACE(where);
        watchdog.Start(where);
        TryAt(fault, position);
    }
    std::printf("%s\n", tally.Text(fault).c_str());
    RecordProperty("Tally", tally.Text(fault));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSweep,
                         testing::Values(BusFault::kUnplug, BusFault::kFailedTransfer,
                                         BusFault::kLostRead, BusFault::kSilence, BusFault::kHang),
                         [](const testing::TestParamInfo<BusFault>& kind) {
                             return std::string(NameOf(kind.param));
                         });

}  // namespace
