/*
 * Translates measuring conditions between their typed values and their text. For the enums,
 * ToString and the matching Get method search one table of pairs, TextOf by value and Find by
 * text, so a new value needs only a table entry. An illumination may also carry a number, a lamp
 * number or a daylight temperature, which is appended when writing and parsed by ReadFluorescent
 * and ReadDaylight when reading. Vectors, colour spaces and formulas have no enum here: their text
 * is only checked against the vocabulary. Text that is not recognised ends in a CMetryException.
 */
#include "CMetry/Internals/MeasureConditionGetStrings.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "CMetry/MeasureConditionStrings.h"
#include "Utilities/Exceptions/CMetryException.h"
#include "Utilities/Tools/ClassicText.h"
#include "Utilities/Tools/LexicalCast.h"

namespace Corvana::CMetry::Internals {
namespace {

using Utilities::Tools::lexical_cast;

// One row of a translation table. The text is only a view, so it must refer to characters that
// live as long as the table, such as a literal.
template <class Enum>
struct Name {
    Enum value;
    std::string_view text;
};

constexpr Name<QZWhiteBaseTYPE> kWhiteBases[] = {
    {QZWhiteBaseTYPE::Absolute, kWhiteBaseAbsolute},
    {QZWhiteBaseTYPE::Paper, kWhiteBasePaper},
    {QZWhiteBaseTYPE::Automatic, kWhiteBaseAutomatic},
};

constexpr Name<QZObserverTYPE> kObservers[] = {
    {QZObserverTYPE::TwoDegree, kObserverTwoDegree},
    {QZObserverTYPE::TenDegree, kObserverTenDegree},
};

constexpr Name<QZDensityStdTYPE> kStandards[] = {
    {QZDensityStdTYPE::DIN, kStandardDIN},     {QZDensityStdTYPE::DINNB, kStandardDINNB},
    {QZDensityStdTYPE::ANSIA, kStandardANSIA}, {QZDensityStdTYPE::ANSIE, kStandardANSIE},
    {QZDensityStdTYPE::ANSII, kStandardANSII}, {QZDensityStdTYPE::ANSIT, kStandardANSIT},
    {QZDensityStdTYPE::SPI, kStandardSPI},     {QZDensityStdTYPE::User, kStandardUser},
};

constexpr Name<DensityFilterModeTYPE> kFilterModes[] = {
    {DensityFilterModeTYPE::Black, kFilterModeBlack},
    {DensityFilterModeTYPE::Cyan, kFilterModeCyan},
    {DensityFilterModeTYPE::Magenta, kFilterModeMagenta},
    {DensityFilterModeTYPE::Yellow, kFilterModeYellow},
    {DensityFilterModeTYPE::Max, kFilterModeMax},
    {DensityFilterModeTYPE::Auto, kFilterModeAuto},
};

constexpr Name<QZPhysicalFilterTYPE> kPhysicalFilters[] = {
    {QZPhysicalFilterTYPE::No, kFilterNo},
    {QZPhysicalFilterTYPE::Polarizer, kFilterPolarizer},
    {QZPhysicalFilterTYPE::D65, kFilterD65},
    {QZPhysicalFilterTYPE::UVCut, kFilterUVCut},
    {QZPhysicalFilterTYPE::LastSelectable, kFilterLastSelectable},
    {QZPhysicalFilterTYPE::Custom, kFilterCustom},
    {QZPhysicalFilterTYPE::CalibrationCheck, kFilterCalibrationCheck},
    {QZPhysicalFilterTYPE::ND0, kFilterND0},
};

// Dxx and F are absent because their text includes a number. F2, F7 and F11 are types of their own
// and so have fixed names.
constexpr Name<QZIlluminationTYPE> kIlluminations[] = {
    {QZIlluminationTYPE::A, kIlluminationA},
    {QZIlluminationTYPE::B, kIlluminationB},
    {QZIlluminationTYPE::C, kIlluminationC},
    {QZIlluminationTYPE::D75, kIlluminationD75},
    {QZIlluminationTYPE::D65, kIlluminationD65},
    {QZIlluminationTYPE::D55, kIlluminationD55},
    {QZIlluminationTYPE::D50, kIlluminationD50},
    {QZIlluminationTYPE::F2, "F2"},
    {QZIlluminationTYPE::F7, "F7"},
    {QZIlluminationTYPE::F11, "F11"},
    {QZIlluminationTYPE::Userdefined, kIlluminationUserdefined},
    {QZIlluminationTYPE::Emission, kIlluminationEmission},
};

constexpr std::string_view kDaylightPrefix = "Dxx, Temperature:";
// The range over which the CIE daylight procedure holds; outside it gives no daylight at all.
constexpr int kMinDaylightKelvin = 4000;
// Still below 32767, the largest std::int16_t, so the whole range passes the check in ReadNumber.
constexpr int kMaxDaylightKelvin = 25000;

template <class Enum, std::size_t N>
std::string TextOf(const Name<Enum> (&names)[N], Enum value) {
    // A value without an entry is written as the undefined text instead of raising an error, so a
    // forgotten table row shows up only in the output.
    const auto name = std::ranges::find(names, value, &Name<Enum>::value);
    return std::string(name != std::end(names) ? name->text : UndefinedValue);
}

// Distinguishes three outcomes: a listed value, Undefined for the text that stands for it, and no
// value for unknown text. The comparison is exact, including case and spaces.
template <class Enum, std::size_t N>
std::optional<Enum> Find(const Name<Enum> (&names)[N], std::string_view text) {
    const auto name = std::ranges::find(names, text, &Name<Enum>::text);
    if (name != std::end(names)) return name->value;
    if (text == UndefinedValue) return Enum::Undefined;
    return std::nullopt;
}

// The result views the list's own characters, not the argument's, so it stays valid after the
// caller's text is gone.
std::optional<std::string_view> Find(std::span<const std::string_view> list,
                                     std::string_view text) {
    const auto entry = std::ranges::find(list, text);
    if (entry == list.end()) return std::nullopt;
    return *entry;
}

/// The number that the text holds from `position` on, unless it is negative or too large.
template <class Field>
std::optional<Field> ReadNumber(std::string_view text, std::size_t position) {
    // `position` may be at most the length of the text, because substr throws std::out_of_range
    // beyond it.
    const std::string tail = std::string(text).substr(position);
    // The stream saturates, so a number of any length is told apart from no number at all.
    long number = 0;
    Utilities::Tools::Classic<std::istringstream>(tail) >> number;
    // The limit is that of the target field: a lamp number of 300 exceeds 255 and is refused,
    // while 300 as a temperature passes here. Text without a number leaves 0, passes too, and is
    // left to the cast below. Whatever passes also fits the unsigned short.
    if (number < 0 || number > std::numeric_limits<Field>::max()) return std::nullopt;
    return static_cast<Field>(lexical_cast<unsigned short>(tail));
}

std::optional<QZIllumination> ReadFluorescent(std::string_view text) {
    if (!text.starts_with(kIlluminationF)) return std::nullopt;
    // The field's type is the only bound on the lamp number; whether a table exists for that lamp
    // is not asked here.
    const auto number = ReadNumber<std::uint8_t>(text, kIlluminationF.size());
    if (!number) return std::nullopt;
    QZIllumination lamp(QZIlluminationTYPE::F);
    lamp.SetFNumber(*number);
    return lamp;
}

std::optional<QZIllumination> ReadDaylight(std::string_view text) {
    if (!text.starts_with('D')) return std::nullopt;
    // Only the prefix's length counts, so a shorter one would swallow the first digit.
    const std::size_t colon = kDaylightPrefix.size() - 1;
    // The prefix has 17 characters, with the colon at index 16. "Dxx, Temperature5000" has its 5
    // there, and reading from index 17 would yield 000, so a digit at this place is refused. Other
    // characters are accepted in place of the colon.
    if (text.size() > colon && text[colon] >= '0' && text[colon] <= '9') return std::nullopt;
    const auto kelvin = ReadNumber<std::int16_t>(text, kDaylightPrefix.size());
    // Both limits are inclusive: 4000 and 25000 are daylight, 3999 and 25001 are not.
    if (!kelvin || *kelvin < kMinDaylightKelvin || *kelvin > kMaxDaylightKelvin)
        return std::nullopt;
    QZIllumination daylight(QZIlluminationTYPE::Dxx);
    daylight.SetTemperature(*kelvin);
    return daylight;
}

}  // namespace

std::string MeasureConditionTranslator::ToString(QZWhiteBaseTYPE whiteBase) const try {
    return TextOf(kWhiteBases, whiteBase);
}
VELA_CATCH_CHAIN

std::string MeasureConditionTranslator::ToString(QZObserverTYPE observer) const try {
    return TextOf(kObservers, observer);
}
VELA_CATCH_CHAIN

std::string MeasureConditionTranslator::ToString(QZDensityStdTYPE standard) const try {
    return TextOf(kStandards, standard);
}
VELA_CATCH_CHAIN

std::string MeasureConditionTranslator::ToString(DensityFilterModeTYPE mode) const try {
    return TextOf(kFilterModes, mode);
}
VELA_CATCH_CHAIN

std::string MeasureConditionTranslator::ToString(QZPhysicalFilterTYPE filter) const try {
    return TextOf(kPhysicalFilters, filter);
}
VELA_CATCH_CHAIN

std::string MeasureConditionTranslator::ToString(const QZIllumination& illumination) const try {
    // The two types with a number are written in the form that the parsers expect: 5500 kelvin
    // becomes "Dxx, Temperature:5500", whose number starts right after the prefix.
    switch (illumination.GetType()) {
        case QZIlluminationTYPE::Dxx:
            return std::string(kDaylightPrefix)
                .append(std::to_string(illumination.GetTemperature()));
        case QZIlluminationTYPE::F:
            return std::string(kIlluminationF).append(std::to_string(illumination.GetFNumber()));
        default:
            return TextOf(kIlluminations, illumination.GetType());
    }
}
VELA_CATCH_CHAIN

QZWhiteBaseTYPE MeasureConditionTranslator::GetWhiteBase(std::string_view text) const try {
    // The condition tests whether a value was found, not what it is, so the undefined text returns
    // Undefined and does not throw. The other enum getters work the same way.
    if (const auto value = Find(kWhiteBases, text)) return *value;
    throw CMetryException(std::string(text) + " is not a valid whitespacetype", VELA_HERE);
}
VELA_CATCH_CHAIN

QZObserverTYPE MeasureConditionTranslator::GetObserver(std::string_view text) const try {
    if (const auto value = Find(kObservers, text)) return *value;
    throw CMetryException(std::string(text) + " is not a valid observertype", VELA_HERE);
}
VELA_CATCH_CHAIN

QZDensityStdTYPE MeasureConditionTranslator::GetDensityStandard(std::string_view text) const try {
    if (const auto value = Find(kStandards, text)) return *value;
    throw CMetryException(std::string(text) + " is not a valid density standard type", VELA_HERE);
}
VELA_CATCH_CHAIN

DensityFilterModeTYPE MeasureConditionTranslator::GetDensityFilterMode(std::string_view text) const
    try {
    if (const auto value = Find(kFilterModes, text)) return *value;
    throw CMetryException(std::string(text) + " is not a valid density filter mode", VELA_HERE);
}
VELA_CATCH_CHAIN

QZPhysicalFilterTYPE MeasureConditionTranslator::GetPhysicalFilter(std::string_view text) const
    try {
    if (const auto value = Find(kPhysicalFilters, text)) return *value;
    throw CMetryException(std::string(text) + " is not a valid physical filter", VELA_HERE);
}
VELA_CATCH_CHAIN

QZIllumination MeasureConditionTranslator::GetIllumination(std::string_view text) const try {
    // Fixed names go first, so "F2" yields the type F2 and never reaches the lamp parser. The
    // undefined text also ends here. Each parser that returns nothing passes the text on, and only
    // after the last one is it an error.
    if (const auto type = Find(kIlluminations, text)) return QZIllumination(*type);
    if (const auto lamp = ReadFluorescent(text)) return *lamp;
    if (const auto daylight = ReadDaylight(text)) return *daylight;
    throw CMetryException(std::string(text) + " is not a valid illuminationtype", VELA_HERE);
}
VELA_CATCH_CHAIN

std::string_view MeasureConditionTranslator::GetRelativeOrAbsoluteVector(
    std::string_view text) const try {
    // The list contains its closing undefined entry, so that text is accepted as well, as it is
    // for colour spaces and formulas.
    if (const auto value = Find(AbsoluteOrDeltaVectorValues, text)) return *value;
    throw CMetryException(std::string(text) + " is not valid for absolute or relative vectors",
                          VELA_HERE);
}
VELA_CATCH_CHAIN

std::string_view MeasureConditionTranslator::GetColorSpace(std::string_view text) const try {
    // Returns the vocabulary's spelling, which is the one that the registry's component keys are
    // built from.
    if (const auto value = Find(ColorSpaceTypeValues, text)) return *value;
    throw CMetryException(std::string(text) + " is not a valid color space", VELA_HERE);
}
VELA_CATCH_CHAIN

std::string_view MeasureConditionTranslator::GetDeltaEFormula(std::string_view text) const try {
    if (const auto value = Find(DeltaEFormulaValues, text)) return *value;
    throw CMetryException(std::string(text) + " is not a valid delta E formula", VELA_HERE);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry::Internals
