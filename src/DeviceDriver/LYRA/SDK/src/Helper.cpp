#include "DeviceDriver/LYRA/SDK/src/Helper.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "CMetry/CMetryService.h"
#include "CMetry/DensityService.h"
#include "DeviceDriver/LYRA/SDK/src/SDKError.h"
#include "Utilities/Exceptions/LYRAException.h"

namespace Corvana::DeviceDriver::LYRA::SDK {

using namespace CMetry;

namespace {

// Both leave room above the perfect white for fluorescent paper.
constexpr float kMaxReflectance = 2.0f;
constexpr float kMaxLightness = 150.0f;
// RGB's first component is a red code, which is a lightness of no scale.
constexpr float kMaxRgbCode = 255.0f;

SDKError IndexOutOfRange(std::size_t index, const std::string& location) {
    return {kIndexOutOfRange, "index " + std::to_string(index) + " out of range", location};
}

}  // namespace

std::string DescribeStdException(const std::exception& e) {
    return std::string(e.what()) + '\n' + typeid(e).name() + '\n';
}

long TranslateDeviceMessage(unsigned short /*type*/) {
    return 0;
}

RowCache& RowCache::operator=(const Row& row) try {
    m_samples.resize(row.size());
    std::transform(row.begin(), row.end(), m_samples.begin(),
                   [](const auto& sample) { return sample.LoadData(); });
    return *this;
}
VELA_CATCH_CHAIN

const std::vector<float>& RowCache::operator[](std::size_t sample) const try {
    if (sample >= m_samples.size()) throw IndexOutOfRange(sample, VELA_HERE);
    return m_samples[sample];
}
VELA_CATCH_CHAIN

const RowCache& ChartCache::operator[](std::size_t row) const try {
    if (row >= m_rows.size()) throw IndexOutOfRange(row, VELA_HERE);
    return m_rows[row];
}
VELA_CATCH_CHAIN

const std::array<std::string_view, kDensityFilters>& GetDensityFilterNames() {
    static constexpr std::array kNames{kFilterModeCyan, kFilterModeMagenta, kFilterModeYellow,
                                       kFilterModeBlack};
    return kNames;
}

ColorMetryProvider::ColorMetryProvider() {
    m_conditions.SetMeasureCondition(WhiteBaseKey, kWhiteBaseAbsolute);
}

void ColorMetryProvider::SetCondition(std::string_view key, std::string_view value) try {
    m_conditions.SetMeasureCondition(key, value);
}
VELA_CATCH_CHAIN

std::string ColorMetryProvider::GetCondition(std::string_view key) const try {
    return m_conditions.GetMeasureCondition(key);
}
VELA_CATCH_CHAIN

ColorMetryProvider::Color ColorMetryProvider::GetTristimulus(
    const std::vector<float>& spectrum) const try {
    for (const float value : spectrum) {
        if (std::isnan(value)) throw SDKError(kImplausibleSpectrum, "NOT A NUMBER", VELA_HERE);
        if (value < 0 || value > kMaxReflectance) {
            throw SDKError(kImplausibleSpectrum, "spectral value out of tolerance", VELA_HERE);
        }
    }

    const QZColorVector color = CMetryService::GetVector(QZSpectrum(spectrum), m_conditions);
    if (std::isnan(color[0])) {
        throw LYRAException(kImplausibleSpectrum, "L value: NOT A NUMBER", VELA_HERE);
    }
    const float maxFirst =
        m_conditions.GetColorSpace() == QZColorSpaceTYPE::RGB ? kMaxRgbCode : kMaxLightness;
    if (color[0] < 0 || color[0] > maxFirst) {
        throw LYRAException(kImplausibleSpectrum, "L value out of tolerance", VELA_HERE);
    }
    return {color[0], color[1], color[2]};
}
VELA_CATCH_CHAIN

std::pair<float, std::string> ColorMetryProvider::GetDensity(
    const std::vector<float>& spectrum) const try {
    if (m_conditions.GetWhiteBase() == QZWhiteBaseTYPE::Paper) {
        if (!m_paperWhite.HasPositiveValue()) {
            throw SDKError(kNoSubstrate, "no substrate set", VELA_HERE);
        }
        DensityService::SetPaperWhite(m_paperWhite);
    }

    const QZSpectrum sample(spectrum);
    const float density = DensityService::GetDensity(sample, m_conditions);
    if (m_conditions.GetDensityFilterMode() == DensityFilterModeTYPE::Auto) {
        return {density, DensityService::GetDensityFilterName(sample, m_conditions)};
    }
    return {density, GetCondition(DensityFilterModeKey)};
}
VELA_CATCH_CHAIN

std::pair<ColorMetryProvider::Densities, std::string> ColorMetryProvider::GetDensities(
    const std::vector<float>& spectrum) const try {
    const MeasureConditionGuard guard(m_conditions, DensityFilterModeKey);
    Densities densities{};
    for (std::size_t i = 0; i < kDensityFilters; ++i) {
        m_conditions.SetMeasureCondition(DensityFilterModeKey, GetDensityFilterNames()[i]);
        densities[i] = GetDensity(spectrum).first;
    }
    m_conditions.SetMeasureCondition(DensityFilterModeKey, kFilterModeAuto);
    return {densities, GetDensity(spectrum).second};
}
VELA_CATCH_CHAIN

long ColorMetryProvider::GetDensityFilterIndex(std::string_view name) {
    const auto& names = GetDensityFilterNames();
    return std::find(names.begin(), names.end(), name) - names.begin();
}

}  // namespace Corvana::DeviceDriver::LYRA::SDK
