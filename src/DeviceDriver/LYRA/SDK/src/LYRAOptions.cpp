#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/SDK/src/DiagnosticsFunctions.h"
#include "DeviceDriver/LYRA/SDK/src/LYRA.h"
#include "DeviceDriver/LYRA/SDK/src/Version.h"
#include "Utilities/Tools/LexicalCast.h"
#include "Utilities/Tools/Tokenizer.h"

namespace Corvana::DeviceDriver::LYRA::SDK {

using namespace HighLevel;
using Corvana::Utilities::Tools::lexical_cast;
using Corvana::Utilities::Tools::Tokenizer;

namespace {

constexpr std::string_view kSorvaneOption = "Sorvane";

constexpr std::string_view kColorimetricOptions[] = {
    CMetry::IlluminationKey,    CMetry::ObserverKey,          CMetry::WhiteBaseKey,
    CMetry::DensityStandardKey, CMetry::DensityFilterModeKey, CMetry::ColorSpaceTypeKey,
};

struct DeviceOption {
    std::string_view name;
    ConditionId id;
    bool readOnly = false;
};

constexpr DeviceOption kDeviceOptions[] = {
    {"ChartType", CHART_TYPE},
    {"ChartSizeX", CHART_SIZE_X},
    {"NumberOfRows", NUMBER_OF_ROWS},
    {"NumberOfColumns", NUMBER_OF_COLUMS},
    {"PatchSizeX", PATCH_SIZE_X},
    {"PatchSizeY", PATCH_SIZE_Y},
    {"LargeBarSizeX", LARGE_BAR_SIZE_X},
    {"LargeBarSizeY", LARGE_BAR_SIZE_Y},
    {"DistToLargeBar", DIST_TO_LARGE_BAR},
    {"PhysicalFilter", PHYSICAL_FILTER},
    {"MarkerDistance", MARKER_DISTANCE},
    {"DistToFirstField", DIST_TO_FIRST_FIELD},
    {"DistToFirstLineY", DIST_TO_FIRST_LINE_Y},
    {"LoggingLevel", LOGGING_LEVEL},
    {"EndlessMeasurement", ENDLESS_MEASUREMENT},
    {"IlluminationMode", ILLUMINATION_MODE},
    {"MeasurementFlow", MEASUREMENT_FLOW},
    {"GrayBarInterval", E2E_GRAYBAR_INTERVAL},
    {"GrayBarChartline", E2E_GRAYBAR_TO_CHARTLINE},
    {"NumberOfGraybars", E2E_NUMBER_OF_GRAYBARS},
    {.name = "SerialNumber", .id = SERIAL_NUMBER, .readOnly = true},
    {.name = "WhiteTileID", .id = WHITE_TILE_ID, .readOnly = true},
    {.name = "CalibrationDate", .id = CALIBRATION_DATE, .readOnly = true},
};

struct VersionOption {
    std::string_view name;
    int number;
};

constexpr VersionOption kVersionOptions[] = {
    {"VersionMajor", kVersionMajor},
    {"VersionMinor", kVersionMinor},
    {"VersionRevision", kVersionRevision},
    {"VersionBuild", kVersionBuild},
};

struct ErrorOption {
    std::string_view name;
    std::string (*describe)(const SDKError&);
};

constexpr ErrorOption kErrorOptions[] = {
    {"LastError", [](const SDKError& error) { return std::string(error.what()); }},
    {"LastErrorCode", [](const SDKError& error) { return std::to_string(error.GetCode()); }},
    {"ExtendedErrorInformation",
     [](const SDKError& error) {
         return error.GetExtendedInformation() + "\nErrorCode = " + std::to_string(error.GetCode());
     }},
};

template <class Option, std::size_t Count>
const Option* Find(const Option (&table)[Count], std::string_view name) {
    const Option* found = std::ranges::find(table, name, &Option::name);
    return found != std::end(table) ? found : nullptr;
}

std::optional<unsigned short> ReadConditionId(const std::string& key) try {
    return lexical_cast<unsigned short>(key);
} catch (const std::invalid_argument&) {
    return std::nullopt;
}

/// The value as the kind of number that the condition takes, or as a float list if it holds a
/// blank. Nothing if it cannot be read so.
std::optional<Property> ReadProperty(const HighLevelInterface& device, unsigned short id,
                                     const std::string& value) try {
    const bool isFloat = device.IsFloatCondition(id);
    if (!isFloat && !device.IsIntCondition(id)) return std::nullopt;
    if (value.find(' ') == std::string::npos) {
        return isFloat ? Property(lexical_cast<float>(value))
                       : Property(lexical_cast<std::int32_t>(value));
    }

    const Tokenizer words(value, ' ');
    if (words.tokens.empty()) return std::nullopt;
    std::vector<float> list;
    for (const std::string& word : words.tokens) {
        list.push_back(isFloat ? lexical_cast<float>(word)
                               : static_cast<float>(lexical_cast<std::int32_t>(word)));
    }
    return Property(list);
} catch (const std::invalid_argument&) {
    return std::nullopt;
}

template <class Number>
std::string ListText(const std::vector<Number>& list) {
    std::string text;
    for (const Number number : list) {
        text += lexical_cast<std::string>(number) + ' ';
    }
    return text;
}

std::string PropertyText(const Property& value) {
    switch (value.GetType()) {
        case Property::kInteger:
            return lexical_cast<std::string>(value.AsLong());
        case Property::kIntegerList:
            return ListText(value.AsLongVector());
        case Property::kFloat:
            return lexical_cast<std::string>(value.AsFloat());
        case Property::kFloatList:
            return ListText(value.AsFloatVector());
        default:
            return {};
    }
}

}  // namespace

bool LYRAProxy::IsColorimetricOption(const std::string& name) {
    return std::ranges::find(kColorimetricOptions, name) != std::end(kColorimetricOptions);
}

bool LYRAProxy::IsErrorOption(std::string_view name) {
    return Find(kErrorOptions, name) != nullptr;
}

void LYRAProxy::SetOption(const std::string& name, const std::string& value) try {
    if (IsColorimetricOption(name)) {
        m_colorProvider.SetCondition(name, value);
    } else {
        SetDeviceSpecificOption(name, value);
    }
}
VELA_CATCH_CHAIN

void LYRAProxy::SetDeviceSpecificOption(const std::string& name, const std::string& value) try {
    if (name == kSorvaneOption) return;
    const DeviceOption* option = Find(kDeviceOptions, name);
    EnterBackdoor(option != nullptr && !option->readOnly ? std::to_string(option->id) : name,
                  value);
}
VELA_CATCH_CHAIN

void LYRAProxy::EnterBackdoor(const std::string& key, const std::string& value) try {
    if (const auto id = ReadConditionId(key)) {
        HighLevelInterface& device = *GetHighLevelInterface();
        if (const auto property = ReadProperty(device, *id, value)) {
            device.SetCondition(*id, *property);
            m_illuminationMode.reset();
            return;
        }
    }
    m_optionCache[key] = value;
}
VELA_CATCH_CHAIN

std::string LYRAProxy::GetOption(const std::string& name) try {
    // This key reads the filter that the last density was taken through, not the mode.
    if (name == CMetry::DensityFilterModeKey) return m_optionCache[kLastAutoDensityFilter];
    if (std::string version = GetVersionOption(name); !version.empty()) return version;
    if (const auto* option = Find(kErrorOptions, name)) return option->describe(m_lastError);
    if (name == "Connection") return GetConnectionOption();
    if (name == "FirmwareVersion") return GetHighLevelInterface()->GetFirmware();
    if (DiagnosticsFunctions::IsDiagnosticsParameter(name)) {
        return DiagnosticsFunctions::ProcessDiagnosticsParameter(name, this);
    }
    if (IsColorimetricOption(name)) return m_colorProvider.GetCondition(name);
    return IsConnected() ? GetDeviceSpecificOption(name) : "";
}
VELA_CATCH_CHAIN

std::string LYRAProxy::GetVersionOption(const std::string& name) {
    if (name == "Version") return VersionText();
    const VersionOption* option = Find(kVersionOptions, name);
    return option != nullptr ? std::to_string(option->number) : "";
}

std::string LYRAProxy::GetConnectionOption() try { return YesOrNo(IsConnected()); } catch (...) {
    return YesOrNo(false);
}

std::string LYRAProxy::GetDeviceSpecificOption(const std::string& name) try {
    std::string text;
    if (IsColorimetricOption(name)) {
        text = m_colorProvider.GetCondition(name);
    } else if (name == kLastAutoDensityFilter) {
        text = m_optionCache[name];
    } else if (name == kSorvaneOption) {
        text = YesOrNo(m_sorvane != 0);
    } else {
        const DeviceOption* option = Find(kDeviceOptions, name);
        text = EnterBackdoor(option != nullptr ? std::to_string(option->id) : name);
    }
    if (text.empty()) throw SDKError(kInvalidArgument, "Unknown argument " + name, VELA_HERE);
    return text;
}
VELA_CATCH_CHAIN

std::string LYRAProxy::EnterBackdoor(const std::string& key) try {
    const auto id = ReadConditionId(key);
    return id ? PropertyText(GetHighLevelInterface()->GetCondition(*id)) : "";
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::SDK
