// What the library costs beside the instrument that it drives. The virtual instrument stands in
// for the real one; the time that it spends inside its entry points, simulating optics and
// firmware, is accounted apart and subtracted.

#include <benchmark/benchmark.h>
#include <time.h>

#include <Nimbo_Vela/Nimbo_Vela.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/Memory.h"
#include "support/Host.h"
#include "virtual/EntryTime.h"

namespace {

using std::chrono::duration;
using std::chrono::nanoseconds;

constexpr int kColumns = 30;
constexpr int kCharts = 100;
// Thirty patches span 195 mm, within the standard instrument's 198; 120 rows of 6 mm stay within
// the reach of the y counter.
constexpr Virtual::Size kPatchMm{6.5, 6};

Virtual::Chart BenchChart(int rows) {
    return Virtual::StandardChart({.rows = rows, .columns = kColumns, .patch = kPatchMm});
}

std::unique_ptr<Virtual::Instrument> device;

using Virtual::EntryTime::Clock;

nanoseconds ThreadCpuTime() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds{time.tv_sec} + nanoseconds{time.tv_nsec};
}

/// The clocks at one moment.
struct Reading {
    Clock::time_point wall{};
    nanoseconds cpu{};
    Clock::duration inside{};
    std::uint64_t entries = 0;
    Virtual::Time instrument{};

    static Reading Now() {
        return {Clock::now(), ThreadCpuTime(), Virtual::EntryTime::Inside(),
                Virtual::EntryTime::Entries(), Virtual::Clock::Now()};
    }
};

/// What entering and leaving an entry point costs beyond what it accounts for itself: each of the
/// two clock readings takes part of its time outside the span that it measures.
Clock::duration UnaccountedPerEntry() {
    constexpr int kEntries = 1'000'000;
    const Reading start = Reading::Now();
    for (int i = 0; i < kEntries; ++i) {
        const Virtual::EntryTime::Scope scope;
        benchmark::ClobberMemory();
    }
    const Reading end = Reading::Now();
    return ((end.wall - start.wall) - (end.inside - start.inside)) / kEntries;
}

Clock::duration unaccountedPerEntry{};

/// The library's time and the instrument's, chart by chart. The library's is the time that passes
/// outside the instrument's entry points: never less than its processor time, and equal to it
/// while the thread is never descheduled. `offCpu` tells how far it is from that.
struct Cost {
    struct Chart {
        Clock::duration library{};
        Virtual::Time instrument{};

        double Share() const { return duration<double>(library) / duration<double>(instrument); }
    };

    std::vector<Chart> charts;
    Clock::duration offCpu{};
    Clock::duration simulation{};

    void Add(const Reading& start, const Reading& end) {
        const auto entries = static_cast<Clock::rep>(end.entries - start.entries);
        const Clock::duration wall = end.wall - start.wall;
        const Clock::duration inside = end.inside - start.inside;
        charts.push_back(
            {wall - inside - entries * unaccountedPerEntry, end.instrument - start.instrument});
        offCpu += wall - std::chrono::duration_cast<Clock::duration>(end.cpu - start.cpu);
        simulation += inside;
    }

    /// The chart of the median share, which the other processes on a busy machine disturb least.
    Chart Median() const {
        std::vector<Chart> sorted = charts;
        std::ranges::sort(sorted, {}, &Chart::Share);
        return sorted.empty() ? Chart{} : sorted[sorted.size() / 2];
    }

    double Share() const { return Median().Share(); }
    int Count() const { return static_cast<int>(charts.size()); }
};

/// A chart's way through the library, as a host takes it. Only prescan and measurement are timed.
VELA_ErrorType MeasureOnce(const Virtual::Chart& chart, Cost* cost = nullptr) {
    {
        const Bench::Memory::Counted counted;
        if (auto error = Host::Describe(chart)) return error;
        const auto error = VELA_IsChartInserted();
        if (error != VELA_NoError && error != VELA_NoChartInserted) return error;
    }
    device->Insert(chart.sheet);
    Reading start, end;
    {
        const Bench::Memory::Counted counted;
        if (auto error = VELA_IsChartInserted()) return error;
        start = Reading::Now();
        if (auto error = VELA_TriggerPreScan()) return error;
        if (auto error = VELA_TriggerMeasurement(true)) return error;
        end = Reading::Now();
    }
    if (cost) cost->Add(start, end);
    return VELA_NoError;
}

