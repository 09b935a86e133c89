#pragma once

#include "CMetry/Internals/StandardFilter.h"
#include "CMetry/Internals/Weightfactors.h"
#include "CMetry/QZMeasureConditions.h"
#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::CMetry::Internals {

/// Hands out the CIE tables, and caches the tristimulus weights of the conditions last given.
class CMetryFilter {
public:
    /// The colour-matching function of axis 0 to 2; an empty table for any other axis.
    static StandardFilter GetObserverFilter(QZObserverTYPE observer, unsigned short axis);
    /// Throws `CMetryException` for an illumination that has no fixed table.
    static StandardFilter GetIlluFilter(const QZIllumination& illumination);

    /// Builds new weights when illuminant or observer differ. When that throws, the old ones stay.
    void SetMeasuringConditions(const QZMeasureConditions& conditions);

    /// The white point's value on the axis; 0 while no weights are held.
    float GetFilterSum(unsigned short axis) const;

    /// The axis's weights, valid until they are built anew.
    const float* operator[](unsigned short axis) const try { return (*m_weights)[axis]; }
    VELA_CATCH_CHAIN

private:
    bool Fits(const QZMeasureConditions& conditions) const;

    Utilities::Tools::SmartPointer<Weightfactors> m_weights;
    Utilities::Tools::SmartPointer<QZMeasureConditions> m_conditions;
};

}  // namespace Corvana::CMetry::Internals
