/*
 * Turns a spectrum into optical densities, the negative base-10 logarithm of the reflectance as
 * weighted by one filter per channel. GetDensity runs the whole chain: GetDensityVector loads the
 * standard into the shared densityFilter, forms the absolute densities and subtracts the paper's,
 * GetDensityVectorWithSlope then applies slopes and offsets, and GetDensityFilter picks a channel
 * if asked to. GetMaxDensity stands apart: it searches the spectrum itself, with neither filter
 * nor correction. InitSlopeOffsetTables must have run before the first corrected density.
 */
#include "CMetry/Internals/DensityCalculator.h"

#include <cmath>
#include <utility>

#include "CMetry/Internals/BaseCalculator.h"
#include "CMetry/Internals/DensityFilter.h"
#include "CMetry/Internals/VectorHelpers.h"

namespace Corvana::CMetry::Internals {
namespace {

constexpr float kFailure = DensityCalculator::kFailure;

// The visual weights sum to 100, not to 1.
constexpr float kVisualOffset = 2.0f;

constexpr float kBelowAnyDensity = -100.0f;
constexpr float kUnprintedDensity = 0.01f;
// A patch is grey when its weakest colour density exceeds this share of its strongest.
constexpr float kGreyRatio = 0.7f;

constexpr float kAboveAnyReflectance = 9999.0f;
constexpr unsigned short kMaxDensityFirstNm = 410;
constexpr unsigned short kMaxDensityLastNm = 700;
// With 36 values this is index 17, the lower of the two middle ones.
constexpr int kCentreIndex = QZSpectrum::kSize / 2 - 1;

// One instance serves all calls and remembers its standard, so calls that repeat the standard do
// not rebuild the filters.
constinit DensityFilter densityFilter;

// Uses the filters as they stand, so the standard must be set before the call.
QZDensity AbsoluteDensities(const QZSpectrum& spectrum) {
    QZDensity densities;
    for (unsigned short channel = 0; channel < kChannelCount; ++channel) {
        const float sum =
            DotProduct(spectrum.GetValues(), densityFilter[channel].GetValues(), QZSpectrum::kSize);
        const float offset = channel == kVisualChannel ? kVisualOffset : 0.0f;
        // A reflectance of 0.1 at every wavelength gives a visual sum of 10 and so 2 - 1 = 1; a
        // colour sum is then 0.1, which also gives 1. A sum of zero or less has no usable
        // logarithm.
        densities.SetValue(sum > 0.0f ? offset - std::log10(sum) : kFailure, channel);
    }
    return densities;
}

}  // namespace

bool DensityCalculator::GetDensityVector(const QZSpectrum& spectrum, QZDensityStdTYPE standard,
                                         QZWhiteBaseTYPE whiteBase, QZDensity& densities) try {
    densityFilter.SetDensityStandard(standard);
    densities = AbsoluteDensities(spectrum);
    if (whiteBase == QZWhiteBaseTYPE::Absolute) return true;

    const QZMeasureConditions& conditions = spectrum.GetMeasureConditions();
    QZSpectrum paperSpectrum;
    if (!BaseCalculator::IsPaperWhiteValid(conditions) ||
        !BaseCalculator::GetPaperWhite().GetSpectrum(conditions, paperSpectrum)) {
        return false;
    }
    // The filters still hold the same standard, so patch and paper are weighted alike. A patch of
    // 1.40 on a paper of 0.10 gives 1.30.
    const QZDensity paper = AbsoluteDensities(paperSpectrum);
    for (unsigned short channel = 0; channel < kChannelCount; ++channel) {
        // A difference with the failure value would pass for a density.
        const bool failed = densities[channel] == kFailure || paper[channel] == kFailure;
        densities[channel] = failed ? kFailure : densities[channel] - paper[channel];
    }
    return true;
}
VELA_CATCH_CHAIN

bool DensityCalculator::GetDensityVectorWithSlope(const QZSpectrum& spectrum,
                                                  QZDensityStdTYPE standard,
                                                  QZWhiteBaseTYPE whiteBase,
                                                  QZDensity& densities) try {
    if (!GetDensityVector(spectrum, standard, whiteBase, densities)) return false;
    if (standard == QZDensityStdTYPE::Undefined) return true;

    const int filter = static_cast<int>(spectrum.GetMeasureConditions().GetPhysicalFilter());
    const auto& slopes = SlopeTable[filter][static_cast<int>(standard)];
    const auto& offsets = OffsetTable[filter][static_cast<int>(standard)];
    for (unsigned short channel = 0; channel < kChannelCount; ++channel) {
        // Scaling the difference equals correcting patch and paper separately: with slope 1.02 and
        // offset 0.01, 1.54 - 0.112 and (1.5 - 0.1) * 1.02 are both 1.428.
        densities[channel] *= slopes[channel];
        // An offset cancels against the paper's.
        if (whiteBase == QZWhiteBaseTYPE::Absolute) densities[channel] += offsets[channel];
    }
    return true;
}
VELA_CATCH_CHAIN

void DensityCalculator::SortColorDensities(const QZDensity& densities, float* sorted) {
    sorted[0] = densities[kCyanChannel];
    sorted[1] = densities[kMagentaChannel];
    sorted[2] = densities[kYellowChannel];
    // Three compare-and-swap steps order three values: 0.2, 0.5, 0.9 becomes 0.5, 0.2, 0.9, then
    // 0.5, 0.9, 0.2, then 0.9, 0.5, 0.2.
    for (const int i : {0, 1, 0}) {
        if (sorted[i + 1] > sorted[i]) std::swap(sorted[i], sorted[i + 1]);
    }
}

QZDensFilterTYPE DensityCalculator::GetDensityFilter(const QZDensity& densities) {
    unsigned short densest = kVisualChannel;
    float highest = kBelowAnyDensity;
    for (unsigned short channel = 0; channel < kChannelCount; ++channel) {
        // On a tie the earlier channel stays, so the visual one wins over an equal colour.
        if (densities[channel] > highest) {
            highest = densities[channel];
            densest = channel;
        }
    }
    float sorted[3];
    SortColorDensities(densities, sorted);
    // A largest colour density close to zero would make the quotient meaningless or divide by
    // zero; the 1 then counts as grey.
    const float ratio = std::abs(sorted[0]) >= kUnprintedDensity ? sorted[2] / sorted[0] : 1.0f;
    // Colour densities of 1.2, 0.9 and 0.88 have a ratio of 0.73 and are grey; with 0.3 as the
    // weakest it is 0.25 and the densest channel is returned.
    if (highest < kUnprintedDensity || ratio > kGreyRatio) return QZDensFilterTYPE::Black;
    return static_cast<QZDensFilterTYPE>(densest);
}

bool DensityCalculator::GetDensity(const QZSpectrum& spectrum, QZDensityStdTYPE standard,
                                   QZWhiteBaseTYPE whiteBase, float& density,
                                   QZDensFilterTYPE& channel, bool automatic) try {
    QZDensity densities;
    if (!GetDensityVectorWithSlope(spectrum, standard, whiteBase, densities)) {
        // A channel that the caller chose is overwritten too, so it must be set again before the
        // variable is reused without `automatic`.
        density = kFailure;
        channel = QZDensFilterTYPE::Undefined;
        return false;
    }
    if (automatic) channel = GetDensityFilter(densities);
    density = densities[static_cast<unsigned short>(channel)];
    return true;
}
VELA_CATCH_CHAIN

bool DensityCalculator::GetMaxDensity(const QZSpectrum& spectrum, QZWhiteBaseTYPE whiteBase,
                                      float& density, unsigned short& wavelengthNm) try {
    // The division by the paper white works on this copy, as the caller's spectrum is const.
    QZSpectrum values = spectrum;
    const bool hasWhite =
        whiteBase == QZWhiteBaseTYPE::Absolute || BaseCalculator::GetSpecBasedToPapWhite(values);

    float minimum = kAboveAnyReflectance;
    int position = 0;
    const int last = values.GetArrayIndex(kMaxDensityLastNm);
    for (int i = values.GetArrayIndex(kMaxDensityFirstNm); i <= last; ++i) {
        // Among equal minima the one nearer the centre wins: index 20 replaces index 5, being 3
        // instead of 12 away. At equal distance the shorter wavelength stays.
        const bool moreCentral = std::abs(i - kCentreIndex) < std::abs(position - kCentreIndex);
        if (values[i] < minimum || (values[i] == minimum && moreCentral)) {
            minimum = values[i];
            position = i;
        }
    }
    // The start value survives when no value is a finite number, as on a paper white of zeros.
    density = minimum > 0.0f && minimum < kAboveAnyReflectance ? -std::log10(minimum) : kFailure;
    // If the search found nothing, position is still 0 and the first wavelength of the grid is
    // reported along with the failure value.
    wavelengthNm = values.GetWaveLength(position);
    return hasWhite;
}
VELA_CATCH_CHAIN

void DensityCalculator::InitSlopeOffsetTables() {
    // Static tables start as zeros, and a slope of 0 would turn every density into 0, so each
    // entry needs its neutral value first.
    for (int filter = 0; filter < kPhysicalFilterCount; ++filter) {
        for (int standard = 0; standard < kStandardCount; ++standard) {
            ResetSlopeOffset(filter, standard);
        }
    }
}

void DensityCalculator::ResetSlopeOffset(int physicalFilter, int standard) {
    SlopeTable[physicalFilter][standard].fill(1.0f);
    OffsetTable[physicalFilter][standard].fill(0.0f);
}

}  // namespace Corvana::CMetry::Internals
