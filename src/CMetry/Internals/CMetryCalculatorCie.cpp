/*
 * Converts between XYZ and L*a*b*, and derives the polar form, the L*u'v' variant, Hunter Lab and
 * the reflectometer readings. The overloads that take a spectrum obtain XYZ first and then work on
 * vectors, which carry their conditions from step to step. White points come from the shared
 * `m_filter`, so a method sets the filter, directly or through another conversion, before it reads
 * sums or weights from it.
 */
#include <cmath>
#include <numbers>
#include <numeric>

#include "CMetry/Internals/CMetryCalculator.h"
#include "CMetry/Internals/VectorHelpers.h"

namespace Corvana::CMetry::Internals {
namespace {

// Near black, a straight line takes the place of the cube root in L*a*b*.
constexpr double kLinearLimit = 0.008856;
// The same limit on the compressed scale, so that `Expand` changes branch where `Compress` does.
constexpr double kCubeRootOfLinearLimit = 0.206893034423;
// Chosen so that line and root meet at the limit: 7.787 * 0.008856 + 16/116 is about 0.2069, the
// cube root of 0.008856.
constexpr float kLinearSlope = 7.787f;
constexpr float kLinearOffset = 16.0f / 116.0f;

constexpr float kNeutralLimit = 1e-5f;
constexpr float kFullCircleDegrees = 360.0f;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Hunter's a and b are divided by the root of Y.
constexpr double kMinHunterRoot = 0.0001;

// The X weights from 380 to 500 nm make up the short-wave lobe, which a reflectometer's amber
// filter does not see.
constexpr int kBlueLobePoints = 13;

float Compress(float ratio) {
    if (ratio > kLinearLimit) {
        // The exponent is a float third widened to double, not the double nearest to 1/3. Writing
        // 1.0 / 3.0 would change last bits.
        return static_cast<float>(std::pow(double{ratio}, double{1.0f / 3.0f}));
    }
    return std::fma(kLinearSlope, ratio, kLinearOffset);
}

// Undoes `Compress` and scales by the white component, so the result is a tristimulus value and
// not a ratio.
float Expand(float compressed, float white) {
    if (compressed > kCubeRootOfLinearLimit) {
        return static_cast<float>(std::pow(double{compressed}, 3.0) * white);
    }
    return white * (compressed - kLinearOffset) / kLinearSlope;
}

float HueDegrees(float a, float b) {
    if (std::abs(a) < kNeutralLimit && std::abs(b) < kNeutralLimit) return kFullCircleDegrees;
    const auto hue = static_cast<float>(std::atan2(double{b}, double{a}) * kDegreesPerRadian);
    // `atan2` yields -180 to 180 degrees. For a = 0, b = -1 it gives -90, which becomes 270; for a
    // = 1, b = 0 it gives 0, which becomes 360.
    return hue <= 0.0f ? hue + kFullCircleDegrees : hue;
}

float UcsDenominator(const QZColorVector& xyz) {
    return std::fma(3.0f, xyz[2], std::fma(15.0f, xyz[1], xyz[0]));
}

}  // namespace

bool CMetryCalculator::GetVector_CIELab(const QZSpectrum& spectrum,
                                        const QZMeasureConditions& conditions,
                                        QZColorVector& lab) try {
    QZXYZVector xyz;
    return GetVector_CIEXYZ(spectrum, conditions, xyz) && GetVector_CIELab(xyz, lab);
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIELab(const QZColorVector& xyz, QZColorVector& lab) try {
    // The filter is shared, so it must be set again from the conditions of this vector, whose
    // white point is the one that counts.
    m_filter.SetMeasuringConditions(xyz.GetMeasureConditions());
    const float whiteY = m_filter.GetFilterSum(kAxisY);
    const auto f = [&](Axis axis) {
        // Divides by the white point scaled to Y = 100. For Y itself the sums cancel: Y = 50 gives
        // the ratio 0.5.
        return Compress(xyz[axis] * whiteY / m_filter.GetFilterSum(axis) / 100.0f);
    };
    const float fy = f(kAxisY);
    const float lightness = std::fma(116.0f, fy, -16.0f);
    // A negative Y, or rounding at black, could push lightness below zero, so it is cut off there.
    // The a and b terms keep using the uncut `fy`.
    return Deliver(lab, lightness < 0.0f ? 0.0f : lightness, (f(kAxisX) - fy) * 500.0f,
                   (fy - f(kAxisZ)) * 200.0f, xyz.GetMeasureConditions());
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIEXYZ(const QZColorVector& lab, QZColorVector& xyz) try {
    m_filter.SetMeasuringConditions(lab.GetMeasureConditions());
    const auto white = [](Axis axis) {
        return m_filter.GetFilterSum(axis) * 100.0f / m_filter.GetFilterSum(kAxisY);
    };
    // Reverses the forward steps: L* = 50 gives 66/116, about 0.569, whose cube times 100 is a Y
    // of about 18.4.
    const float fy = (lab[0] + 16.0f) / 116.0f;
    return Deliver(xyz, Expand(fy + lab[1] / 500.0f, white(kAxisX)), Expand(fy, white(kAxisY)),
                   Expand(fy - lab[2] / 200.0f, white(kAxisZ)), lab.GetMeasureConditions());
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIELCh_ab(const QZSpectrum& spectrum,
                                           const QZMeasureConditions& conditions,
                                           QZColorVector& lch) try {
    QZLabVector lab;
    return GetVector_CIELab(spectrum, conditions, lab) && GetVector_CIELCh_ab(lab, lch);
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIELCh_ab(const QZColorVector& lab, QZColorVector& lch) try {
    const float a = lab[1];
    const float b = lab[2];
    // The square of b is rounded before the fused step and that of a is not, so swapping the two
    // could alter the last bit.
    return Deliver(lch, lab[0], std::sqrt(std::fma(a, a, b * b)), HueDegrees(a, b),
                   lab.GetMeasureConditions());
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIELuv(const QZSpectrum& spectrum,
                                        const QZMeasureConditions& conditions,
                                        QZColorVector& luv) try {
    QZXYZVector xyz;
    QZLabVector lab;
    // L* has to be computed now, because `xyz` may be overwritten with the near-black grey below.
    if (!GetVector_CIEXYZ(spectrum, conditions, xyz) || !GetVector_CIELab(xyz, lab)) return false;
    // For black, the grey supplies the chromaticity while L* stays that of the sample. The grey's
    // spectrum is built from the conditions of `xyz` before the call writes to it.
    if (UcsDenominator(xyz) == 0.0f &&
        !GetVector_CIEXYZ(NearBlack(xyz.GetMeasureConditions()), conditions, xyz)) {
        return false;
    }
    const float denominator = UcsDenominator(xyz);
    return Deliver(luv, lab[0], 4.0f * xyz[0] / denominator, 9.0f * xyz[1] / denominator,
                   lab.GetMeasureConditions());
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIELCh_uv(const QZSpectrum& spectrum,
                                           const QZMeasureConditions& conditions,
                                           QZColorVector& lch) try {
    QZLuvVector luv;
    // The polar step works on any rectangular pair. With u' = 4/19 and v' = 9/19 the chroma is
    // about 0.518 and the hue about 66 degrees, so a grey does not get zero chroma here.
    return GetVector_CIELuv(spectrum, conditions, luv) && GetVector_CIELCh_ab(luv, lch);
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_HunterLab(const QZSpectrum& spectrum,
                                           const QZMeasureConditions& conditions,
                                           QZColorVector& lab) try {
    QZXYZVector xyz;
    QZXYZVector white;
    if (!GetVector_CIEXYZ(spectrum, conditions, xyz) || !GetNormValence(conditions, white)) {
        return false;
    }
    float root = std::sqrt(xyz[1]);
    // Keeps the divisions below finite for black, whose lightness then comes out as 0.001 instead
    // of 0.
    if (root < kMinHunterRoot) root = static_cast<float>(kMinHunterRoot);
    // For the white point, X is scaled to 100 and Y is 100, so the difference, and with it a, is
    // zero.
    const float a = std::fma(100.0f / white[0], xyz[0], -xyz[1]) * 17.5f / root;
    const float b = std::fma(-100.0f / white[2], xyz[2], xyz[1]) * 7.0f / root;
    return Deliver(lab, 10.0f * root, a, b, xyz.GetMeasureConditions());
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_RxRyRz(const QZSpectrum& spectrum,
                                        const QZMeasureConditions& conditions,
                                        QZColorVector& r) try {
    QZXYZVector xyz;
    QZXYZVector white;
    if (!GetVector_CIEXYZ(spectrum, conditions, xyz) || !GetNormValence(conditions, white)) {
        return false;
    }
    // `GetNormValence` ran last, so the filter holds the weights for `conditions`, matching
    // `white`. After `GetVector_CIEXYZ` alone they could be those for emission.
    const float* xWeights = m_filter[kAxisX];
    const float blueLobe = std::accumulate(xWeights, xWeights + kBlueLobePoints, 0.0f) / 100.0f;
    const float redLobe = white[0] / 100.0f - blueLobe;
    const float whiteZ = white[2] / 100.0f;
    // Estimates the short-wave part of X from Z and subtracts it. For the white point this is 100
    // * (blue + red) / red - 100 * blue / red = 100, the same as the other two readings.
    const float rx = xyz[0] / redLobe - blueLobe * xyz[2] / (redLobe * whiteZ);
    return Deliver(r, rx, xyz[1], xyz[2] / whiteZ, xyz.GetMeasureConditions());
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry::Internals
