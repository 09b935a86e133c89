// Replay files: the scan records that a simulation build reads in place of the instrument, loaded
// into a scanner block by block and handed to the start-bar search as the replay does.

#include <cstdint>
#include <sstream>
#include <string>

#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "DeviceDriver/LYRA/HighLevel/ScanSimulation.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Utilities/Exceptions/TraceableException.h"

namespace {

using namespace Corvana::DeviceDriver::LYRA::HighLevel;
using Corvana::Utilities::Exceptions::TraceableException;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream records(std::string(reinterpret_cast<const char*>(data), size));
    ScanSimulation recording;
    try {
        recording.ReadMeasVals(records);
    } catch (const TraceableException&) {
        return 0;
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
    return 0;
}
