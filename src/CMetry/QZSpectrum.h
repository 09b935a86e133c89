#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "CMetry/QZMeasureConditions.h"

namespace Corvana::CMetry {

/// 36 values at 380, 390, ..., 730 nm, with the conditions under which they were measured.
class QZSpectrum {
public:
    static constexpr unsigned short kSize = 36;
    static constexpr unsigned short kFirstNm = 380;
    static constexpr unsigned short kStepNm = 10;

    QZSpectrum() = default;
    /// Both throw `CMetryException` unless there are exactly 36 values.
    explicit QZSpectrum(const std::vector<float>& values);
    QZSpectrum(const std::vector<float>& values, const QZMeasureConditions& conditions);

    bool operator==(const QZSpectrum&) const = default;

    float& operator[](std::size_t index) { return m_values[index]; }
    const float& operator[](std::size_t index) const { return m_values[index]; }
    const float* GetValues() const { return m_values.data(); }
    unsigned short GetSize() const { return kSize; }

    bool HasPositiveValue() const;

    QZMeasureConditions& GetMeasCond() { return m_conditions; }
    const QZMeasureConditions& GetMeasureConditions() const { return m_conditions; }
    QZMeasureConditions GetPhysMeasCond() const { return m_conditions; }

    /// In nm; 0 for an index beyond the grid.
    unsigned short GetWaveLength(unsigned short index) const;
    /// The grid point at or below the wavelength; 0 outside the grid.
    unsigned short GetArrayIndex(unsigned short wavelengthNm) const;

private:
    QZMeasureConditions m_conditions;
    std::array<float, kSize> m_values{};
};

}  // namespace Corvana::CMetry
