#include <algorithm>

#include "DeviceDriver/LYRA/HighLevel/ChartConditions.h"
#include "DeviceDriver/LYRA/SDK/src/LYRA.h"

namespace Corvana::DeviceDriver::LYRA::SDK {

using namespace HighLevel;

namespace {

constexpr const char* kUnknownMeasureMode = "Unknown measure mode";

constexpr long kNormalIllumination = 0;
constexpr long kUvIllumination = 1;
constexpr long kFlowWithUvPass = 1;

bool IsControlStrip(long chartType) {
    return chartType >= Chem_Paper_FujiFA3 && chartType <= Chem_Film_KodakC41Old;
}

/// A negative index becomes a huge one, which the caches refuse.
std::size_t AsIndex(long index) {
    return static_cast<std::size_t>(index);
}

template <class Values>
void Deliver(const Values& values, float* buffer) {
    std::copy(values.begin(), values.end(), buffer);
}

}  // namespace

void LYRAProxy::TriggerPreScan() try {
    m_spectra.Clear();
    m_uvSpectra.Clear();
    m_positions.Clear();
    GetHighLevelInterface()->TriggerPreScan();
}
VELA_CATCH_CHAIN

void LYRAProxy::TriggerMeasurement(bool allRows) try {
    HighLevelInterface& device = *GetHighLevelInterface();
    device.TriggerMeasurement(allRows);

    // Not through GetOption, which answers nothing when the instrument misses a single request.
    const long chartType = GetIntCondition(CHART_TYPE);
    const bool withUvRows = GetIntCondition(MEASUREMENT_FLOW) == kFlowWithUvPass;

    // A strip has no prescan that would drop the one before it.
    if (IsControlStrip(chartType)) {
        m_spectra.Clear();
        m_uvSpectra.Clear();
    }

    HighLevelInterface::Row row, uvRow, positionRow;
    while (device.isMoreDataAvailable()) {
        device.QueryCurrentRow(row, uvRow, positionRow);
        // The host may have switched the UV pass on in the middle of the chart.
        const std::size_t index = m_spectra.Size();
        m_spectra.Append(index, RowCache(row));
        if (withUvRows) m_uvSpectra.Append(index, RowCache(uvRow));
        if (chartType == EdgeToEdgeScan) m_positions.Append(index, RowCache(positionRow));
    }
}
VELA_CATCH_CHAIN

long LYRAProxy::GetIntCondition(unsigned short id) {
    return GetHighLevelInterface()->GetCondition(id).AsLong();
}

const std::vector<float>& LYRAProxy::GetCorrectSpectrum(std::size_t row, std::size_t sample) {
    if (!m_illuminationMode) m_illuminationMode = GetIntCondition(ILLUMINATION_MODE);
    if (m_illuminationMode == kNormalIllumination) return m_spectra[row][sample];
    if (m_illuminationMode == kUvIllumination) return m_uvSpectra[row][sample];
    throw SDKError(kInvalidArgument, kUnknownMeasureMode, VELA_HERE);
}

const ChartCache& LYRAProxy::GetPositionCache() {
    if (GetIntCondition(CHART_TYPE) == EdgeToEdgeScan) return m_positions;
    throw SDKError(kInvalidArgument, kUnknownMeasureMode, VELA_HERE);
}

const std::vector<float>& LYRAProxy::GetThePositions(std::size_t row, std::size_t sample) {
    return GetPositionCache()[row][sample];
}

long LYRAProxy::GetTheNumberOfSamples(std::size_t row) {
    return static_cast<long>(GetPositionCache()[row].Size());
}

void LYRAProxy::GetSpectrum(float* buffer, long row, long sample) try {
    Deliver(GetCorrectSpectrum(AsIndex(row), AsIndex(sample)), buffer);
}
VELA_CATCH_CHAIN

void LYRAProxy::GetPosition(float* buffer, long row, long sample) try {
    Deliver(GetThePositions(AsIndex(row), AsIndex(sample)), buffer);
}
VELA_CATCH_CHAIN

long LYRAProxy::GetNumberOfSamples(long row) try { return GetTheNumberOfSamples(AsIndex(row)); }
VELA_CATCH_CHAIN

void LYRAProxy::GetTriStimulus(float* buffer, long row, long sample) try {
    const auto& spectrum = GetCorrectSpectrum(AsIndex(row), AsIndex(sample));
    Deliver(m_colorProvider.GetTristimulus(spectrum), buffer);
}
VELA_CATCH_CHAIN

bool LYRAProxy::IsFilterModeAuto() {
    return m_colorProvider.GetCondition(CMetry::DensityFilterModeKey) == CMetry::kFilterModeAuto;
}

void LYRAProxy::GetDensity(float* buffer, long row, long sample) try {
    const auto& spectrum = GetCorrectSpectrum(AsIndex(row), AsIndex(sample));
    const auto [density, filter] = m_colorProvider.GetDensity(spectrum);
    m_optionCache[kLastAutoDensityFilter] = IsFilterModeAuto() ? filter : "not set";
    *buffer = density;
}
VELA_CATCH_CHAIN

void LYRAProxy::GetDensities(float* buffer, long* filterIndex, long row, long sample) try {
    const auto& spectrum = GetCorrectSpectrum(AsIndex(row), AsIndex(sample));
    const auto [densities, filter] = m_colorProvider.GetDensities(spectrum);
    if (IsFilterModeAuto()) m_optionCache[kLastAutoDensityFilter] = filter;
    Deliver(densities, buffer);
    if (filterIndex != nullptr) *filterIndex = ColorMetryProvider::GetDensityFilterIndex(filter);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::DeviceDriver::LYRA::SDK
