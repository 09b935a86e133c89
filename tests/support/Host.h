#pragma once

#include <Nimbo_Vela/Nimbo_Vela.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "virtual/Instrument.h"
#include "virtual/charts/Charts.h"

/// What a host application and its operator do, through the exported functions alone. Each step
/// stops at the first call that fails and returns its error.
namespace Host {

/// How far a delivered reflectance may lie from the printed one.
constexpr float kTolerance = 0.003f;

/// Lets go of the instrument when the scope is left. Declare it after the instrument.
struct ScopedReset {
    ScopedReset() = default;
    ScopedReset(const ScopedReset&) = delete;
    ScopedReset& operator=(const ScopedReset&) = delete;
    ~ScopedReset() { VELA_SetOption("Reset", "All"); }
};

inline std::string Option(const char* name) {
    return VELA_GetOption(name);
}

inline int LastErrorCode() {
    return std::stoi(Option("LastErrorCode"));
}

inline VELA_ErrorType Describe(const Virtual::Chart& chart) {
    for (const Virtual::Option& option : chart.description) {
        if (auto error = VELA_SetOption(option.name.c_str(), option.Text().c_str())) return error;
    }
    return VELA_NoError;
}

/// Describes the chart and has it inserted.
inline VELA_ErrorType Load(Virtual::Instrument& device, const Virtual::Chart& chart,
                           const Virtual::Placement& placement = {}) {
    if (auto error = VELA_IsConnected()) return error;
    if (auto error = Describe(chart)) return error;
    // The first look for paper ejects whatever is in the instrument.
    if (auto error = VELA_IsChartInserted(); error && error != VELA_NoChartInserted) return error;
    device.Insert(chart.sheet, placement);
    return VELA_IsChartInserted();
}

/// Everything before the measurement. A control strip has no start bar and gets no prescan.
inline VELA_ErrorType Prepare(Virtual::Instrument& device, const Virtual::Chart& chart,
                              const Virtual::Placement& placement = {}) {
    if (auto error = Load(device, chart, placement)) return error;
    const bool isStrip = std::ranges::count(Virtual::kStripTypes, chart.Value("ChartType")) != 0;
    return isStrip ? VELA_NoError : VELA_TriggerPreScan();
}

/// The whole order of work for one chart.
inline VELA_ErrorType Measure(Virtual::Instrument& device, const Virtual::Chart& chart,
                              const Virtual::Placement& placement = {}) {
    if (auto error = Prepare(device, chart, placement)) return error;
    return VELA_TriggerMeasurement(true);
}

/// The largest difference at any wavelength; infinite if a value is not a number.
inline float Deviation(const Virtual::Spectrum& delivered, const Virtual::Spectrum& printed) {
    float worst = 0;
    for (int band = 0; band < Virtual::kBands; ++band) {
        if (std::isnan(delivered[band])) return std::numeric_limits<float>::infinity();
        worst = std::max(worst, std::abs(delivered[band] - printed[band]));
    }
    return worst;
}

/// The delivered patches of a chart against the printed ones.
struct Comparison {
    int delivered = 0;
    int missing = 0;
    float worst = 0;
    long worstRow = 0;
    long worstColumn = 0;

    bool NothingWrong() const { return worst <= kTolerance; }
    bool AllRight() const { return NothingWrong() && missing == 0; }

    std::string Text() const {
        return std::to_string(delivered) + " patches delivered, " + std::to_string(missing) +
               " missing; off by " + std::to_string(worst) + " in row " + std::to_string(worstRow) +
               ", column " + std::to_string(worstColumn);
    }
};

enum class Light { kNormal, kUv };

/// Reads every patch. Leaves "IlluminationMode" as `light` needs it.
inline Comparison Compare(const Virtual::Chart& chart, Light light = Light::kNormal) {
    const bool uv = light == Light::kUv;
    const bool selected = VELA_SetOption("IlluminationMode", uv ? "1" : "0") == VELA_NoError;

    Comparison result;
    for (long row = 0; row < std::ssize(chart.patches); ++row) {
        for (long column = 0; column < std::ssize(chart.patches[row]); ++column) {
            Virtual::Spectrum spectrum;
            if (!selected || VELA_GetSpectrum(spectrum.data(), row, column) != VELA_NoError) {
                ++result.missing;
                continue;
            }
            ++result.delivered;
            const Virtual::Ink& ink = chart.patches[row][column].ink;
            const float deviation = Deviation(spectrum, uv ? ink.UnderUv() : ink.reflectance);
            if (deviation <= result.worst) continue;
            result.worst = deviation;
            result.worstRow = row;
            result.worstColumn = column;
        }
    }
    return result;
}

}  // namespace Host
