/*
 * Keeps one record of measurement conditions that is read and written by text key. Setting a
 * condition passes the text through the translator and stores a typed member; reading turns that
 * member back into text. Keys outside this fixed set end up in a block of free texts, which copies
 * of a record share and which is replaced as a whole on writing. The user-defined illumination
 * spectrum is shared in the same way, and choosing another illumination lets go of it.
 */
#include "CMetry/QZMeasureConditions.h"

#include <algorithm>
#include <map>
#include <utility>

#include "CMetry/Internals/MeasureConditionGetStrings.h"
#include "CMetry/QZSpectrum.h"
#include "Utilities/Exceptions/CMetryException.h"

namespace Corvana::CMetry {
namespace {

using Internals::MeasureConditionTranslator;
using Internals::QZIllumination;

constexpr std::string_view kCustomSwitchKey = "CustomCondition";

/// The grid is that of the instrument: its keys can be read, and setting them changes nothing.
std::string_view GridText(std::string_view key) {
    // An empty result tells both callers that the key is no grid key, so the texts returned here
    // must not be empty.
    if (key == NumberOfDataPointsSpectrumKey) return kNumberOfDataPointsText;
    if (key == WavelengthSpectrumMaxKey) return kWavelengthMaxText;
    if (key == WavelengthSpectrumMinKey) return kWavelengthMinText;
    return {};
}

// The position in the table is the enum value, so table and enum must keep the same order: a name
// found at index 2 becomes `CIELuv`.
QZColorSpaceTYPE ColorSpaceNamed(std::string_view name) {
    return static_cast<QZColorSpaceTYPE>(std::ranges::find(ColorSpaceTypeValues, name) -
                                         std::begin(ColorSpaceTypeValues));
}

}  // namespace

/// The conditions that may hold any text.
struct QZMeasureConditions::FreeTexts {
    std::string spectrumType{kSpectrumRemission};
    // The transparent comparison lets `find` take a `string_view` without building a string.
    std::map<std::string, std::string, std::less<>> custom{
        {std::string(kCustomSwitchKey), "Disable"}};

