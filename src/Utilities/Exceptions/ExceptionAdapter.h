#pragma once

#include <string>
#include <type_traits>

#include "Utilities/Exceptions/TraceableException.h"

// Both halves of a library exception declare what(); the adapters give each half a second name,
// so that the joined class can answer alike through either base.
namespace Corvana::Utilities::Exceptions {

template <class E>
class StdExceptionAdapter : public E {
public:
    const char* what() const noexcept override { return GetWhat(); }
    virtual const char* GetWhat() const noexcept = 0;

protected:
    explicit StdExceptionAdapter(const std::string& message) : E(Make(message)) {}

private:
    // std::bad_alloc, std::bad_typeid and std::bad_cast have no room for a message.
    static E Make([[maybe_unused]] const std::string& message) {
        if constexpr (std::is_constructible_v<E, std::string>) {
            return E(message);
        } else {
            return E();
        }
    }
};

class TraceableExceptionAdapter : public TraceableException {
public:
    using TraceableException::TraceableException;

    const char* what() const noexcept override { return GetStdWhat(); }
    /// The message without the trace, whatever the trace switch says.
    virtual const char* GetStdWhat() const noexcept = 0;
};

/// A standard exception E that is also traceable.
template <class E>
class ExceptionAdapter : public StdExceptionAdapter<E>, public TraceableExceptionAdapter {
public:
    ExceptionAdapter(const std::string& message, const std::string& location)
        : StdExceptionAdapter<E>(message), TraceableExceptionAdapter(location) {}
    ExceptionAdapter(const std::string& message, const std::exception& reason,
                     const std::string& location)
        : StdExceptionAdapter<E>(message), TraceableExceptionAdapter(reason, location) {}

    /// With the trace switch on, the text is valid until the next call.
    const char* what() const noexcept override {
        return IsWhatWithTrace() ? BuildWhat() : E::what();
    }
    const char* GetWhat() const noexcept override { return what(); }
    const char* GetStdWhat() const noexcept override { return E::what(); }

private:
    const char* BuildWhat() const {
        cachedWhat = WithTrace(E::what());
        return cachedWhat.c_str();
    }

    mutable std::string cachedWhat;
};

}  // namespace Corvana::Utilities::Exceptions
