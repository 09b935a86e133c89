/*
 * Fills a spectrum from a vector of values and converts between array index and wavelength on its
 * fixed grid.
 */
#include "CMetry/QZSpectrum.h"

#include <algorithm>

#include "Utilities/Exceptions/CMetryException.h"

namespace Corvana::CMetry {

QZSpectrum::QZSpectrum(const std::vector<float>& values) try {
    // The size is checked first because `copy_n` reads 36 elements whatever the vector holds.
    if (values.size() != kSize) {
        throw CMetryException(
            "Illegal spectrum size! (only spectral values [380 - 730nm, 10nm resolution] are "
            "supported",
            VELA_HERE);
    }
    std::copy_n(values.begin(), kSize, m_values.begin());
}
VELA_CATCH_CHAIN

QZSpectrum::QZSpectrum(const std::vector<float>& values, const QZMeasureConditions& conditions)
    : QZSpectrum(values) {
    m_conditions = conditions;
}

bool QZSpectrum::HasPositiveValue() const {
    return std::ranges::any_of(m_values, [](float value) { return value > 0.0f; });
}

unsigned short QZSpectrum::GetWaveLength(unsigned short index) const {
    // Index 35 gives 380 + 350 = 730.
    return index < kSize ? kFirstNm + index * kStepNm : 0;
}

unsigned short QZSpectrum::GetArrayIndex(unsigned short wavelengthNm) const {
    // Division rounds down to the grid: 395 gives index 1, which is 390 nm. 370 gives -1 and 740
    // gives 36, and both become 0.
    const int index = (wavelengthNm - kFirstNm) / kStepNm;
    return index >= 0 && index < kSize ? index : 0;
}

}  // namespace Corvana::CMetry
