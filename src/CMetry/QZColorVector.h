#pragma once

#include <array>
#include <cstddef>

#include "CMetry/QZMeasureConditions.h"

namespace Corvana::CMetry {

/// Up to four components of one colour value, with the conditions it was computed under.
class QZColorVector {
public:
    QZColorVector() = default;
    QZColorVector(float c0, float c1, float c2, const QZMeasureConditions& conditions)
        : m_components{c0, c1, c2, 0.0f}, m_conditions(conditions) {}

    float& operator[](std::size_t index) { return m_components[index]; }
    const float& operator[](std::size_t index) const { return m_components[index]; }

    void SetMeasureConditions(const QZMeasureConditions& conditions) { m_conditions = conditions; }
    /// The physical filter comes from `physical`, everything else from `conditions`.
    void SetMeasureConditions(const QZMeasureConditions& physical,
                              const QZMeasureConditions& conditions);
    const QZMeasureConditions& GetMeasureConditions() const { return m_conditions; }

private:
    std::array<float, 4> m_components{};
    QZMeasureConditions m_conditions;
};

}  // namespace Corvana::CMetry
