// Replay files: the scan records that a simulation build reads in place of the instrument. They are
// loaded into a scanner block by block and handed to the start-bar search, and then replayed whole
// by the device object, as the records of a prescan and, behind a form feed, of a measurement.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "DeviceDriver/LYRA/HighLevel/ChartPilot.h"
#include "DeviceDriver/LYRA/HighLevel/ScanSimulation.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "ScratchDirectory.h"
#include "Utilities/Exceptions/TraceableException.h"
#include "virtual/charts/Charts.h"

namespace {

using namespace Corvana::DeviceDriver::LYRA::HighLevel;
using Corvana::Utilities::Exceptions::TraceableException;

/// What the recordings in the kept cases were made of.
const Virtual::Chart kChart = Virtual::BarcodeChart({.rows = 2, .columns = 2});

void Describe(HighLevelInterface& device, const Virtual::Chart& chart) {
    for (const Virtual::Option& option : chart.description) {
        device.SetCondition(option.id, option.isInteger
                                           ? Property(static_cast<int>(option.value))
                                           : Property(static_cast<float>(option.value)));
    }
}

Properties StandardChart() {
    Properties conditions;
    const auto set = [&](ConditionId id, auto value) {
        conditions.SetProperty(id, Property(value));
    };
    set(CHART_TYPE, Nativ);
    set(CHART_SIZE_X, 163.0f);
    set(NUMBER_OF_ROWS, 2);
    set(NUMBER_OF_COLUMS, 2);
    set(PATCH_SIZE_X, 6.0f);
    set(PATCH_SIZE_Y, 10.0f);
    set(LARGE_BAR_SIZE_X, 20.0f);
    set(LARGE_BAR_SIZE_Y, 6.0f);
    set(DIST_TO_LARGE_BAR, 50.0f);
    set(MARKER_DISTANCE, 153.0f);
    set(DIST_TO_FIRST_FIELD, 7.0f);
    set(DIST_TO_FIRST_LINE_Y, 15.0f);
    set(FORM_OF_MARKS, 2);
    set(PATCH_SEARCH_MODE, 1);
    return conditions;
}

void LoadAndSearch(const std::string& text) {
    std::istringstream records(text);
    ScanSimulation recording;
    try {
        recording.ReadMeasVals(records);
    } catch (const TraceableException&) {
        return;
    }

    CScanner scanner;
    Properties conditions = StandardChart();
    ChartAnalyzer analyzer;
    analyzer.OpenChart(&conditions);
    analyzer.simulation = 1;
    for (int block = 0; block < recording.BlockCount(); ++block) {
        try {
            recording.GetScanDatas(block, &scanner, block % 2 != 0);
            analyzer.SetDataOfOnePrescanLine(0, &scanner);
            float x = 0;
            float y = 0;
            float width = 0;
            analyzer.SearchStartbalken(&scanner, x, y, width, 5);
        } catch (const TraceableException&) {
            // A record that does not fit, or a bar that is not there.
        }
    }
}

void Replay(std::string_view text) {
    const std::size_t cut = text.find('\f');
    std::ofstream("Log_Prescan.txt", std::ios::binary) << text.substr(0, cut);
    std::ofstream("Log_SwInterfaceLog.txt", std::ios::binary)
        << (cut == std::string_view::npos ? text : text.substr(cut + 1));
    try {
        ChartPilot pilot(nullptr, 0);
        Describe(pilot, kChart);
        // The replay logs what it finds, pictures included.
        pilot.SetCondition(LOGGING_LEVEL, Property(11));
        if (!pilot.IsConnected() || !pilot.IsChartInserted()) return;
        pilot.TriggerPreScan();
        pilot.TriggerMeasurement(true);
        ChartPilot::Row row;
        ChartPilot::Row uvRow;
        ChartPilot::Row graybarRow;
        while (pilot.isMoreDataAvailable()) {
            pilot.QueryCurrentRow(row, uvRow, graybarRow);
        }
    } catch (const TraceableException&) {
        // Damaged records, or a chart that they do not show.
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The replay reads its records from the working directory and logs into it.
    WorkInScratchDirectory("replay");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadAndSearch(text);
    Replay(text);
    return 0;
}
