#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "Utilities/Exceptions/ExceptionAdapter.h"

/// The catch chain, for a function-try-block: `void F() try { ... } VELA_CATCH_CHAIN`.
/// Whatever leaves the function is a library exception with the function in its trace.
#define VELA_CATCH_CHAIN                                            \
    catch (...) {                                                   \
        ::Corvana::Utilities::Exceptions::RethrowTraced(VELA_HERE); \
    }

namespace Corvana::Utilities::Exceptions {

struct RuntimeException : ExceptionAdapter<std::runtime_error> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct OverflowException : ExceptionAdapter<std::overflow_error> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct UnderflowException : ExceptionAdapter<std::underflow_error> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct RangeException : ExceptionAdapter<std::range_error> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct LogicException : ExceptionAdapter<std::logic_error> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct DomainException : ExceptionAdapter<std::domain_error> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct InvalidArgumentException : ExceptionAdapter<std::invalid_argument> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct LengthException : ExceptionAdapter<std::length_error> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct OutOfRangeException : ExceptionAdapter<std::out_of_range> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct BadAllocException : ExceptionAdapter<std::bad_alloc> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct BadTypeidException : ExceptionAdapter<std::bad_typeid> {
    using ExceptionAdapter::ExceptionAdapter;
};
struct BadCastException : ExceptionAdapter<std::bad_cast> {
    using ExceptionAdapter::ExceptionAdapter;
};

/// A resource is missing or cannot be had.
struct ResourceException : RuntimeException {
    using RuntimeException::RuntimeException;
};

/// A call into the platform failed.
struct OSException : RuntimeException {
    using RuntimeException::RuntimeException;
};

template <class T>
std::string NullPointerMessage() {
    return std::string("accessed null pointer (") + typeid(T).name() + ")";
}

struct NullPointerException : RuntimeException {
    /// The pointer only selects the type that the message names.
    template <class T>
    NullPointerException(const T* /*pointer*/, const std::string& location)
        : RuntimeException(NullPointerMessage<T>(), location) {}
};

/// Throws the library's counterpart of e's exact type, or a RuntimeException that names the type.
[[noreturn]] void ThrowAdapted(std::string location, const std::exception& e);

inline std::string CopyLocation(const std::string& location) {
    return location;
}

/// The three handlers of the catch chain, applied to the exception that is being handled.
[[noreturn]] void RethrowTraced(const std::string& location);

}  // namespace Corvana::Utilities::Exceptions
