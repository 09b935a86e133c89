#pragma once

#include "DeviceDriver/Generic/Calculation/BasicData.h"

namespace Corvana::DeviceDriver::Generic::Calculation {

/// The measured values of one patch or sample: its spectrum, or its x and y in millimetres.
class SpectrumData : public BasicData {
public:
    void SetFloatAttribute(const float& value) { floatAttribute = value; }
    void SetUnsignedAttribute(const unsigned long& value) {
        unsignedAttribute = static_cast<uint32_t>(value);
    }
};

}  // namespace Corvana::DeviceDriver::Generic::Calculation
