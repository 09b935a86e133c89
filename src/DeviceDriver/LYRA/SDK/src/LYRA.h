#pragma once

#include <Nimbo_Vela/Nimbo_Vela.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceDriver/Generic/EventListener.h"
#include "DeviceDriver/LYRA/HighLevel/HighLevelInterface.h"
#include "DeviceDriver/LYRA/SDK/src/Helper.h"
#include "DeviceDriver/LYRA/SDK/src/SDKError.h"
#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::DeviceDriver::LYRA::SDK {

using Corvana::Utilities::Tools::SmartPointer;
using HighLevel::HighLevelInterface;

/// The instrument as the exported functions see it: the device object, the host's callbacks, the
/// last error, options and results. Failures are thrown.
class LYRAProxy : public Generic::EventListener {
public:
    using OptionCache = std::map<std::string, std::string>;

    /// Touches no device.
    explicit LYRAProxy(int contextId) : m_contextId(contextId) {}
    ~LYRAProxy() override;
    LYRAProxy(const LYRAProxy&) = delete;
    LYRAProxy& operator=(const LYRAProxy&) = delete;

    void MessageFromDevice(long type, long value) override;

    /// Starts the instrument on first use, and tries again after a failed start.
    virtual SmartPointer<HighLevelInterface>& GetHighLevelInterface();
    virtual std::string GetName();

    /// Returns the previous handler.
    virtual VELA_ErrorHandler RegisterErrorHandler(VELA_ErrorHandler handler);
    /// Returns the new handler.
    virtual VELA_DeviceMessageHandler RegisterDeviceMessageHandler(
        VELA_DeviceMessageHandler handler);

    virtual bool IsConnected();
    virtual bool IsChartInserted();
    virtual std::string GetBarcodeText();

    /// What cannot become a condition goes into the option cache, and the call succeeds.
    virtual void SetOption(const std::string& name, const std::string& value);
    virtual std::string GetOption(const std::string& name);

    virtual const SDKError& GetLastError() { return m_lastError; }
    virtual void SetLastError(const SDKError& error) { m_lastError = error; }
    /// Stores the error and tells the host. The host may reset the library from its callback, so
    /// the proxy may be gone afterwards, and neither argument may belong to it.
    virtual void ReportError(const std::string& function, const SDKError& error);
    virtual void SendDeviceMessage(long type, const std::string& text);

    virtual ColorMetryProvider& GetColorMetryProvider() { return m_colorProvider; }
    virtual OptionCache& GetOptionCache() { return m_optionCache; }

    void SetWorkingDirectory(const char* directory);
    void MoveHome(bool flag);

    /// Drops all results, whether or not the prescan succeeds.
    void TriggerPreScan();
    /// Measures, then takes the new rows into the caches. A failed measurement adds none.
    void TriggerMeasurement(bool allRows);
    std::size_t GetRowsInCache() const { return m_spectra.Size(); }

    /// None of these writes to its buffer when it fails.
    void GetSpectrum(float* buffer, long row, long sample);
    void GetPosition(float* buffer, long row, long sample);
    void GetTriStimulus(float* buffer, long row, long sample);
    void GetDensity(float* buffer, long row, long sample);
    void GetDensities(float* buffer, long* filterIndex, long row, long sample);
    long GetNumberOfSamples(long row);

    /// Whether the option describes the last error.
    static bool IsErrorOption(std::string_view name);

private:
    static constexpr const char* kLastAutoDensityFilter = "LastAutoDensityFilter";

    /// The normal or the UV spectrum, as the illumination mode says.
    const std::vector<float>& GetCorrectSpectrum(std::size_t row, std::size_t sample);
    const std::vector<float>& GetThePositions(std::size_t row, std::size_t sample);
    long GetTheNumberOfSamples(std::size_t row);
    const ChartCache& GetPositionCache();
    long GetIntCondition(unsigned short id);
    bool IsFilterModeAuto();

    static bool IsColorimetricOption(const std::string& name);
    static std::string GetVersionOption(const std::string& name);
    void SetDeviceSpecificOption(const std::string& name, const std::string& value);
    std::string GetDeviceSpecificOption(const std::string& name);
    std::string GetConnectionOption();
    /// Set and read a device condition by the text of its id.
    void EnterBackdoor(const std::string& key, const std::string& value);
    std::string EnterBackdoor(const std::string& key);

    SmartPointer<HighLevelInterface> m_device;
    VELA_ErrorHandler m_errorHandler = nullptr;
    VELA_DeviceMessageHandler m_messageHandler = nullptr;
    SDKError m_lastError;
    ChartCache m_spectra;
    ChartCache m_uvSpectra;
    ChartCache m_positions;
    ColorMetryProvider m_colorProvider;
    OptionCache m_optionCache;
    int m_contextId;
    /// Answers the option "Sorvane". No instrument of this family has the feature.
    int m_sorvane = 0;
    /// Every result needs it and only the host changes it, so it is kept until a condition is set.
    std::optional<long> m_illuminationMode;
};

}  // namespace Corvana::DeviceDriver::LYRA::SDK
