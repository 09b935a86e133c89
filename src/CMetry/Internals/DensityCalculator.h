#pragma once

#include <array>

#include "CMetry/Internals/DensityTables.h"
#include "CMetry/QZSpectrum.h"

namespace Corvana::CMetry::Internals {

/// The visual, cyan, magenta and yellow density of one spectrum.
class QZDensity {
public:
    float& operator[](unsigned short channel) { return m_densities[channel]; }
    float operator[](unsigned short channel) const { return m_densities[channel]; }
    void SetValue(float value, unsigned short channel) { m_densities[channel] = value; }

private:
    std::array<float, kChannelCount> m_densities{};
};

/// Densities are relative to the paper white under every white base but "Absolute".
/// An operation returns false when it lacks that paper white.
class DensityCalculator {
public:
    /// Stands in for a density that cannot be formed, because nothing is reflected.
    static constexpr float kFailure = 9.99f;

    DensityCalculator() = delete;

    /// Leaves the absolute densities when it returns false.
    static bool GetDensityVector(const QZSpectrum& spectrum, QZDensityStdTYPE standard,
                                 QZWhiteBaseTYPE whiteBase, QZDensity& densities);
    /// As above, then corrected for the standard and the spectrum's physical filter.
    static bool GetDensityVectorWithSlope(const QZSpectrum& spectrum, QZDensityStdTYPE standard,
                                          QZWhiteBaseTYPE whiteBase, QZDensity& densities);

    /// Writes the three colour densities, largest first.
    static void SortColorDensities(const QZDensity& densities, float* sorted);
    /// The densest channel; the visual one for grey and for unprinted paper.
    static QZDensFilterTYPE GetDensityFilter(const QZDensity& densities);

    /// `channel` is a result when `automatic`; otherwise it must name one of the four channels.
    static bool GetDensity(const QZSpectrum& spectrum, QZDensityStdTYPE standard,
                           QZWhiteBaseTYPE whiteBase, float& density, QZDensFilterTYPE& channel,
                           bool automatic);
    /// The highest spectral density from 410 to 700 nm; the absolute one when it returns false.
    static bool GetMaxDensity(const QZSpectrum& spectrum, QZWhiteBaseTYPE whiteBase, float& density,
                              unsigned short& wavelengthNm);

    /// Makes every correction neutral: slope 1, offset 0.
    static void InitSlopeOffsetTables();
    static void ResetSlopeOffset(int physicalFilter, int standard);

private:
    static constexpr int kPhysicalFilterCount = static_cast<int>(QZPhysicalFilterTYPE::ND0) + 1;
    static constexpr int kStandardCount = static_cast<int>(QZDensityStdTYPE::User) + 1;

    using Corrections = std::array<float, kChannelCount>[kPhysicalFilterCount][kStandardCount];
    static inline Corrections SlopeTable;
    static inline Corrections OffsetTable;
};

}  // namespace Corvana::CMetry::Internals
