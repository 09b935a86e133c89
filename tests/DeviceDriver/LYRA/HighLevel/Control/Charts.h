#pragma once

#include "DeviceDriver/LYRA/HighLevel/ChartPilot.h"
#include "virtual/charts/Charts.h"

namespace HighLevel = Corvana::DeviceDriver::LYRA::HighLevel;

/// Sets the conditions that a host would set for the chart.
inline void Describe(HighLevel::HighLevelInterface& pilot, const Virtual::Chart& chart) {
    for (const Virtual::Option& option : chart.description) {
        pilot.SetCondition(option.id, option.isInteger
                                          ? HighLevel::Property(static_cast<int>(option.value))
                                          : HighLevel::Property(static_cast<float>(option.value)));
    }
}

/// What the recording build and the replaying one both measure.
inline Virtual::Chart RecordedChart() {
    return Virtual::BarcodeChart({.rows = 3});
}
