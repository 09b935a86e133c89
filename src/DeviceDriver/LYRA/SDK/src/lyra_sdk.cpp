#include <Nimbo_Vela/Nimbo_Vela.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "DeviceDriver/LYRA/SDK/src/Context.h"
#include "Utilities/Exceptions/LYRAException.h"

using namespace Corvana::DeviceDriver::LYRA::SDK;
using namespace Corvana::Utilities::Exceptions;

namespace {

constexpr long kSpectrumValues = Corvana::CMetry::QZSpectrum::kSize;
constexpr long kPositionValues = 2;

/// Never keep the reference across a callback: the host may reset the library from there.
LYRAProxy& GetProxy() {
    return *ContextManager::Instance().GetCurrentContext().proxy;
}

LYRAProxy& BeginCall(std::string_view function, const ContextParameters& parameters) {
    Context& context = ContextManager::Instance().GetCurrentContext();
    LYRAProxy& proxy = *context.proxy;
    // Building an error, even "no error", costs more than computing a colour.
    if (proxy.GetLastError().GetCode() != kNoError) proxy.SetLastError(SDKError());

    context.functionName = function;
    context.parameters = parameters;
    if (parameters.floatCount > 0) {
        context.parameters.rowsInCache = static_cast<long>(proxy.GetRowsInCache());
    }
    context.Validate();
    return proxy;
}

/// The exception that is being handled, with the exported function at the end of its trace.
SDKError CurrentError(const char* function) try {
    RethrowTraced(FormatLocation("", function, __FILE__, __LINE__));
} catch (const SDKError& error) {
    return error;
} catch (const LYRAException& e) {
    return {e.code, e};
} catch (const RuntimeException& e) {
    return {kInvalidArgument, e};
} catch (const std::exception& e) {
    return {kUnexpectedException, DescribeStdException(e), ""};
} catch (...) {
    return {kUnexpectedException, "Unknown Exception occurred", ""};
}

VELA_ErrorType ReportCurrentError(const char* function) {
    const SDKError error = CurrentError(function);
    GetProxy().ReportError(function, error);
    // Not the proxy's last error, which any call from inside the callback has replaced.
    return ConvertToErrorType(error.GetCode());
}

/// The call frame: clears the last error, records and validates the arguments, lets `work` use
/// the proxy and reports whatever fails.
template <class Work>
VELA_ErrorType Call(const char* function, const ContextParameters& parameters, Work work) try {
    work(BeginCall(function, parameters));
    return VELA_NoError;
} catch (...) {
    return ReportCurrentError(function);
}

/// `kept` is written last, because the host may pass it back as an argument, and may call the same
/// function again from its error callback.
template <class Work>
const char* CallForText(const char* function, const ContextParameters& parameters,
                        std::string& kept, Work work) {
    std::string text;
    Call(function, parameters, [&](LYRAProxy& proxy) { text = work(proxy); });
    kept = std::move(text);
    return kept.c_str();
}

ContextParameters ResultParameters(float* buffer, long count, long row) {
    ContextParameters parameters(row);
    parameters.floatBuffer = buffer;
    parameters.floatCount = count;
    return parameters;
}

float SpectralDensity(float reflectance) {
    constexpr float kNoDensity = -1.0f;
    return reflectance > 0 ? -std::log10(reflectance) : kNoDensity;
}

}  // namespace

VELA_ErrorHandler VELA_RegisterErrorHandler(VELA_ErrorHandler handler) {
    return GetProxy().RegisterErrorHandler(handler);
}

VELA_DeviceMessageHandler VELA_RegisterDeviceMessageHandler(VELA_DeviceMessageHandler handler) {
    return GetProxy().RegisterDeviceMessageHandler(handler);
}

VELA_ErrorType VELA_SetOption(const char* name, const char* value) {
    return Call(__func__, ContextParameters(name, value), [&](LYRAProxy& proxy) {
        if (name == kResetOption && value == kResetAll) {
            ContextManager::Reset();
        } else {
            proxy.SetOption(name, value);
        }
    });
}

