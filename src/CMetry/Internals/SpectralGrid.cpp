/*
 * Builds a spectral grid by reading three condition texts as unsigned short numbers; the braces
 * fill count, first and last wavelength in the struct's declaration order.
 */
#include "CMetry/Internals/SpectralGrid.h"

#include "Utilities/Tools/LexicalCast.h"

namespace Corvana::CMetry::Internals {

SpectralGrid SpectralGrid::Of(const QZMeasureConditions& conditions) {
    const auto number = [&](std::string_view key) {
        return Utilities::Tools::lexical_cast<unsigned short>(conditions.GetMeasureCondition(key));
    };
    return {number(NumberOfDataPointsSpectrumKey), number(WavelengthSpectrumMinKey),
            number(WavelengthSpectrumMaxKey)};
}

}  // namespace Corvana::CMetry::Internals
