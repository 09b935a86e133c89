/*
 * Classifies, checks and stores the conditions that steer a measurement. The tables say which kind
 * of value an id takes, what it starts with and which combinations are refused. SetCondition tests
 * a new value against conditions already stored, so the defaults and the device information have
 * to be in place before a host sets its own. The chart size limit and the filter come from the
 * instrument's calibration data, not from the defaults. Binary data lives in a map of its own and
 * passes none of these checks.
 */
#include <algorithm>
#include <variant>

#include "DeviceDriver/LYRA/HighLevel/ChartPilotCommon.h"

namespace Corvana::DeviceDriver::LYRA::HighLevel {

namespace {

enum class Kind { kUnknown, kInteger, kFloat };

// Both ends belong to the range, and a single id has first equal to last.
struct ConditionRange {
    unsigned short first;
    unsigned short last;
    Kind kind;
    bool offered;  ///< whether IsIntCondition or IsFloatCondition owns up to it
};

// The ids without a name are accepted for the hosts that set them; nothing reads them.
constexpr ConditionRange kConditions[] = {
    {CHART_TYPE, CHART_TYPE, Kind::kInteger, true},
    {CHART_SIZE_X, 24002, Kind::kFloat, true},
    {NUMBER_OF_ROWS, NUMBER_OF_COLUMS, Kind::kInteger, true},
    {24005, PATCH_SIZE_Y, Kind::kFloat, true},
    {24020, DIST_TO_LARGE_BAR, Kind::kFloat, true},
    {DIST_TO_BARCODE_LINE, DIST_TO_BARCODE_LINE, Kind::kFloat, false},
    {PHYSICAL_FILTER, PHYSICAL_FILTER, Kind::kInteger, true},
    {SERIAL_NUMBER, CALIBRATION_DATE, Kind::kInteger, false},
    {MAX_CHART_SIZE_X, MAX_CHART_SIZE_X, Kind::kFloat, true},
    {MARKER_DISTANCE, DIST_TO_FIRST_LINE_Y, Kind::kFloat, true},
    {FORM_OF_MARKS, PATCH_SEARCH_MODE, Kind::kInteger, true},
    {LOGGING_LEVEL, ENDLESS_MEASUREMENT, Kind::kInteger, true},
    {ILLUMINATION_MODE, MEASUREMENT_FLOW, Kind::kInteger, true},
    {E2E_GRAYBAR_INTERVAL, E2E_GRAYBAR_TO_CHARTLINE, Kind::kFloat, true},
    {E2E_NUMBER_OF_GRAYBARS, E2E_NUMBER_OF_GRAYBARS, Kind::kInteger, true},
};

// The literal's type picks the alternative that reaches Store: 200.0f arrives as a float, 6 as an
// int.
struct Default {
    ConditionId id;
    std::variant<int, float> value;
};

// These bypass the checks of SetCondition, so they must agree with each other and with kConflicts.
constexpr Default kDefaults[] = {
    {CHART_TYPE, 0},
    {NUMBER_OF_ROWS, 6},
    {NUMBER_OF_COLUMS, 30},
    {CHART_SIZE_X, 200.0f},
    {PATCH_SIZE_X, 6.0f},
    {PATCH_SIZE_Y, 6.0f},
    {LARGE_BAR_SIZE_X, 168.9f},
    {LARGE_BAR_SIZE_Y, 5.0f},
    {DIST_TO_LARGE_BAR, 30.0f},
    {DIST_TO_BARCODE_LINE, 12.0f},
    {MARKER_DISTANCE, 182.0f},
    {DIST_TO_FIRST_FIELD, 7.5f},
    {DIST_TO_FIRST_LINE_Y, 42.0f},
    {LOGGING_LEVEL, 0},
    {ENDLESS_MEASUREMENT, 0},
    {FORM_OF_MARKS, 1},
    {PATCH_SEARCH_MODE, 2},
    {ILLUMINATION_MODE, 0},
    {MEASUREMENT_FLOW, 0},
    {E2E_NUMBER_OF_GRAYBARS, 3},
    {E2E_GRAYBAR_TO_CHARTLINE, 9.0f},
    {E2E_GRAYBAR_INTERVAL, 12.0f},
};

constexpr int kFilterWithUvLed = 1;
constexpr int kFilterWithoutUvLed = 2;

/// A value that is refused while another condition holds a certain value.
struct Conflict {
    // The pair is tested when this id is set, not when the other one is. With the default flow of
    // 0, illumination mode 1 is refused until another measurement flow has been stored.
    ConditionId id;
    bool (*refuses)(long value);
    ConditionId other;
    int otherValue;
    int code;
    const char* text;
};

constexpr bool IsOne(long value) {
    return value == 1;
}

// Gray bars are scanned in pairs, and the last one shares its pass with the last chart line. Three
// bars give 0 + 1, then 2 + line; with four, the passes would end before that line. Zero counts as
// even too.
constexpr bool IsEven(long value) {
    return value % 2 == 0;
}

// The first row that applies decides the error, so a missing UV LED is reported before a wrong
// flow.
constexpr Conflict kConflicts[] = {
    {MEASUREMENT_FLOW, IsOne, PHYSICAL_FILTER, kFilterWithoutUvLed, kFlowNotSupported,
     "Measurement flow not supported (no UV led in device)"},
    {ILLUMINATION_MODE, IsOne, PHYSICAL_FILTER, kFilterWithoutUvLed, kIlluminationNotSupported,
     "Illumination not supported (no UV led in device)"},
    {ILLUMINATION_MODE, IsOne, MEASUREMENT_FLOW, 0, kIlluminationNotSupported,
     "Illumination not supported (wrong measurement flow)"},
    {E2E_NUMBER_OF_GRAYBARS, IsEven, CHART_TYPE, EdgeToEdgeScan, kBadGraybarCount,
     "unexpected number of graybars"},
};

constexpr float kWideChartSizeMm = 351.5f;
constexpr float kStandardChartSizeMm = 248.75f;
constexpr float kNarrowChartSizeMm = 148.0f;
// The home search of firmware v03.0x costs this much of the carriage's travel.
constexpr float kHomeSearchV3LossMm = 2.3f;

// The instrument stores the date as YYMM, and the condition is YYYYMM.
constexpr int kCentury = 200000;

// An id outside the table is no error: it comes back as kUnknown and not offered.
ConditionRange Lookup(unsigned short id) {
    const auto found = std::ranges::find_if(kConditions, [id](const ConditionRange& range) {
        return range.first <= id && id <= range.last;
    });
    return found != std::end(kConditions) ? *found : ConditionRange{id, id, Kind::kUnknown, false};
}

// An id that is not offered still has its kind enforced by SetCondition: SERIAL_NUMBER takes
// integers, yet IsIntCondition denies it.
bool IsOfferedAs(Kind kind, unsigned short id) {
    const ConditionRange range = Lookup(id);
    return range.offered && range.kind == kind;
}

// An empty vector counts as unreadable. Values for ids of unknown kind pass unchecked.
bool CanBeReadAs(Kind kind, const Property& value) {
    if (kind == Kind::kInteger) return !value.AsLongVector().empty();
    return kind != Kind::kFloat || !value.AsFloatVector().empty();
}

/// 0 for a field that does not begin with a number.
int LeadingNumber(const std::array<char, 4>& field) {
    int number = 0;
    // The field need not end in a null character, so the string is built from its bounds.
    Corvana::Utilities::Tools::Classic<std::istringstream> text(
        std::string(field.begin(), field.end()));
    text >> number;
    return number;
}

}  // namespace

bool ChartPilot::IsIntCondition(unsigned short id) const {
    return IsOfferedAs(Kind::kInteger, id);
}

bool ChartPilot::IsFloatCondition(unsigned short id) const {
    return IsOfferedAs(Kind::kFloat, id);
}

void ChartPilot::SetCondition(unsigned short id, const Property& value) try {
    if (!CanBeReadAs(Lookup(id).kind, value)) {
        throw LYRAException(kInvalidArgument, Concat("wrong kind of value for condition ", id),
                            VELA_HERE);
    }
    // The negated comparison also refuses NaN. A size equal to the maximum is accepted: 248.75
    // passes on a standard carriage, 249 does not.
    if (id == CHART_SIZE_X && !(value.AsFloat() <= Float(MAX_CHART_SIZE_X))) {
        throw LYRAException(kBadChartSize, "Chart size too big", VELA_HERE);
    }
    for (const Conflict& conflict : kConflicts) {
        if (id == conflict.id && Int(conflict.other) == conflict.otherValue &&
            conflict.refuses(value.AsLong())) {
            throw LYRAException(conflict.code, conflict.text, VELA_HERE);
        }
    }
    // Reached after all checks, so a refused value leaves the earlier one in place.
    m_conditions.SetProperty(id, value);
}
VELA_CATCH_CHAIN

Property ChartPilot::GetCondition(unsigned short id) const try {
    if (!m_conditions.HasProperty(id)) {
        throw LYRAException(kConditionNotFound, "Condition not found", VELA_HERE);
    }
    return m_conditions.GetProperty(id);
}
VELA_CATCH_CHAIN

void ChartPilot::SetBinaryData(unsigned short id, const std::vector<byte>& data) try {
    m_binaryData[id] = data;
}
VELA_CATCH_CHAIN

std::vector<ChartPilot::byte> ChartPilot::GetBinaryData(unsigned short id) try {
    const auto found = m_binaryData.find(id);
    // An entry stored with empty data is found and returned; the error is for ids that were never
    // set.
    if (found == m_binaryData.end()) {
        throw LYRAException(kBinaryDataNotFound, "Binary data not found", VELA_HERE);
    }
    return found->second;
}
VELA_CATCH_CHAIN

void ChartPilot::StoreDefaultConditions() {
    for (const Default& entry : kDefaults) {
        std::visit([&](auto value) { Store(entry.id, value); }, entry.value);
    }
}

void ChartPilot::StoreDeviceInformation() {
    const TSpmCalib info = Calibration();
    Store(SERIAL_NUMBER, static_cast<int>(info.serialNumber));
    Store(WHITE_TILE_ID, static_cast<int>(info.whiteTileId));
    Store(MAX_CHART_SIZE_X, BerechneChartLaenge(info));
    Store(PHYSICAL_FILTER, info.optionCode & kOptionUvLed ? kFilterWithUvLed : kFilterWithoutUvLed);
    // A field of "2305" becomes 202305. One without a leading number ends up as 200000.
    Store(CALIBRATION_DATE, LeadingNumber(info.calibrationDate) + kCentury);
}

TSpmCalib ChartPilot::Calibration() const {
    TSpmCalib info;
    TScanParam unused;
    m_scanner.GetCalibData(info, unused);
    return info;
}

// Also refreshes m_wideDevice, which ChartCentre uses to keep the head out of its avoided band.
// Running without an instrument gives the wide size but does not set that flag.
float ChartPilot::BerechneChartLaenge(const TSpmCalib& info) {
    m_wideDevice = (info.optionCode & kOptionWideCarriage) != 0;
    const bool wide = m_wideDevice || RunsWithoutInstrument();
    // The wide option wins over the narrow ones if both are set.
    if (!wide && (info.optionCode & (kOptionNarrowCarriage | kOptionEmissionData))) {
        return kNarrowChartSizeMm;
    }
    const float size = wide ? kWideChartSizeMm : kStandardChartSizeMm;
    // For a wide carriage this makes 351.5 - 2.3 = 349.2 mm; the narrow size has already been
    // returned without the deduction.
    return m_scanner.homeSearchV3 ? size - kHomeSearchV3LossMm : size;
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
