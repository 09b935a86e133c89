#pragma once

#include <string>

#include "DeviceDriver/Generic/Calculation/SpectrumData.h"
#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::DeviceDriver::Generic::Calculation {

/// One named step of a chain of spectrum corrections. This base step changes nothing.
class SpectrumConverter {
public:
    using Pointer = Corvana::Utilities::Tools::SmartPointer<SpectrumConverter>;

    explicit SpectrumConverter(std::string stepName);
    virtual ~SpectrumConverter() = default;

    virtual std::string GetName() { return name; }
    virtual Pointer GetNext() { return next; }

    /// Applies this step and then every following one.
    virtual void Convert(SpectrumData& data);
    /// Links the step behind the tail. RuntimeException if the chain would become a ring.
    virtual void AppendConverter(Pointer step);
    /// Unlinks the first following step of that name.
    virtual void RemoveConverter(const std::string& stepName);

protected:
    virtual void DoConvert(SpectrumData& /*data*/) {}

private:
    const SpectrumConverter* Tail() const { return next.IsNull() ? this : next->Tail(); }

    std::string name;
    Pointer next;
};

class SorvaneCorrection : public SpectrumConverter {
public:
    using SpectrumConverter::SpectrumConverter;

protected:
    void DoConvert(SpectrumData& /*data*/) override {}
};

}  // namespace Corvana::DeviceDriver::Generic::Calculation
