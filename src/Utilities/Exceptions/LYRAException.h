#pragma once

#include <string>

#include "Utilities/Exceptions/ErrorCodes.h"
#include "Utilities/Exceptions/Exceptions.h"

/// The instrument layer's wrapping handler, for a function-try-block. Any failure inside becomes
/// the cause of a LYRAException with this code; its message is the text and then the failure's.
#define LYRA_WRAP(errorCode, text)                                                                \
    catch (const std::exception& wrapped) {                                                       \
        throw LYRAException((errorCode), std::string(text) + wrapped.what(), wrapped, VELA_HERE); \
    }

/// A failure of the instrument or of a chart.
struct LYRAException : Corvana::Utilities::Exceptions::RuntimeException {
    LYRAException(int errorCode, const std::string& message, const std::string& location)
        : RuntimeException(message, location), code(errorCode) {}
    LYRAException(int errorCode, const std::string& message, const std::exception& reason,
                  const std::string& location)
        : RuntimeException(message, reason, location), code(errorCode) {}

    /// One of ErrorCodes.h; the SDK maps it to the error type that the host sees.
    int code;
};
