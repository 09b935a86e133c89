#pragma once

#include <map>
#include <string>
#include <string_view>

#include "DeviceDriver/LYRA/SDK/src/LYRA.h"
#include "DeviceDriver/LYRA/SDK/src/SDKError.h"
#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::DeviceDriver::LYRA::SDK {

/// The one option that the exported function handles itself, and its one value.
constexpr std::string_view kResetOption = "Reset";
constexpr std::string_view kResetAll = "All";

/// The arguments of an exported function. The pointers are the host's, valid during the call.
struct ContextParameters {
    ContextParameters() = default;
    explicit ContextParameters(const char* first, const char* second = nullptr)
        : firstText(first), secondText(second) {}
    explicit ContextParameters(long value) : number(value) {}

    const char* firstText = nullptr;
    const char* secondText = nullptr;
    long number = 0;  ///< a flag or a row
    long rowsInCache = 0;
    long* longResult = nullptr;
    float* floatBuffer = nullptr;
    long floatCount = 0;  ///< not 0 exactly for the functions that fill a buffer
};

/// Accepts every call. Its checks throw SDKError 12000.
class ContextParameterValidator {
public:
    virtual ~ContextParameterValidator() = default;
    virtual void Validate(std::string_view /*function*/, ContextParameters& /*parameters*/) {}

    /// Refuses a null or empty text.
    static std::string_view ValidateParameter(const char* text);

    template <class T>
    static void ValidateParameter(T* pointer) try {
        if (pointer == nullptr) throw SDKError(kInvalidArgument, kMustNotBeNull, VELA_HERE);
    }
    VELA_CATCH_CHAIN

private:
    static constexpr const char* kMustNotBeNull = "parameter must not be null";
};

class LYRAContextValidator : public ContextParameterValidator {
public:
    /// Also fills the result buffer with a value that no measurement can give.
    void Validate(std::string_view function, ContextParameters& parameters) override;
    static void ValidateResetMode(std::string_view name, std::string_view value);
};

/// The exported function that is running, or ran last, and the proxy that it works with.
struct Context {
    void Validate();

    std::string_view functionName;  ///< always a literal
    ContextParameters parameters;
    SmartPointer<LYRAProxy> proxy;
    SmartPointer<ContextParameterValidator> validator{new ContextParameterValidator};
};

/// Owns everything that the library keeps between calls. Only context 0 is in use.
class ContextManager {
public:
    /// Creates the manager on first use.
    static ContextManager& Instance();
    /// Destroys the manager with every context, proxy and device object.
    static void Reset();

    /// Creates the context on first use, without touching the instrument.
    Context& GetCurrentContext();
    static SmartPointer<Context> NewContext(int id);

private:
    int m_currentId = 0;
    std::map<int, SmartPointer<Context>> m_contexts;
};

}  // namespace Corvana::DeviceDriver::LYRA::SDK
