/*
 * Supplies the shared ground for the chart tests: a valid baseline chart, a way to vary it, and a
 * way to turn a thrown LYRAException into comparable text. LogTest points the process-wide
 * ChartLogger at a temporary directory and at conditions of its own, and undoes that when the test
 * ends. Record and Written then read back what the log put there.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "support/TempDirectory.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

using Settings = std::vector<std::pair<ConditionId, std::variant<int, float>>>;

// The visited type decides whether an int or a float Property is stored, so a setting must be
// written in the type its reader expects: 2 and 2.0f are different.
inline void Apply(Properties& conditions, const Settings& settings) {
    for (const auto& setting : settings) {
        std::visit([&](auto value) { conditions.SetProperty(setting.first, Property(value)); },
                   setting.second);
    }
}

/// A chart that both instruments accept, with these changes.
inline Properties ChartWith(const Settings& changes = {}) {
    Properties conditions;
    Apply(conditions, {{CHART_TYPE, 0},
                       {CHART_SIZE_X, 163.0f},
                       {NUMBER_OF_ROWS, 2},
                       {NUMBER_OF_COLUMS, 2},
                       {PATCH_SIZE_X, 6.0f},
                       {PATCH_SIZE_Y, 10.0f},
                       {LARGE_BAR_SIZE_X, 20.0f},
                       {LARGE_BAR_SIZE_Y, 6.0f},
                       {DIST_TO_LARGE_BAR, 50.0f},
                       {MARKER_DISTANCE, 153.0f},
                       {DIST_TO_FIRST_FIELD, 7.0f},
                       {DIST_TO_FIRST_LINE_Y, 15.0f},
                       {FORM_OF_MARKS, 2},
                       {PATCH_SEARCH_MODE, 1},
                       {E2E_GRAYBAR_INTERVAL, 12.5f},
                       {E2E_GRAYBAR_TO_CHARTLINE, 9.0f},
                       {E2E_NUMBER_OF_GRAYBARS, 3}});
    // Applied last, so that the changes replace baseline values.
    Apply(conditions, changes);
    return conditions;
}

/// "code message" of the LYRAException that the action throws; empty if it throws none.
template <class Action>
std::string FailureOf(Action&& action) {
    // Only LYRAException becomes text; other exceptions pass through to the caller. A trailing
    // newline in the message is kept.
    try {
        action();
    } catch (const LYRAException& e) {
        return std::to_string(e.code) + " " + e.what();
    }
    return "";
}

/// The chart log with all files enabled, in a directory of its own.
class LogTest : public testing::Test {
protected:
    LogTest() {
        log->SetConfiguration(&conditions);
        log->SetPath(directory.Path(), "Log_");
    }

    ~LogTest() override {
        // The logger outlives the fixture, so it must let go of the conditions while they still
        // exist. This body runs before the members are destroyed.
        log->Reset();
        log->SetConfiguration(nullptr);
    }

    /// What has reached the disk.
    std::string Written(const std::string& name) const { return directory.Read("Log_" + name); }

    /// What the action adds to the file, behind its header.
    template <class Action>
    std::string Record(LogFile file, const std::string& name, Action&& action) {
        // Start a fresh file, open it so that its header is written, and note that length. The
        // action must not reset the log itself, or the offset would no longer fit.
        log->Reset();
        log->LogLevelPasstUndFileIstOffen(file);
        const std::size_t header = Written(name).size();
        action();
        log->Reset();
        return Written(name).substr(header);
    }

    const TempDirectory directory;
    // 17 is the highest level that a log file asks for, so none is held back.
    Properties conditions = ChartWith({{LOGGING_LEVEL, 17}});
    ChartLogger* log = ChartLogger::Instance();
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
