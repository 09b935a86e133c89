#pragma once

#include "CMetry/QZColorVector.h"
#include "CMetry/QZMeasureConditions.h"
#include "CMetry/QZSpectrum.h"

namespace Corvana::CMetry {

/// Colour values. All callers share one cache of weights, so use one thread at a time.
class CMetryService {
public:
    CMetryService() = delete;

    /// The spectrum's colour in the space that the conditions name. Throws `CMetryException` for a
    /// space that cannot be computed, and for the white base "Paper" while no paper white is held.
    static QZColorVector GetVector(const QZSpectrum& spectrum,
                                   const QZMeasureConditions& conditions);
};

}  // namespace Corvana::CMetry
