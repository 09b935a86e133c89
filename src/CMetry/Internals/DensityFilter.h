#pragma once

#include <array>

#include "CMetry/Internals/DensityTables.h"
#include "CMetry/MeasureConditionTypes.h"

namespace Corvana::CMetry::Internals {

/// The spectral response of one density channel.
class Filter {
public:
    Filter() = default;
    /// Takes 36 weights.
    explicit Filter(const float* values);

    float operator[](unsigned short index) const { return m_weights[index]; }
    const float* GetValues() const { return m_weights.data(); }
    float GetSum() const { return m_sum; }
    /// False for a filter that was given no weights.
    bool IsValid() const { return m_valid; }

private:
    void ComputeSum();

    bool m_valid = false;
    float m_sum = 0.0f;
    DensityRow m_weights{};
};

/// The four channels of the density standard in use. An unknown standard has all weights 0.
class DensityFilter {
public:
    const Filter& operator[](unsigned short channel) const { return m_filters[channel]; }

    /// Loads the standard unless it is the one in use.
    void SetDensityStandard(QZDensityStdTYPE standard);
    /// Loads the standard in any case.
    void SetFilterTables(QZDensityStdTYPE standard);

private:
    std::array<Filter, kChannelCount> m_filters;
    QZDensityStdTYPE m_standard = QZDensityStdTYPE::Undefined;
};

}  // namespace Corvana::CMetry::Internals
