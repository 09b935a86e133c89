// Sequences of exported calls, with any option texts and indexes, against a virtual instrument
// with a UV LED. The input is a list of calls: a byte chooses each, and what follows it supplies
// its arguments. Names and values are most often taken from the library's own vocabulary.

#include <Nimbo_Vela/Nimbo_Vela.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Input.h"
#include "ScratchDirectory.h"
#include "virtual/Instrument.h"
#include "virtual/charts/Charts.h"

namespace {

// Bounds the work for one input, even when bytes are left over.
constexpr int kMaxCalls = 48;
// A chart's measurement takes long even in virtual time; more add little.
constexpr int kMaxScans = 3;

// Pick reaches an entry by a byte below 200 modulo the table's size, so a vocabulary of more than
// 200 entries would have a tail that is never chosen.
constexpr const char* kNames[] = {"ChartType",
                                  "ChartSizeX",
                                  "NumberOfRows",
                                  "NumberOfColumns",
                                  "PatchSizeX",
                                  "PatchSizeY",
                                  "LargeBarSizeX",
                                  "LargeBarSizeY",
                                  "DistToLargeBar",
                                  "PhysicalFilter",
                                  "MarkerDistance",
                                  "DistToFirstField",
                                  "DistToFirstLineY",
                                  "LoggingLevel",
                                  "EndlessMeasurement",
                                  "IlluminationMode",
                                  "MeasurementFlow",
                                  "GrayBarInterval",
                                  "GrayBarChartline",
                                  "NumberOfGraybars",
                                  "SerialNumber",
                                  "WhiteTileID",
                                  "CalibrationDate",
                                  "Sorvane",
                                  "Colorimetric.Illumination",
                                  "Colorimetric.Observer",
                                  "Colorimetric.WhiteBase",
                                  "Colorimetric.DensityStandard",
                                  "Colorimetric.DensityFilterMode",
                                  "ColorSpaceDescription.Type",
                                  "LastAutoDensityFilter",
                                  "Version",
                                  "VersionMajor",
                                  "VersionBuild",
                                  "LastError",
                                  "LastErrorCode",
                                  "ExtendedErrorInformation",
                                  "Connection",
                                  "FirmwareVersion",
                                  "Reset",
                                  "24000",
                                  "24003",
                                  "24029",
                                  "24034",
                                  "24043",
                                  "24044",
                                  "24050",
                                  "24100",
                                  "24101",
                                  "24102",
                                  "24103",
                                  "24104",
                                  "24105",
                                  "24107",
                                  "24108",
                                  "24109",
                                  "24111",
                                  "24112",
                                  "24113",
                                  "24114",
                                  "24115",
                                  "24199",
                                  "25002",
                                  "65535",
                                  "0"};

// Valid words are mixed with texts that are awkward for number parsing: a comma as decimal sign,
// hexadecimal, a lone space, several numbers in one text, NaN, infinities, and 2147483648, which
// is one more than a signed 32-bit integer holds.
constexpr const char* kValues[] = {
    "All",       "0",         "1",        "2",        "3",
    "10",        "11",        "20",       "40",       "41",
    "50",        "-1",        "17",       "255",      "2.5",
    "163.5",     "1e30",      "-1e30",    "nan",      "inf",
    "1 2 3",     " ",         "1,5",      "0x10",     "2147483648",
    "D50",       "D65",       "A",        "C",        "F",
    "F5",        "F11",       "D",        "Dxx",      "Dxx, Temperature:6500",
    "TwoDegree", "TenDegree", "Paper",    "Absolute", "Automatic",
    "DIN",       "DINNB",     "ANSIA",    "ANSIT",    "SPI",
    "Auto",      "Cyan",      "Magenta",  "Yellow",   "Black",
    "CIELab",    "CIELCh",    "CIEXYZ",   "CIExyY",   "CMYK",
    "RGB",       "HunterLab", "Undefined"};

// Of these, LLVMFuzzerInitialize creates `logs`, but not `missing`.
constexpr const char* kDirectories[] = {".", "./", ".hidden", "logs", "missing", ""};

/// A word of the vocabulary, any text, or a number of any size in the classic notation.
std::string Pick(Input& input, const auto& vocabulary) {
    // 0 to 199 takes a word of the vocabulary, 200 to 229 free text, 230 to 242 an integer and 243
    // to 255 a float. Choice 70 in a table of 65 entries gives entry 5.
    const std::uint8_t choice = input.Byte();
    if (choice < 200) return vocabulary[choice % std::size(vocabulary)];
    if (choice < 230) return input.Text();
    // Read ahead of the branch, so an integer and a float both use up four bytes of input.
    const auto bits = input.Number<std::uint32_t>();
    if (choice < 243) return std::to_string(static_cast<std::int32_t>(bits));
    std::array<char, 32> text{};
    // Nine significant digits are enough to bring back the same float. The bits may also spell NaN
    // or an infinity, and the longest result fits the 32 characters.
    std::snprintf(text.data(), text.size(), "%.9g", std::bit_cast<float>(bits));
    return text.data();
}

/// A text, or null when the input says so.
class Argument {
public:
    // Members are initialised in the order of their declaration, so the null byte is read before
    // the text. The text is read even if the argument is null, which keeps the meaning of the
    // following bytes the same in both cases.
    Argument(Input& input, const auto& vocabulary)
        : m_null(input.Byte() == 0xff), m_text(Pick(input, vocabulary)) {}
    // The pointer refers to this object's own string and is good only while the Argument lives.
    const char* Get() const { return m_null ? nullptr : m_text.c_str(); }

private:
    bool m_null;
    std::string m_text;
};

// Kinds below 200 give -1 to 6: just outside the small charts of ChartOf as well as within them.
// Kind 0 gives -1 and kind 15 gives 6. The other kinds take eight more bytes for an index of any
// size.
long Index(Input& input) {
    const std::uint8_t kind = input.Byte();
    if (kind < 200) return kind % 8 - 1;
    return input.Number<std::int64_t>();
}

// The charts are small, so that a scan stays short. Describing a chart and inserting a sheet are
// separate calls that each choose for themselves, so the library may be told of one chart while
// another lies in the instrument.
Virtual::Chart ChartOf(std::uint8_t choice) {
    switch (choice % 5) {
        case 0:
            return Virtual::StandardChart({.rows = 2, .columns = 4});
        case 1:
            return Virtual::BarcodeChart({.rows = 2, .columns = 4});
        case 2:
            return Virtual::SelfDescribingChart({.rows = 2, .columns = 10});
        case 3:
            return Virtual::EdgeToEdgeChart({.rows = 1, .columns = 4});
        default:
            return Virtual::ControlStrip(10);
    }
}

void Handler(const char*, VELA_ErrorType, const char*) {}
// The exception passes out through the exported call that reported the error, and is caught around
// Call in LLVMFuzzerTestOneInput.
void ThrowingHandler(const char*, VELA_ErrorType, const char*) {
    throw VELA_SDK::Exception();
}
// Calls back into the library while it is still reporting an error, which tests that it can be
// re-entered there.
void ResettingHandler(const char*, VELA_ErrorType, const char*) {
    VELA_SetOption("Reset", "All");
}
void MessageHandler(long, const char*) {}

void Call(Input& input, Virtual::Instrument& device, int& scans) {
    // Shared by all the getters and sized for the longest result, a spectrum of 36 bands.
    std::array<float, 36> buffer{};
    long filter = 0;
    // Remainders 0 to 19 have their own case; 20 falls to the default, which removes the sheet.
    // New calls need a larger divisor, and changing it gives stored inputs another meaning.
    switch (input.Byte() % 21) {
        case 0: {
            // Separate declarations fix the order in which the input is read: the name first, then
            // the value.
            const Argument name(input, kNames);
            const Argument value(input, kValues);
            VELA_SetOption(name.Get(), value.Get());
            break;
        }
        case 1:
            // The temporary lives to the end of the full expression, so its text outlasts the
            // call.
            VELA_GetOption(Argument(input, kNames).Get());
            break;
        case 2:
            VELA_SetWorkingDirectory(Argument(input, kDirectories).Get());
            break;
        case 3:
            VELA_IsConnected();
            break;
        case 4:
            VELA_IsChartInserted();
            break;
        case 5: {
            const Virtual::Chart chart = ChartOf(input.Byte());
            // Sets the options one by one, as a host would, on top of whatever earlier calls have
            // set.
            for (const Virtual::Option& option : chart.description) {
                VELA_SetOption(option.name.c_str(), option.Text().c_str());
            }
            break;
        }
        case 6:
            device.Insert(ChartOf(input.Byte()).sheet);
            break;
        case 7:
            // Prescans and measurements share one budget. The counter is compared before it is
            // raised, so counts 0, 1 and 2 scan, and later requests do nothing.
            if (scans++ < kMaxScans) VELA_TriggerPreScan();
            break;
        case 8:
            // Once the budget is spent, the flag's byte is not read either, and it becomes the
            // start of the next call.
            if (scans++ < kMaxScans) VELA_TriggerMeasurement(input.Byte() & 1);
            break;
        case 9:
            VELA_MoveHome();
            break;
        case 10:
            VELA_GetBarcodeText();
            break;
        case 11:
            VELA_GetSpectrum(buffer.data(), Index(input), Index(input));
            break;
        case 12:
            VELA_GetSpectralDensity(buffer.data(), Index(input), Index(input));
            break;
        case 13:
            VELA_GetTriStimulus(buffer.data(), Index(input), Index(input));
            break;
        case 14:
            VELA_GetDensity(buffer.data(), Index(input), Index(input));
            break;
        case 15:
            // The filter pointer is optional here, so both forms are tried.
            VELA_GetDensities(buffer.data(), input.Byte() & 1 ? &filter : nullptr, Index(input),
                              Index(input));
            break;
        case 16:
            VELA_GetPosition(buffer.data(), Index(input), Index(input));
            break;
        case 17:
            VELA_GetNumberOfSamples(Index(input));
            break;
        case 18: {
            constexpr VELA_ErrorHandler kHandlers[] = {nullptr, Handler, ThrowingHandler,
                                                       ResettingHandler};
            // The handler chosen here is not tied to this call; errors of later calls in the
            // sequence can reach it.
            VELA_RegisterErrorHandler(kHandlers[input.Byte() % 4]);
            break;
        }
        case 19:
            VELA_RegisterDeviceMessageHandler(input.Byte() & 1 ? MessageHandler : nullptr);
            break;
        default:
            device.RemoveSheet();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Log files go to a directory of their own, which the calls may name.
    std::filesystem::create_directories(WorkInScratchDirectory("calls") / "logs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    // Each input gets an instrument of its own, so no sheet or device state carries over from the
    // previous one.
    Virtual::Instrument device({.uvLed = Virtual::UvLed::kTileGlow});
    int scans = 0;
    // An input that ends in the middle of a call still completes it, because the missing bytes
    // read as 0.
    for (int calls = 0; calls < kMaxCalls && !input.Empty(); ++calls) {
        // The try is inside the loop, so an exception gives up one call and the sequence goes on
        // with the next. Only the library's own exception type is caught; any other would end the
        // run as a finding.
        try {
            Call(input, device, scans);
        } catch (const VELA_SDK::Exception&) {
            // The error handler's own way out.
        }
    }
    // Done while the instrument still exists, since `device` is destroyed only on return. The
    // library outlives the input, and its options should not colour the next one.
    VELA_SetOption("Reset", "All");
    return 0;
}
