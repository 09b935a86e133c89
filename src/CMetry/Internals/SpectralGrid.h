#pragma once

#include "CMetry/QZMeasureConditions.h"

namespace Corvana::CMetry::Internals {

/// The equidistant wavelengths at which a spectrum is sampled.
struct SpectralGrid {
    unsigned short count = 0;
    unsigned short firstNm = 0;
    unsigned short lastNm = 0;

    /// The grid that the three fixed physical conditions describe.
    static SpectralGrid Of(const QZMeasureConditions& conditions);

    /// Needs two points or more; a fraction is dropped.
    int StepNm() const { return (lastNm - firstNm) / (count - 1); }
};

}  // namespace Corvana::CMetry::Internals
