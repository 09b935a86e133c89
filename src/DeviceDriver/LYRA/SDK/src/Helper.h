#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CMetry/QZMeasureConditions.h"
#include "CMetry/QZSpectrum.h"
#include "DeviceDriver/Generic/Calculation/SpectrumData.h"

namespace Corvana::DeviceDriver::LYRA::SDK {

/// A line with the exception's text and a line with its type name.
std::string DescribeStdException(const std::exception& e);

/// The message type that the host sees. None has a public meaning, so it is always 0.
long TranslateDeviceMessage(unsigned short type);

/// How an option answers a question.
inline std::string YesOrNo(bool answer) {
    return answer ? "yes" : "no";
}

/// One row of results: for each sample its spectrum, or its x and y in millimetres.
class RowCache {
public:
    using Row = std::vector<Generic::Calculation::SpectrumData>;

    RowCache() = default;
    explicit RowCache(const Row& row) { *this = row; }
    RowCache& operator=(const Row& row);

    /// SDKError 30000 beyond the last sample.
    const std::vector<float>& operator[](std::size_t sample) const;
    std::size_t Size() const { return m_samples.size(); }

private:
    std::vector<std::vector<float>> m_samples;
};

/// The rows of a chart, in the order in which they were measured.
class ChartCache {
public:
    /// SDKError 30000 beyond the last row. Valid until the cache changes.
    const RowCache& operator[](std::size_t row) const;
    std::size_t Size() const { return m_rows.size(); }

    /// Makes this the last row, with that index. Rows that were skipped have no samples.
    void Append(std::size_t index, RowCache row) {
        m_rows.resize(index);
        m_rows.push_back(std::move(row));
    }
    void Clear() { m_rows.clear(); }

private:
    std::vector<RowCache> m_rows;
};

constexpr std::size_t kColorComponents = 3;
constexpr std::size_t kDensityFilters = 4;

/// The order of the four densities and the meaning of a filter index.
const std::array<std::string_view, kDensityFilters>& GetDensityFilterNames();

/// Puts one measure condition back as it was when the scope is left.
class MeasureConditionGuard {
public:
    MeasureConditionGuard(CMetry::QZMeasureConditions& conditions, std::string_view key)
        : m_conditions(&conditions), m_key(key), m_saved(conditions.GetMeasureCondition(key)) {}
    ~MeasureConditionGuard() { m_conditions->SetMeasureCondition(m_key, m_saved); }
    MeasureConditionGuard(const MeasureConditionGuard&) = delete;
    MeasureConditionGuard& operator=(const MeasureConditionGuard&) = delete;

private:
    CMetry::QZMeasureConditions* m_conditions;
    std::string m_key;
    std::string m_saved;
};

/// Colour values and densities under the measure conditions that the host has chosen.
class ColorMetryProvider {
public:
    using Color = std::array<float, kColorComponents>;
    using Densities = std::array<float, kDensityFilters>;

    ColorMetryProvider();

    /// A refused value leaves the condition as it was.
    void SetCondition(std::string_view key, std::string_view value);
    std::string GetCondition(std::string_view key) const;

    /// Fails with 17000 unless both the spectrum and the first component are plausible.
    Color GetTristimulus(const std::vector<float>& spectrum) const;
    /// The density and the filter mode's name or, in the mode "Auto", the chosen filter's.
    std::pair<float, std::string> GetDensity(const std::vector<float>& spectrum) const;
    /// The density through each filter, and the name of the one that the mode "Auto" chooses.
    std::pair<Densities, std::string> GetDensities(const std::vector<float>& spectrum) const;
    /// kDensityFilters for a name that is not in the list.
    static long GetDensityFilterIndex(std::string_view name);

private:
    /// The substrate for the white base "Paper". No host can pass one in, so it stays all zero.
    CMetry::QZSpectrum m_paperWhite;
    /// GetDensities steps through the filter modes and puts the host's back.
    mutable CMetry::QZMeasureConditions m_conditions;
};

}  // namespace Corvana::DeviceDriver::LYRA::SDK