    // The result of `find` is used unchecked because every block has the switch: the defaults
    // contain it, and `SetFreeText` only adds or overwrites entries. Any text other than exactly
    // "Enable" means off.
    bool IsCustomEnabled() const { return custom.find(kCustomSwitchKey)->second == "Enable"; }
};

// These are defaulted here, where `QZSpectrum` is complete. The header can only declare it, since
// a spectrum itself contains a record.
QZMeasureConditions::QZMeasureConditions() = default;
QZMeasureConditions::QZMeasureConditions(const QZMeasureConditions&) = default;
QZMeasureConditions& QZMeasureConditions::operator=(const QZMeasureConditions&) = default;
QZMeasureConditions::~QZMeasureConditions() = default;

bool QZMeasureConditions::operator==(const QZMeasureConditions& other) const try {
    // The pointers are compared first, which covers two nulls and saves comparing values that are
    // shared. Separate spectra are then compared by content, including their own conditions; a
    // spectrum on one side only makes the records unequal.
    const bool sameUserIllumination =
        SharesUserdefinedIllumination(other) ||
        (!m_userIllumination.IsNull() && !other.m_userIllumination.IsNull() &&
         *m_userIllumination == *other.m_userIllumination);
    return m_colorSpace == other.m_colorSpace && m_illumination == other.m_illumination &&
           m_observer == other.m_observer && m_whiteBase == other.m_whiteBase &&
           m_densityStandard == other.m_densityStandard &&
           m_densityFilterMode == other.m_densityFilterMode &&
           m_deltaEFormula == other.m_deltaEFormula && m_physicalFilter == other.m_physicalFilter &&
           m_absoluteOrDelta == other.m_absoluteOrDelta &&
           GetFreeTexts().spectrumType == other.GetFreeTexts().spectrumType && sameUserIllumination;
}
VELA_CATCH_CHAIN

void QZMeasureConditions::SetMeasureCondition(std::string_view key, std::string_view value) try {
    const MeasureConditionTranslator translator;
    if (key == PhysicalFilterKey) {
        // Translation comes before the assignment, here and below, so a value that makes the
        // translator throw leaves the old one in place.
        m_physicalFilter = translator.GetPhysicalFilter(value);
    } else if (key == ObserverKey) {
        m_observer = translator.GetObserver(value);
    } else if (key == IlluminationKey) {
        // The setter is used rather than the member, because a change of illumination may also
        // have to release the spectrum.
        SetIllumination(translator.GetIllumination(value));
    } else if (key == WhiteBaseKey) {
        m_whiteBase = translator.GetWhiteBase(value);
    } else if (key == DensityStandardKey) {
        m_densityStandard = translator.GetDensityStandard(value);
    } else if (key == DensityFilterModeKey) {
        m_densityFilterMode = translator.GetDensityFilterMode(value);
    } else if (key == ColorSpaceTypeKey) {
        m_colorSpace = ColorSpaceNamed(translator.GetColorSpace(value));
    } else if (key == AbsoluteOrDeltaVectorKey) {
        // The member is only a view, so it takes the translator's text and not `value`, whose
        // storage may be gone by the next read.
        m_absoluteOrDelta = translator.GetRelativeOrAbsoluteVector(value);
    } else if (key == DeltaEFormulaKey) {
        m_deltaEFormula = translator.GetDeltaEFormula(value);
    } else if (GridText(key).empty()) {
        SetFreeText(key, value);
    }
}
VELA_CATCH_CHAIN

std::string QZMeasureConditions::GetMeasureCondition(std::string_view key) const try {
    const MeasureConditionTranslator translator;
    if (key == PhysicalFilterKey) return translator.ToString(m_physicalFilter);
    if (const std::string_view text = GridText(key); !text.empty()) return std::string(text);
    if (key == ObserverKey) return translator.ToString(m_observer);
    if (key == IlluminationKey) return translator.ToString(m_illumination);
    if (key == WhiteBaseKey) return translator.ToString(m_whiteBase);
    if (key == DensityStandardKey) return translator.ToString(m_densityStandard);
    if (key == DensityFilterModeKey) return translator.ToString(m_densityFilterMode);
    if (key == ColorSpaceTypeKey) {
        return std::string(ColorSpaceTypeValues[static_cast<int>(m_colorSpace)]);
    }
    if (key == AbsoluteOrDeltaVectorKey) return std::string(m_absoluteOrDelta);
    if (key == DeltaEFormulaKey) return std::string(m_deltaEFormula);

    const FreeTexts& texts = GetFreeTexts();
    if (key == SpectrumTypeKey) return texts.spectrumType;
    // Custom entries stay stored while the switch is off but read as undefined, and so does the
    // switch itself. An entry set to "5" reads "Undefined" after "Disable" and "5" again after
    // "Enable".
    const auto entry = texts.custom.find(key);
    if (texts.IsCustomEnabled() && entry != texts.custom.end()) return entry->second;
    return std::string(UndefinedValue);
}
VELA_CATCH_CHAIN

void QZMeasureConditions::SetIllumination(const QZIllumination& illumination) {
    m_illumination = illumination;
    // Only this record lets go of the spectrum; copies that share it keep it. Choosing
    // `Userdefined` here leaves the pointer as it is, even when it is null.
    if (m_illumination != QZIllumination(QZIlluminationTYPE::Userdefined)) m_userIllumination = 0;
}

void QZMeasureConditions::SetUserdefinedIllumination(const QZSpectrum& spectrum) try {
    // A new object is made instead of overwriting the old one, which copies of this record may
    // still use. If making it throws, the illumination has not changed yet.
    m_userIllumination = Utilities::Tools::SmartPointer<QZSpectrum>(new QZSpectrum(spectrum));
    m_illumination = QZIllumination(QZIlluminationTYPE::Userdefined);
}
VELA_CATCH_CHAIN

const QZSpectrum& QZMeasureConditions::GetUserdefinedIllumination() const try {
    return *m_userIllumination;
}
VELA_CATCH_CHAIN

bool QZMeasureConditions::SharesUserdefinedIllumination(
    const QZMeasureConditions& other) const noexcept {
    return m_userIllumination == other.m_userIllumination;
}

const QZMeasureConditions::FreeTexts& QZMeasureConditions::GetFreeTexts() const {
    // One constant block serves every record that has never written a free text.
    static const FreeTexts defaults;
    return m_freeTexts ? *m_freeTexts : defaults;
}

void QZMeasureConditions::SetFreeText(std::string_view key, std::string_view value) {
    // The change is made on a copy and published last, so a refused key alters nothing and records
    // sharing the old block keep their texts.
    FreeTexts texts = GetFreeTexts();
    if (key == SpectrumTypeKey) {
        // The spectrum type and the switch are accepted while custom conditions are off; otherwise
        // the switch could never be turned on.
        texts.spectrumType = value;
    } else if (key == kCustomSwitchKey || texts.IsCustomEnabled()) {
        texts.custom[std::string(key)] = value;
    } else {
        throw CMetryException("Modification not supported for key: " + std::string(key), VELA_HERE);
    }
    m_freeTexts = std::make_shared<const FreeTexts>(std::move(texts));
}

}  // namespace Corvana::CMetry
