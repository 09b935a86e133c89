#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "CMetry/Internals/QZIllumination.h"
#include "CMetry/MeasureConditionStrings.h"
#include "CMetry/MeasureConditionTypes.h"
#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::CMetry {

class QZSpectrum;

/// Prepares the library's process-wide tables when the first conditions record is made.
class GlobalStringInitialisator {
protected:
    GlobalStringInitialisator();
};

/// The conditions under which a spectrum was measured or a colour value is computed.
/// Every spectrum and colour vector carries a record, so making or copying one allocates nothing.
class QZMeasureConditions : private GlobalStringInitialisator {
public:
    class Initialisator;

    QZMeasureConditions();
    QZMeasureConditions(const QZMeasureConditions&);
    QZMeasureConditions& operator=(const QZMeasureConditions&);
    virtual ~QZMeasureConditions();

    /// Custom conditions are not compared.
    bool operator==(const QZMeasureConditions& other) const;

    /// A key outside the vocabulary needs "CustomCondition" set to "Enable" first.
    /// Throws for a key or value that is refused, and leaves the record as it was.
    void SetMeasureCondition(std::string_view key, std::string_view value);
    /// "Undefined" for a key that is not served.
    std::string GetMeasureCondition(std::string_view key) const;

    /// Anything but "Userdefined" also releases the user-defined illumination.
    void SetIllumination(const Internals::QZIllumination& illumination);
    const Internals::QZIllumination& GetIllumination() const { return m_illumination; }

    /// Selects "Userdefined" with a copy of the spectrum, which copies of this record share.
    void SetUserdefinedIllumination(const QZSpectrum& spectrum);
    /// Throws `NullPointerException` when none is held.
    const QZSpectrum& GetUserdefinedIllumination() const;
    /// True when both records hold the very same spectrum, or neither holds one.
    bool SharesUserdefinedIllumination(const QZMeasureConditions& other) const noexcept;

    /// Takes over the physical filter, and nothing else.
    void SetPhysMeasCond(const QZMeasureConditions& physical) {
        m_physicalFilter = physical.m_physicalFilter;
    }

    void SetColorSpace(QZColorSpaceTYPE space) { m_colorSpace = space; }
    QZColorSpaceTYPE GetColorSpace() const { return m_colorSpace; }

    QZPhysicalFilterTYPE GetPhysicalFilter() const { return m_physicalFilter; }
    QZObserverTYPE GetObserver() const { return m_observer; }
    QZWhiteBaseTYPE GetWhiteBase() const { return m_whiteBase; }
    QZDensityStdTYPE GetDensityStandard() const { return m_densityStandard; }
    DensityFilterModeTYPE GetDensityFilterMode() const { return m_densityFilterMode; }

private:
    struct FreeTexts;

    const FreeTexts& GetFreeTexts() const;
    void SetFreeText(std::string_view key, std::string_view value);

    Internals::QZIllumination m_illumination{QZIlluminationTYPE::D65};
    QZPhysicalFilterTYPE m_physicalFilter = QZPhysicalFilterTYPE::No;
    QZObserverTYPE m_observer = QZObserverTYPE::TwoDegree;
    QZWhiteBaseTYPE m_whiteBase = QZWhiteBaseTYPE::Automatic;
    QZDensityStdTYPE m_densityStandard = QZDensityStdTYPE::DIN;
    DensityFilterModeTYPE m_densityFilterMode = DensityFilterModeTYPE::Auto;
    QZColorSpaceTYPE m_colorSpace = QZColorSpaceTYPE::CIELab;
    // These two always view a text of the vocabulary.
    std::string_view m_deltaEFormula = kDeltaECIELab;
    std::string_view m_absoluteOrDelta = kAbsoluteVector;
    /// Shared between copies and replaced on writing; null stands for the defaults.
    std::shared_ptr<const FreeTexts> m_freeTexts;
    Utilities::Tools::SmartPointer<QZSpectrum> m_userIllumination;
};

}  // namespace Corvana::CMetry
