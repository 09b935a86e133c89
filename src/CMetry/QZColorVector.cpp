#include "CMetry/QZColorVector.h"

namespace Corvana::CMetry {

void QZColorVector::SetMeasureConditions(const QZMeasureConditions& physical,
                                         const QZMeasureConditions& conditions) {
    // By way of a copy, because `physical` may be this vector's own record.
    QZMeasureConditions merged = conditions;
    merged.SetPhysMeasCond(physical);
    m_conditions = merged;
}

}  // namespace Corvana::CMetry
