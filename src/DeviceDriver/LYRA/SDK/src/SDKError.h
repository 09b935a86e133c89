#pragma once

#include <Nimbo_Vela/Nimbo_Vela.h>

#include <string>

#include "Utilities/Exceptions/ErrorCodes.h"
#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::DeviceDriver::LYRA::SDK {

/// What every failure becomes at the library's boundary.
class SDKError : public Corvana::Utilities::Exceptions::RuntimeException {
public:
    /// The value that means "no error".
    SDKError();
    SDKError(int code, const std::string& message, const std::string& location);
    /// Takes over message, trace and cause, and remembers the exception's type.
    SDKError(int code, const RuntimeException& e);

    /// One of ErrorCodes.h.
    int GetCode() const { return m_code; }
    /// A line with what(), a line with the type name, and the trace.
    std::string GetExtendedInformation() const;

private:
    int m_code;
    std::string m_typeName;
};

/// The error type that a host sees for an internal code.
VELA_ErrorType ConvertToErrorType(int code);

}  // namespace Corvana::DeviceDriver::LYRA::SDK
