/*
 * Gives SDK calls their current Context and checks their parameters. One ContextManager, made on
 * first use, keeps the contexts by id and builds a missing one with its own proxy and validator.
 * Context::Validate passes the function's name and parameters to that validator, which throws an
 * SDKError on bad input.
 */
#include "DeviceDriver/LYRA/SDK/src/Context.h"

#include <algorithm>

namespace Corvana::DeviceDriver::LYRA::SDK {

namespace {

constexpr float kNotDelivered = -1000.0f;

SmartPointer<ContextManager> theManager;

}  // namespace

// The result views the caller's text without copying it, so it is valid only as long as that text.
std::string_view ContextParameterValidator::ValidateParameter(const char* text) try {
    if (text == nullptr) throw SDKError(kInvalidArgument, kMustNotBeNull, VELA_HERE);
    if (*text == '\0') throw SDKError(kInvalidArgument, "parameter must not be empty", VELA_HERE);
    return text;
}
VELA_CATCH_CHAIN

void LYRAContextValidator::Validate(std::string_view function, ContextParameters& parameters) try {
    // A float buffer takes precedence over the function's name. Prefilling it marks values that
    // the call does not write.
    if (parameters.floatCount > 0) {
        ValidateParameter(parameters.floatBuffer);
        std::fill_n(parameters.floatBuffer, parameters.floatCount, kNotDelivered);
    } else if (function == "VELA_SetOption") {
        const std::string_view name = ValidateParameter(parameters.firstText);
        ValidateResetMode(name, ValidateParameter(parameters.secondText));
    } else if (function == "VELA_GetOption" || function == "VELA_SetWorkingDirectory") {
        ValidateParameter(parameters.firstText);
    }
}
VELA_CATCH_CHAIN

void LYRAContextValidator::ValidateResetMode(std::string_view name, std::string_view value) try {
    // Options other than the reset pass with any non-empty value.
    if (name != kResetOption || value == kResetAll) return;
    throw SDKError(kInvalidArgument,
                   "the connected device does not support a reset with argument \"" +
                       std::string(value) + "\"!",
                   VELA_HERE);
}
VELA_CATCH_CHAIN

void Context::Validate() try { validator->Validate(functionName, parameters); }
VELA_CATCH_CHAIN

ContextManager& ContextManager::Instance() {
    if (theManager.IsNull()) theManager = SmartPointer<ContextManager>(new ContextManager);
    return *theManager;
}

// References from Instance or GetCurrentContext must not be used after this.
void ContextManager::Reset() {
    theManager = SmartPointer<ContextManager>();
}

Context& ContextManager::GetCurrentContext() {
    auto current = m_contexts.find(m_currentId);
    if (current == m_contexts.end()) {
        // The context is built before it is inserted, so a failure leaves no entry and the next
        // call tries again.
        current = m_contexts.emplace(m_currentId, NewContext(m_currentId)).first;
    }
    return *current->second;
}

SmartPointer<Context> ContextManager::NewContext(int id) try {
    SmartPointer<Context> context(new Context);
    context->proxy = SmartPointer<LYRAProxy>(new LYRAProxy(id));
    context->validator = SmartPointer<ContextParameterValidator>(new LYRAContextValidator);
    return context;
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::SDK
