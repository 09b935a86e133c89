/*
 * Ties each option's name to its number and kind, so that charts write only a constant and a
 * value. Calling a `Key` combines the two into an `Option`, ready for a chart's list.
 */
#pragma once

#include "virtual/charts/Chart.h"

/// The options that describe a chart: `kChartType(40)` is one line of a description.
namespace Virtual::Options {

struct Key {
    const char* name;
    unsigned short id;
    bool isInteger;

    // The value is a double for integer options too; `isInteger` tells them apart.
    // `kNumberOfRows(5)` gives "NumberOfRows", 24003, true and 5.0.
    Option operator()(double value) const { return {name, id, isInteger, value}; }
};

constexpr Key kChartType{"ChartType", 24000, true};
constexpr Key kChartSizeX{"ChartSizeX", 24001, false};
constexpr Key kNumberOfRows{"NumberOfRows", 24003, true};
constexpr Key kNumberOfColumns{"NumberOfColumns", 24004, true};
constexpr Key kPatchSizeX{"PatchSizeX", 24009, false};
constexpr Key kPatchSizeY{"PatchSizeY", 24010, false};
constexpr Key kLargeBarSizeX{"LargeBarSizeX", 24026, false};
constexpr Key kLargeBarSizeY{"LargeBarSizeY", 24027, false};
constexpr Key kDistToLargeBar{"DistToLargeBar", 24028, false};
constexpr Key kMarkerDistance{"MarkerDistance", 24040, false};
constexpr Key kDistToFirstField{"DistToFirstField", 24041, false};
constexpr Key kDistToFirstLineY{"DistToFirstLineY", 24042, false};
// This key and the next have their number as their name.
constexpr Key kFormOfMarks{"24043", 24043, true};
constexpr Key kMarkSearchMode{"24044", 24044, true};
constexpr Key kEndlessMeasurement{"EndlessMeasurement", 24051, true};
constexpr Key kGrayBarInterval{"GrayBarInterval", 25000, false};
constexpr Key kGrayBarChartline{"GrayBarChartline", 25001, false};
constexpr Key kNumberOfGraybars{"NumberOfGraybars", 25002, true};

}  // namespace Virtual::Options
