#pragma once

#include <vector>

#include "CMetry/Internals/CieTables.h"
#include "CMetry/QZMeasureConditions.h"

namespace Corvana::CMetry::Internals {

/// A spectral table on an equidistant grid, which owns its values. Wavelengths are in nm.
class StandardFilter {
public:
    /// An empty table, whose step and wavelengths are 0.
    StandardFilter() = default;
    explicit StandardFilter(const Cie::SpectralTable& table);

    /// CIE daylight of any colour temperature, scaled to 100 at 560 nm.
    static StandardFilter Daylight(int kelvin);

    /// Throws `NullPointerException` when the conditions hold none, and is then empty.
    void SetUserIllumination(const QZMeasureConditions& conditions);
    void SetDxxIllumination(const QZMeasureConditions& conditions);

    unsigned short GetStep() const { return m_stepNm; }
    unsigned short GetMinWaveLength() const { return m_firstNm; }
    unsigned short GetMaxWaveLength() const { return m_lastNm; }
    const float* GetValues() const { return m_values.data(); }

    /// The wavelength must be a point of the grid.
    float At(int wavelengthNm) const { return m_values[(wavelengthNm - m_firstNm) / m_stepNm]; }

private:
    unsigned short m_stepNm = 0;
    unsigned short m_lastNm = 0;
    unsigned short m_firstNm = 0;
    std::vector<float> m_values;
};

}  // namespace Corvana::CMetry::Internals