struct ChartFigures {
    Cost cost;
    /// The highest peak of the first chart, of the rest of the first half, and of the second half.
    std::size_t firstPeak = 0;
    std::size_t firstHalfPeak = 0;
    std::size_t secondHalfPeak = 0;
    /// What the library holds between charts, after the first and after the last.
    std::size_t firstLive = 0;
    std::size_t lastLive = 0;

    std::size_t Peak() const { return std::max({firstPeak, firstHalfPeak, secondHalfPeak}); }
};

ChartFigures large, small;
double triStimulusNs = 0;
double bareArithmeticNs = 0;

/// Measures and checks the chart, and adds it to the figures; false if it fails.
bool MeasureChart(benchmark::State& state, const Virtual::Chart& chart, ChartFigures& figures) {
    const int charts = figures.cost.Count();
    Bench::Memory::RestartPeak();
    if (MeasureOnce(chart, &figures.cost) != VELA_NoError) {
        state.SkipWithError(Host::Option("LastError").c_str());
        return false;
    }
    Host::Comparison comparison;
    {
        const Bench::Memory::Counted counted;
        comparison = Host::Compare(chart);
    }
    if (!comparison.AllRight()) {
        state.SkipWithError(comparison.Text().c_str());
        return false;
    }
    const std::size_t peak = Bench::Memory::Peak();
    if (charts == 0) {
        figures.firstPeak = peak;
        figures.firstLive = Bench::Memory::Live();
    } else {
        std::size_t& half = charts < kCharts / 2 ? figures.firstHalfPeak : figures.secondHalfPeak;
        half = std::max(half, peak);
    }
    figures.lastLive = Bench::Memory::Live();
    return true;
}

/// A chart of 120 rows and one of 12 in turn, so that a busy machine disturbs both alike.
void Charts(benchmark::State& state) {
    const Virtual::Chart largeChart = BenchChart(120);
    const Virtual::Chart smallChart = BenchChart(12);
    large = {};
    small = {};
    for (auto _ : state) {
        if (!MeasureChart(state, largeChart, large) || !MeasureChart(state, smallChart, small)) {
            return;
        }
    }
    state.counters["120_rows_%"] = 100 * large.cost.Share();
    state.counters["120_rows_ms"] =
        duration<double, std::milli>(large.cost.Median().library).count();
    state.counters["12_rows_%"] = 100 * small.cost.Share();
    state.counters["12_rows_ms"] =
        duration<double, std::milli>(small.cost.Median().library).count();
    state.counters["peak_MB"] = static_cast<double>(large.Peak()) / 1e6;
}

/// A measured chart of two rows, for the colour functions.
constexpr int kColourRows = 2;

void GetTriStimulus(benchmark::State& state) {
    const Virtual::Chart chart = BenchChart(kColourRows);
    if (MeasureOnce(chart) != VELA_NoError) {
        state.SkipWithError(Host::Option("LastError").c_str());
        return;
    }
    std::array<float, 3> colour{};
    long patch = 0;
    for (auto _ : state) {
        const long row = patch / kColumns;
        const long column = patch % kColumns;
        if (VELA_GetTriStimulus(colour.data(), row, column) != VELA_NoError) {
            state.SkipWithError(Host::Option("LastError").c_str());
            return;
        }
        benchmark::DoNotOptimize(colour);
        patch = (patch + 1) % (kColourRows * kColumns);
    }
}

