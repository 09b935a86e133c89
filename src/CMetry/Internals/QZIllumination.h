#pragma once

#include <cstdint>

#include "CMetry/MeasureConditionTypes.h"

namespace Corvana::CMetry::Internals {

/// Names an illuminant. The F number serves the type `F`, the temperature the type `Dxx`.
class QZIllumination {
public:
    QZIllumination() = default;
    explicit QZIllumination(QZIlluminationTYPE type) : m_type(type) {}

    QZIlluminationTYPE GetType() const { return m_type; }

    void SetFNumber(std::uint8_t number) { m_fNumber = number; }
    std::uint8_t GetFNumber() const { return m_fNumber; }

    void SetTemperature(std::int16_t kelvin) { m_kelvin = kelvin; }
    std::int16_t GetTemperature() const { return m_kelvin; }

    bool operator==(const QZIllumination&) const = default;

private:
    std::uint8_t m_fNumber = 0;
    std::int16_t m_kelvin = 0;
    QZIlluminationTYPE m_type = QZIlluminationTYPE::Undefined;
};

}  // namespace Corvana::CMetry::Internals
