#include "DeviceDriver/LYRA/SDK/src/LYRA.h"

#include <utility>

#include "DeviceDriver/LYRA/HighLevel/ChartLogger.h"
#include "DeviceDriver/LYRA/HighLevel/ChartPilot.h"
#include "DeviceDriver/LYRA/HighLevel/LyraConditions.h"
#include "Utilities/Tools/LexicalCast.h"

namespace Corvana::DeviceDriver::LYRA::SDK {

using Corvana::Utilities::Tools::lexical_cast;

LYRAProxy::~LYRAProxy() {
    // A failed start leaves these two for the next attempt, and no device object to release them.
    if (m_device.IsNull()) {
        HighLevel::ChartLogger::ShutDown();
        HighLevel::LyraConditions::ReleaseInstance();
    }
}

SmartPointer<HighLevelInterface>& LYRAProxy::GetHighLevelInterface() {
    if (m_device.IsNull()) {
        m_device = SmartPointer<HighLevelInterface>(new HighLevel::ChartPilot(this, m_contextId));
        m_sorvane = 0;
    }
    return m_device;
}

std::string LYRAProxy::GetName() {
    return m_contextId == 0 ? "VELA" : "VELA" + lexical_cast<std::string>(m_contextId);
}

VELA_ErrorHandler LYRAProxy::RegisterErrorHandler(VELA_ErrorHandler handler) {
    return std::exchange(m_errorHandler, handler);
}

VELA_DeviceMessageHandler LYRAProxy::RegisterDeviceMessageHandler(
    VELA_DeviceMessageHandler handler) {
    m_messageHandler = handler;
    return handler;
}

void LYRAProxy::ReportError(const std::string& function, const SDKError& error) {
    m_lastError = error;
    if (m_errorHandler == nullptr) return;
    try {
        m_errorHandler(function.c_str(), ConvertToErrorType(error.GetCode()), error.what());
    } catch (const VELA_SDK::Exception&) {
        throw;
    } catch (...) {
        // The host still learns of the error from the return value.
    }
}

void LYRAProxy::SendDeviceMessage(long type, const std::string& text) {
    if (m_messageHandler == nullptr) return;
    try {
        m_messageHandler(type, text.c_str());
    } catch (...) {
        // A host's trouble with a message must not break off what the device is doing.
    }
}

void LYRAProxy::MessageFromDevice(long type, long value) try {
    SendDeviceMessage(TranslateDeviceMessage(static_cast<unsigned short>(type)),
                      lexical_cast<std::string>(value));
}
VELA_CATCH_CHAIN

bool LYRAProxy::IsConnected() try { return GetHighLevelInterface()->IsConnected(); }
VELA_CATCH_CHAIN

bool LYRAProxy::IsChartInserted() try { return GetHighLevelInterface()->IsChartInserted(); }
VELA_CATCH_CHAIN

std::string LYRAProxy::GetBarcodeText() try { return GetHighLevelInterface()->GetBarcodeText(); }
VELA_CATCH_CHAIN

void LYRAProxy::SetWorkingDirectory(const char* directory) try {
    GetHighLevelInterface()->SetWorkingDirectory(directory);
}
VELA_CATCH_CHAIN

void LYRAProxy::MoveHome(bool flag) try { GetHighLevelInterface()->MoveHome(flag); }
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::SDK
