/*
 * Supplies the observer and illuminant tables, and caches the weights computed from them for one
 * set of conditions. `SetMeasuringConditions` keeps the weights when the new conditions fit the
 * held ones and rebuilds them otherwise. It must run before sums are read, and a later call with
 * other conditions replaces what an earlier caller set.
 */
#include "CMetry/Internals/CMetryFilter.h"

#include "Utilities/Exceptions/CMetryException.h"

namespace Corvana::CMetry::Internals {
namespace {

using Utilities::Tools::SmartPointer;

// Numbers count from 1, so number 1 is entry 0. One out of range gives null, which `GetIlluFilter`
// turns into an exception.
const Cie::SpectralTable* FluorescentTable(int number) {
    return number >= 1 && number <= Cie::kFluorescentCount ? &Cie::kFluorescent[number - 1]
                                                           : nullptr;
}

const Cie::SpectralTable* IlluminantTable(const QZIllumination& illumination) {
    using enum QZIlluminationTYPE;
    // clang-format off
    switch (illumination.GetType()) {
        case A:   return &Cie::kA;
        case B:   return &Cie::kB;
        case C:   return &Cie::kC;
        case D75: return &Cie::kD75;
        case D65: return &Cie::kD65;
        case D50: return &Cie::kD50;
        case F2:  return FluorescentTable(2);
        case F7:  return FluorescentTable(7);
        case F11: return FluorescentTable(11);
        case F:   return FluorescentTable(illumination.GetFNumber());
        case S0:  return &Cie::kS0;
        case S1:  return &Cie::kS1;
        case S2:  return &Cie::kS2;
        default:  return nullptr;
    }
    // clang-format on
}

}  // namespace

StandardFilter CMetryFilter::GetObserverFilter(QZObserverTYPE observer, unsigned short axis) try {
    if (observer != QZObserverTYPE::TwoDegree && observer != QZObserverTYPE::TenDegree) {
        throw CMetryException("Unsupported Observer type", VELA_HERE);
    }
    // The observer is checked first, so an unsupported one throws even for an axis out of range,
    // which by itself just yields a default filter.
    if (axis >= kAxisCount) return {};
    return StandardFilter(observer == QZObserverTYPE::TwoDegree ? Cie::kObserver1931[axis]
                                                                : Cie::kObserver1964[axis]);
}
VELA_CATCH_CHAIN

StandardFilter CMetryFilter::GetIlluFilter(const QZIllumination& illumination) try {
    // D55 has no entry in the table switch; it is requested as daylight of 5500 K and must be
    // caught before the lookup.
    if (illumination.GetType() == QZIlluminationTYPE::D55) return StandardFilter::Daylight(5500);
    const Cie::SpectralTable* table = IlluminantTable(illumination);
    if (table == nullptr) throw CMetryException("Unsupported Illumination type", VELA_HERE);
    return StandardFilter(*table);
}
VELA_CATCH_CHAIN

void CMetryFilter::SetMeasuringConditions(const QZMeasureConditions& conditions) try {
    // On a fit the weights stay, but the conditions are still copied, as they may differ in parts
    // that `Fits` does not compare.
    if (Fits(conditions)) {
        *m_conditions = conditions;
        return;
    }
    // Built before either member changes, so if this throws, conditions and weights remain a
    // matching pair.
    const SmartPointer<Weightfactors> weights(new Weightfactors(conditions));
    m_conditions = SmartPointer<QZMeasureConditions>(new QZMeasureConditions(conditions));
    m_weights = weights;
}
VELA_CATCH_CHAIN

float CMetryFilter::GetFilterSum(unsigned short axis) const {
    // Before the first `SetMeasuringConditions` the sum is zero, so callers that divide by it must
    // set conditions first.
    return m_weights.IsNull() ? 0.0f : m_weights->GetFilterSum(axis);
}

bool CMetryFilter::Fits(const QZMeasureConditions& conditions) const {
    if (m_conditions.IsNull()) return false;
    const QZMeasureConditions& held = *m_conditions;
    // These three decide whether the weights are reused. A change of colour space or white base
    // alone does not cause a rebuild.
    return conditions.GetIllumination() == held.GetIllumination() &&
           conditions.GetObserver() == held.GetObserver() &&
           conditions.SharesUserdefinedIllumination(held);
}

}  // namespace Corvana::CMetry::Internals
