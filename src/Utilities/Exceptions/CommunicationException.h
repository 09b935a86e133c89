#pragma once

#include <string>

#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::DeviceDriver::LYRA::LowLevel {

/// A failure of the serial line to the instrument.
struct CommunicationException : Corvana::Utilities::Exceptions::RuntimeException {
    CommunicationException(int errorCode, const std::string& message, const std::string& location)
        : RuntimeException(message, location), code(errorCode) {}

    int code;
};

}  // namespace Corvana::DeviceDriver::LYRA::LowLevel