/// What a colour needs at the least: three weighted sums over the spectrum and three cube roots,
/// in the library's precisions.
void BareArithmetic(benchmark::State& state) {
    std::vector<std::array<float, 36>> spectra(kColourRows * kColumns);
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        VELA_GetSpectrum(spectra[i].data(), static_cast<long>(i) / kColumns,
                         static_cast<long>(i) % kColumns);
    }
    std::array<std::array<float, 36>, 3> weights{};
    for (int component = 0; component < 3; ++component) {
        for (int band = 0; band < 36; ++band) {
            weights[component][band] = static_cast<float>(1 + component + band % 7) / 200;
        }
    }
    std::size_t patch = 0;
    for (auto _ : state) {
        const auto& spectrum = spectra[patch];
        std::array<float, 3> colour{};
        for (int component = 0; component < 3; ++component) {
            float sum = 0;
            for (int band = 0; band < 36; ++band) {
                sum = std::fma(weights[component][band], spectrum[band], sum);
            }
            colour[component] = static_cast<float>(std::pow(double{sum}, 1.0 / 3));
        }
        benchmark::DoNotOptimize(colour);
        patch = (patch + 1) % spectra.size();
    }
}

/// Keeps the median time per iteration of the colour benchmarks for their ratio.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            const double ns =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            if (run.run_name.function_name == "GetTriStimulus") triStimulusNs = ns;
            if (run.run_name.function_name == "BareArithmetic") bareArithmeticNs = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatio(const char* what, double figure, const char* unit, double target, bool below) {
    const bool met = below ? figure < target : figure <= target;
    std::printf("  %-58s %9.4f %-3s (target %s %g) %s\n", what, figure, unit,
                below ? "under" : "at most", target, met ? "met" : "MISSED");
}

void PrintSummary() {
    std::printf("\nRatios, measured in this run:\n");
    if (large.cost.Count() > 0) {
        PrintRatio("library time / instrument time, 120 rows of 30", 100 * large.cost.Share(), "%",
                   0.05, false);
        std::printf(
            "  (the median chart's: the library's time is what passed outside the instrument's "
            "entry\n"
            "   points, less %.0f ns an entry for reading the clock, and %.3f ms a chart more than "
            "its\n   processor time; simulating the instrument took %.1f ms a chart)\n",
            duration<double, std::nano>(unaccountedPerEntry).count(),
            duration<double, std::milli>(large.cost.offCpu).count() / large.cost.Count(),
            duration<double, std::milli>(large.cost.simulation).count() / large.cost.Count());
    }
    if (small.cost.Count() > 0 && large.cost.Count() > 0) {
        PrintRatio("library time / instrument time, 12 rows, against 120 rows",
                   small.cost.Share() / large.cost.Share(), "x", 1.3, false);
    }
    if (triStimulusNs > 0 && bareArithmeticNs > 0) {
        PrintRatio("VELA_GetTriStimulus / its bare arithmetic", triStimulusNs / bareArithmeticNs,
                   "x", 8, false);
    }
    if (large.Peak() > 0) {
        PrintRatio("library peak memory, 120 rows of 30", static_cast<double>(large.Peak()) / 1e6,
                   "MB", 64, true);
        const bool grows =
            large.secondHalfPeak > large.firstHalfPeak || large.lastLive > large.firstLive;
        std::printf(
            "  over %d charts: peak of the first %zu B, of charts 2 to %d %zu B, of the rest "
            "%zu B;\n    held between charts %zu B after the first, %zu B after the last: "
            "%s\n",
            kCharts, large.firstPeak, kCharts / 2, large.firstHalfPeak, large.secondHalfPeak,
            large.firstLive, large.lastLive, grows ? "GROWS" : "does not grow");
    }
}

}  // namespace

BENCHMARK(Charts)->Iterations(kCharts)->Unit(benchmark::kMillisecond);
// Repeated, so that a moment when other processes hold the processor does not decide the ratio.
constexpr int kRepetitions = 5;
BENCHMARK(GetTriStimulus)->Repetitions(kRepetitions)->DisplayAggregatesOnly();
BENCHMARK(BareArithmetic)->Repetitions(kRepetitions)->DisplayAggregatesOnly();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    device = std::make_unique<Virtual::Instrument>();
    unaccountedPerEntry = UnaccountedPerEntry();
    {
        const Bench::Memory::Counted counted;
        if (VELA_IsConnected() != VELA_NoError) {
            std::fprintf(stderr, "start-up failed: %s\n", Host::Option("LastError").c_str());
            return 1;
        }
    }
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary();
    {
        const Bench::Memory::Counted counted;
        VELA_SetOption("Reset", "All");
    }
    device.reset();
    benchmark::Shutdown();
    return 0;
}
