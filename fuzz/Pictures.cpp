// Line-sensor pictures through the chart's searches, in the order of a chart: start bar across and
// along, barcode, rows of marks. The input describes the chart, lays out a scan pair over paper,
// paints rectangles of any value into it, NaN and huge ones included, and may bend the positions.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "DeviceDriver/LYRA/HighLevel/ChartAnalyzer.h"
#include "DeviceDriver/LYRA/LowLevel/Scanner.h"
#include "Input.h"
#include "Utilities/Exceptions/TraceableException.h"

namespace {

using namespace Corvana::DeviceDriver::LYRA::HighLevel;
using Corvana::Utilities::Exceptions::TraceableException;

// The bare background, on the scale where ValueOf gives 0.9 for code 180.
constexpr float kPaper = 0.9f;
// The line's nominal y, which both the picture and the expected marks are built around.
constexpr float kY = 100;
constexpr int kMaxItems = 64;
// A line along the longest start bar has fewer; longer ones only slow the corner search.
constexpr int kMaxSamples = 800;

// Codes 0 to 249 give 0 to 1.245, so a little brighter than full white is possible; 250 to 255
// pick the six special values in turn.
float ValueOf(std::uint8_t code) {
    constexpr float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  1e30f,
                                  -1e30f,
                                  -1};
    return code < 250 ? code / 200.0f : kSpecial[code - 250];
}

// Codes 0 to 254 are multiples of the step, and 255 is NaN, so any length read this way may be
// NaN.
float MmOf(std::uint8_t code, float step) {
    return code == 255 ? std::numeric_limits<float>::quiet_NaN() : code * step;
}

/// Whatever the input holds: a chart it may describe, within limits that let a search happen.
Properties ChartOf(Input& input) {
    // Rows come out as 2 to 9 and columns as 2 to 21. The patch width is 6 to 18.7 mm or NaN.
    constexpr int kTypes[] = {Nativ, Barcode_Workflow, Barcode_Chartinfo, EdgeToEdgeScan};
    Properties conditions;
    // Property receives the argument's own type, int for counts and modes and float for lengths,
    // so the `f` suffixes below matter.
    const auto set = [&](ConditionId id, auto value) {
        conditions.SetProperty(id, Property(value));
    };
    set(CHART_TYPE, kTypes[input.Byte() % 4]);
    set(CHART_SIZE_X, 163.0f);
    set(NUMBER_OF_ROWS, 2 + input.Byte() % 8);
    set(NUMBER_OF_COLUMS, 2 + input.Byte() % 20);
    set(PATCH_SIZE_X, 6.0f + MmOf(input.Byte(), 0.05f));
    set(PATCH_SIZE_Y, 10.0f);
    set(LARGE_BAR_SIZE_X, 20.0f + MmOf(input.Byte(), 0.5f));
    set(LARGE_BAR_SIZE_Y, 6.0f);
    set(DIST_TO_LARGE_BAR, 50.0f);
    set(MARKER_DISTANCE, 100.0f + MmOf(input.Byte(), 0.5f));
    set(DIST_TO_FIRST_FIELD, 7.0f);
    set(DIST_TO_FIRST_LINE_Y, 15.0f);
    set(FORM_OF_MARKS, 1 + input.Byte() % 2);
    set(PATCH_SEARCH_MODE, 1 + input.Byte() % 2);
    set(E2E_GRAYBAR_INTERVAL, 12.5f);
    set(E2E_GRAYBAR_TO_CHARTLINE, 9.0f);
    set(E2E_NUMBER_OF_GRAYBARS, 3);
    return conditions;
}

