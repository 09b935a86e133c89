#pragma once

#include <string>
#include <string_view>

#include "CMetry/Internals/QZIllumination.h"
#include "CMetry/MeasureConditionTypes.h"

namespace Corvana::CMetry::Internals {

/// Converts measure conditions to and from the texts of the vocabulary. A value without a text is
/// written as "Undefined". Every `Get` accepts "Undefined", and throws `CMetryException` for a text
/// that it does not know.
class MeasureConditionTranslator {
public:
    std::string ToString(QZWhiteBaseTYPE whiteBase) const;
    std::string ToString(QZObserverTYPE observer) const;
    std::string ToString(QZDensityStdTYPE standard) const;
    std::string ToString(DensityFilterModeTYPE mode) const;
    std::string ToString(QZPhysicalFilterTYPE filter) const;
    std::string ToString(const QZIllumination& illumination) const;

    QZWhiteBaseTYPE GetWhiteBase(std::string_view text) const;
    QZObserverTYPE GetObserver(std::string_view text) const;
    QZDensityStdTYPE GetDensityStandard(std::string_view text) const;
    DensityFilterModeTYPE GetDensityFilterMode(std::string_view text) const;
    QZPhysicalFilterTYPE GetPhysicalFilter(std::string_view text) const;

    /// Also reads "F<number>" and "Dxx, Temperature:<kelvin>". Such a text without a number throws
    /// `InvalidArgumentException`, or `OutOfRangeException` when it ends before the number's place.
    QZIllumination GetIllumination(std::string_view text) const;

    /// These three return the vocabulary's own copy of the text, which is valid for ever.
    std::string_view GetRelativeOrAbsoluteVector(std::string_view text) const;
    std::string_view GetColorSpace(std::string_view text) const;
    std::string_view GetDeltaEFormula(std::string_view text) const;
};

}  // namespace Corvana::CMetry::Internals
