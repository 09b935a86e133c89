/*
 * Passes one data object through a linked chain of steps, each working on what the step before it
 * left.
 */
#include "DeviceDriver/Generic/Calculation/SpectrumConverter.h"

#include <utility>

namespace Corvana::DeviceDriver::Generic::Calculation {

using Corvana::Utilities::Exceptions::RuntimeException;

SpectrumConverter::SpectrumConverter(std::string stepName) : name(std::move(stepName)) {}

void SpectrumConverter::Convert(SpectrumData& data) try {
    DoConvert(data);
    if (!next.IsNull()) next->Convert(data);
}
VELA_CATCH_CHAIN

void SpectrumConverter::AppendConverter(Pointer step) try {
    if (!next.IsNull()) {
        next->AppendConverter(step);
        return;
    }
    // A step that leads into this chain anywhere ends where the chain ends: here.
    if (!step.IsNull() && step->Tail() == this) {
        throw RuntimeException("Converter is already part of the chain.", VELA_HERE);
    }
    // Only the tail gets here; a null step leaves the chain as it was.
    next = step;
}
VELA_CATCH_CHAIN

void SpectrumConverter::RemoveConverter(const std::string& stepName) try {
    // The search starts behind this step, so a step cannot remove itself, and an unknown name
    // changes nothing.
    const Pointer following = GetNext();
    if (following.IsNull()) return;
    if (following->GetName() == stepName) {
        // The removed step keeps its own link to the rest of the chain.
        next = following->GetNext();
    } else {
        following->RemoveConverter(stepName);
    }
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::Generic::Calculation
