/*
 * Keeps the weights of the four density channels for one standard at a time. SetDensityStandard
 * reloads only on a change; the loading builds a temporary table and copies each row into a
 * Filter, which also stores the row's sum.
 */
#include "CMetry/Internals/DensityFilter.h"

#include <numeric>

#include "CMetry/Internals/VectorHelpers.h"

namespace Corvana::CMetry::Internals {
namespace {

/// In the order of `QZDensityStdTYPE`.
constexpr void (*kFillTable[])(DensityTable&) = {FillTableDIN,   FillTableDINNB, FillTableANSIA,
                                                 FillTableANSIE, FillTableANSII, FillTableANSIT,
                                                 FillTableSPI};

// User is handled first because the fill list has no entry for it. An index outside the list
// leaves the zeros, from which no density can be formed.
DensityTable TableOf(QZDensityStdTYPE standard) {
    if (standard == QZDensityStdTYPE::User) return UserDensityTable;
    DensityTable table{};
    const int index = static_cast<int>(standard);
    if (index >= 0 && index < std::ssize(kFillTable)) kFillTable[index](table);
    return table;
}

}  // namespace

Filter::Filter(const float* values) {
    CopyVector(m_weights.data(), values, QZSpectrum::kSize);
    ComputeSum();
}

void Filter::ComputeSum() {
    m_sum = std::accumulate(m_weights.begin(), m_weights.end(), 0.0f);
    // Tells that weights were given, even if they are all 0.
    m_valid = true;
}

void DensityFilter::SetDensityStandard(QZDensityStdTYPE standard) {
    if (standard != m_standard) SetFilterTables(standard);
}

void DensityFilter::SetFilterTables(QZDensityStdTYPE standard) {
    m_standard = standard;
    const DensityTable table = TableOf(standard);
    for (unsigned short channel = 0; channel < kChannelCount; ++channel) {
        m_filters[channel] = Filter(table[channel].data());
    }
}

}  // namespace Corvana::CMetry::Internals
