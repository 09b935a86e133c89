#pragma once

#include <string>

#include "CMetry/QZMeasureConditions.h"
#include "CMetry/QZSpectrum.h"

namespace Corvana::CMetry {

/// Densities. All callers share the filters and the paper white, so use one thread at a time.
class DensityService {
public:
    DensityService() = delete;

    /// The density under the conditions' standard, white base and filter mode. Throws
    /// `CMetryException` when the white base needs a paper white and none is held, and when the
    /// spectrum has no density in the channel.
    static float GetDensity(const QZSpectrum& spectrum, const QZMeasureConditions& conditions);

    /// "Black", "Cyan", "Magenta" or "Yellow": the channel that the filter mode names, else the
    /// one chosen automatically. Fails as `GetDensity` does.
    static std::string GetDensityFilterName(const QZSpectrum& spectrum,
                                            const QZMeasureConditions& conditions);

    /// A copy of the spectrum becomes the paper white of the process, for colour values too.
    static void SetPaperWhite(const QZSpectrum& spectrum);
};

}  // namespace Corvana::CMetry