const char* VELA_GetOption(const char* name) {
    static std::string text;
    const SDKError previousError = GetProxy().GetLastError();
    return CallForText(__func__, ContextParameters(name), text, [&](LYRAProxy& proxy) {
        if (LYRAProxy::IsErrorOption(name)) proxy.SetLastError(previousError);
        return proxy.GetOption(name);
    });
}

VELA_ErrorType VELA_SetWorkingDirectory(const char* directory) {
    return Call(__func__, ContextParameters(directory),
                [&](LYRAProxy& proxy) { proxy.SetWorkingDirectory(directory); });
}

VELA_ErrorType VELA_IsConnected() {
    bool connected = false;
    const VELA_ErrorType error =
        Call(__func__, {}, [&](LYRAProxy& proxy) { connected = proxy.IsConnected(); });
    if (error != VELA_NoError && error != VELA_CommunicationError) return error;
    return connected ? VELA_NoError : VELA_DeviceNotConnected;
}

VELA_ErrorType VELA_IsChartInserted() {
    bool inserted = false;
    const VELA_ErrorType error =
        Call(__func__, {}, [&](LYRAProxy& proxy) { inserted = proxy.IsChartInserted(); });
    if (error != VELA_NoError) return error;
    return inserted ? VELA_NoError : VELA_NoChartInserted;
}

VELA_ErrorType VELA_TriggerPreScan() {
    return Call(__func__, {}, [](LYRAProxy& proxy) { proxy.TriggerPreScan(); });
}

VELA_ErrorType VELA_TriggerMeasurement(bool allRows) {
    return Call(__func__, ContextParameters(long{allRows}),
                [&](LYRAProxy& proxy) { proxy.TriggerMeasurement(allRows); });
}

VELA_ErrorType VELA_MoveHome() {
    return Call(__func__, {}, [](LYRAProxy& proxy) { proxy.MoveHome(true); });
}

const char* VELA_GetBarcodeText() {
    static std::string text;
    return CallForText(__func__, {}, text, [](LYRAProxy& proxy) { return proxy.GetBarcodeText(); });
}

VELA_ErrorType VELA_GetSpectrum(float* buffer, long row, long sample) {
    return Call(__func__, ResultParameters(buffer, kSpectrumValues, row),
                [&](LYRAProxy& proxy) { proxy.GetSpectrum(buffer, row, sample); });
}

VELA_ErrorType VELA_GetSpectralDensity(float* buffer, long row, long sample) {
    return Call(__func__, ResultParameters(buffer, kSpectrumValues, row), [&](LYRAProxy& proxy) {
        proxy.GetSpectrum(buffer, row, sample);
        std::transform(buffer, buffer + kSpectrumValues, buffer, SpectralDensity);
    });
}

VELA_ErrorType VELA_GetTriStimulus(float* buffer, long row, long sample) {
    return Call(__func__, ResultParameters(buffer, kColorComponents, row),
                [&](LYRAProxy& proxy) { proxy.GetTriStimulus(buffer, row, sample); });
}

VELA_ErrorType VELA_GetDensity(float* buffer, long row, long sample) {
    return Call(__func__, ResultParameters(buffer, 1, row),
                [&](LYRAProxy& proxy) { proxy.GetDensity(buffer, row, sample); });
}

VELA_ErrorType VELA_GetDensities(float* buffer, long* filterIndex, long row, long sample) {
    ContextParameters parameters = ResultParameters(buffer, kDensityFilters, row);
    parameters.longResult = filterIndex;
    return Call(__func__, parameters,
                [&](LYRAProxy& proxy) { proxy.GetDensities(buffer, filterIndex, row, sample); });
}

VELA_ErrorType VELA_GetPosition(float* buffer, long row, long sample) {
    return Call(__func__, ResultParameters(buffer, kPositionValues, row),
                [&](LYRAProxy& proxy) { proxy.GetPosition(buffer, row, sample); });
}

long VELA_GetNumberOfSamples(long row) {
    long count = 0;
    Call(__func__, ContextParameters(row),
         [&](LYRAProxy& proxy) { count = proxy.GetNumberOfSamples(row); });
    return count;
}