/// A pass forward from x = 0 and back again over bare paper, then what the input paints.
void Picture(Input& input, CScanner& scanner) {
    // Below includes its limit, so this is 1 to 800 samples for each pass.
    const int samples = 1 + input.Below(kMaxSamples - 1);
    const float distance = MmOf(input.Byte(), 0.02f);
    TTimeStamps& stamps = scanner.timeStamps;
    stamps.samplesFwd = stamps.samplesRev = samples;
    stamps.fwdSamplingDist = stamps.revSamplingDist = distance;
    stamps.fwdPosX2 = stamps.revPosX1 = distance * static_cast<float>(samples - 1);
    stamps.fwdPosY1 = stamps.fwdPosY2 = stamps.revPosY1 = stamps.revPosY2 = kY;
    // Both passes lie in one array, the forward one first and the reverse one straight behind it.
    const int total = 2 * samples;
    for (int i = 0; i < total; ++i) {
        TNormalizedScanPoint& point = scanner.points[i];
        // Mirrors the second half onto the first. Three samples 1 mm apart give x = 0, 1, 2, 2, 1,
        // 0.
        point.posX = distance * static_cast<float>(std::min(i, total - 1 - i));
        point.posY = kY;
        point.lineValues.fill(kPaper);
    }

    // Items apply in order: a later rectangle covers an earlier one, while shifts of position add
    // up.
    for (int item = input.Byte() % (kMaxItems + 1); item > 0 && !input.Empty(); --item) {
        const std::uint8_t kind = input.Byte();
        const int first = input.Below(total - 1);
        // The range may run past the end of the forward pass into the reverse one, but is cut at
        // the last point; the pixels are cut at the sensor's edge likewise.
        const int last = std::min(total - 1, first + input.Byte());
        const int firstPixel = input.Byte() % kLineSensorPixelCount;
        const int lastPixel = std::min(kLineSensorPixelCount - 1, firstPixel + input.Byte());
        const float value = ValueOf(input.Byte());
        for (int i = first; i <= last; ++i) {
            TNormalizedScanPoint& point = scanner.points[i];
            // Half of the kinds paint; the others bend x or y, by NaN or 1e30 too if the value
            // says so.
            switch (kind % 4) {
                case 0:
                case 1:
                    for (int p = firstPixel; p <= lastPixel; ++p) {
                        point.lineValues[p] = value;
                    }
                    break;
                case 2:
                    point.posX += value;
                    break;
                default:
                    point.posY += value;
                    break;
            }
        }
    }
}

// Each step runs in its own Attempt, so a failed search does not keep the later ones from running.
// Other exception types pass through and stop the fuzzer.
template <class Step>
void Attempt(Step&& step) {
    try {
        step();
    } catch (const TraceableException&) {
        // Not found, or refused: either is an answer.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    // Bits 0, 1 and 2 of `steps` select the start bar across, along, and the barcode; bits 3 and 4
    // hold the number of rows, 0 to 3. In `flags`, bit 0 is simulation, bit 1 the wide device, bit
    // 2 a reverse pass, bit 3 starts the rows at 1, and bit 4 goes to SetDataOfOneChartLine.
    const std::uint8_t steps = input.Byte();
    const std::uint8_t flags = input.Byte();
    Properties conditions = ChartOf(input);
    const float nominalWidth = 4 + MmOf(input.Byte(), 0.025f);
    const MarkenPos nominal[] = {{.x = MmOf(input.Byte(), 1), .y = kY + MmOf(input.Byte(), 0.1f)},
                                 {.x = MmOf(input.Byte(), 1), .y = kY - MmOf(input.Byte(), 0.1f)}};
    CScanner scanner;
    // One picture serves all the steps, so every search sees the same points.
    Picture(input, scanner);

    ChartAnalyzer analyzer;
    try {
        // A description that is refused ends the run, as the searches need an open chart.
        // `conditions` is declared before the analyzer and therefore outlives it.
        analyzer.OpenChart(&conditions);
    } catch (const TraceableException&) {
        return 0;
    }
    analyzer.simulation = flags & 1;
    analyzer.wideDevice = flags >> 1 & 1;
    const TScanMode pass = flags & 4 ? SCAN_REV : SCAN_FWD;

    // Shared between the steps: the width from the first search is handed to the second, and stays
    // 0 if the first was not selected.
    float x = 0;
    float y = 0;
    float width = 0;
    Marker marker;
    if (steps & 1) {
        Attempt([&] {
            analyzer.SetDataOfOnePrescanLine(0, &scanner);
            analyzer.SearchStartbalken(&scanner, x, y, width, nominalWidth);
        });
    }
    if (steps & 2) {
        Attempt([&] {
            analyzer.SetDataOfOnePrescanLine(1, &scanner);
            analyzer.DetectSchraegeDesBalkens(&scanner, marker, width);
        });
    }
    if (steps & 4) {
        Attempt([&] {
            analyzer.SetDataOfBarCodeScan(&scanner, pass);
            // If no barcode can be read and this throws, SetChartInfo is skipped; otherwise it
            // gets whatever text was decoded.
            std::string text = analyzer.ReadBarCode();
            analyzer.SetChartInfo(text);
        });
    }
    const int rows = steps >> 3 & 3;
    for (int row = 0; row < rows; ++row) {
        Attempt([&] {
            // Rows alternate in direction, beginning with the chosen pass: forward, reverse,
            // forward, or the opposite.
            const TScanMode mode = row % 2 == 0 ? pass : (pass == SCAN_FWD ? SCAN_REV : SCAN_FWD);
            analyzer.SetDataOfOneChartLine(row + (flags >> 3 & 1), &scanner, mode, flags & 16);
            analyzer.SearchPositionMarks(&scanner, row + (flags >> 3 & 1), nominal, marker);
        });
    }
    Attempt([&] { analyzer.CloseChart(); });
    return 0;
}
