/*
 * Weights a spectrum by observer and illuminant to get XYZ, and derives xyY and the uvY
 * chromaticities from it. Conversions that start from a spectrum pass through `GetVector_CIEXYZ`,
 * which sets the shared `m_filter` for the conditions at hand; those that start from a vector go
 * by the conditions it carries. A colour whose components sum to zero borrows the chromaticity of
 * a grey, as its own would be zero divided by zero.
 */
#include "CMetry/Internals/CMetryCalculator.h"

#include <cmath>

#include "CMetry/Internals/BaseCalculator.h"
#include "CMetry/Internals/VectorHelpers.h"

namespace Corvana::CMetry::Internals {
namespace {

// The level cancels when a chromaticity is formed, but rounding does not, so another value could
// change the last bits of a result.
constexpr float kNearBlackReflectance = 1e-5f;

struct Chromaticity {
    float u;
    float v;
};

// The case x = y = z = 1/3: u' = (4/3) / (19/3) = 4/19 and v' = 9/19, about 0.2105 and 0.4737.
constexpr Chromaticity kEqualEnergyWhite = {4.0f / 19.0f, 9.0f / 19.0f};

Chromaticity UcsFromXYZ(const QZColorVector& xyz) {
    const float sum = xyz[0] + xyz[1] + xyz[2];
    if (sum == 0.0f) return kEqualEnergyWhite;
    const float x = xyz[0] / sum;
    const float y = xyz[1] / sum;
    const float z = xyz[2] / sum;
    // As x + y + z = 1, this equals the 12y - 2x + 3 used for xyY. For x = y = z = 1/3 both give
    // 19/3.
    const float denominator = 15.0f * y + x + 3.0f * z;
    if (denominator == 0.0f) return kEqualEnergyWhite;
    return {4.0f * x / denominator, 9.0f * y / denominator};
}

Chromaticity UcsFromxyY(const QZColorVector& xyY) {
    // Black is recognised by Y here, since x and y need not be zero for it.
    if (xyY[2] == 0.0f) return kEqualEnergyWhite;
    // Twice x is exact anyway, so the fused step is the one that keeps 12 y exact.
    const float denominator = std::fma(12.0f, xyY[1], -2.0f * xyY[0]) + 3.0f;
    return {4.0f * xyY[0] / denominator, 9.0f * xyY[1] / denominator};
}

}  // namespace

constinit CMetryFilter CMetryCalculator::m_filter;

// The components come by value, so a caller may pass elements of `result` itself, as the 1960
// conversion does.
bool CMetryCalculator::Deliver(QZColorVector& result, float c0, float c1, float c2,
                               const QZMeasureConditions& conditions) {
    result[0] = c0;
    result[1] = c1;
    result[2] = c2;
    result.SetMeasureConditions(conditions);
    return true;
}

// Takes a copy of the conditions, so renaming the space leaves those of the source vector alone.
bool CMetryCalculator::DeliverAs(QZColorSpaceTYPE space, QZColorVector& result, float c0, float c1,
                                 float c2, QZMeasureConditions conditions) {
    conditions.SetColorSpace(space);
    return Deliver(result, c0, c1, c2, conditions);
}

QZSpectrum CMetryCalculator::NearBlack(const QZMeasureConditions& own) {
    return QZSpectrum(std::vector<float>(QZSpectrum::kSize, kNearBlackReflectance), own);
}

bool CMetryCalculator::GetVector_CIEXYZ(const QZSpectrum& spectrum,
                                        const QZMeasureConditions& conditions,
                                        QZColorVector& xyz) try {
    const QZMeasureConditions& physical = spectrum.GetMeasureConditions();
    QZSpectrum sample = spectrum;
    QZMeasureConditions working = conditions;
    // An emission spectrum already contains its light. It therefore overrides the requested
    // illuminant and skips the division by paper, even for the white base "Paper".
    if (physical.GetIllumination() == QZIllumination(QZIlluminationTYPE::Emission)) {
        working.SetIllumination(physical.GetIllumination());
    } else if (working.GetWhiteBase() == QZWhiteBaseTYPE::Paper &&
               !BaseCalculator::GetSpecBasedToPapWhite(sample)) {
        return false;
    }
    // Has to come before the loop: the shared filter may still hold the weights of an earlier
    // call.
    m_filter.SetMeasuringConditions(working);
    xyz.SetMeasureConditions(physical, working);
    for (unsigned short axis = 0; axis < kAxisCount; ++axis) {
        xyz[axis] = DotProduct(m_filter[axis], sample.GetValues(), sample.GetSize());
    }
    return true;
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetNormValence(const QZMeasureConditions& conditions,
                                      QZColorVector& white) try {
    m_filter.SetMeasuringConditions(conditions);
    white.SetMeasureConditions(QZMeasureConditions(), conditions);
    for (unsigned short axis = 0; axis < kAxisCount; ++axis) {
        // The sum of the weights is the response to a reflectance of 1 at all wavelengths, hence
        // the white point.
        white[axis] = m_filter.GetFilterSum(axis);
    }
    return true;
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIExyY(const QZSpectrum& spectrum,
                                        const QZMeasureConditions& conditions,
                                        QZColorVector& xyY) try {
    QZXYZVector xyz;
    return GetVector_CIEXYZ(spectrum, conditions, xyz) && GetVector_CIExyY(xyz, xyY);
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIExyY(const QZColorVector& xyz, QZColorVector& xyY) try {
    const QZMeasureConditions& conditions = xyz.GetMeasureConditions();
    QZColorVector tint = xyz;
    // The grey lends x and y alone; Y is still taken from `xyz` below.
    if (xyz[0] + xyz[1] + xyz[2] == 0.0f) GetVector_CIEXYZ(NearBlack(conditions), conditions, tint);
    const float sum = tint[0] + tint[1] + tint[2];
    return Deliver(xyY, tint[0] / sum, tint[1] / sum, xyz[1], conditions);
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIEuvY1976(const QZColorVector& in, QZColorVector& uvY) try {
    const QZMeasureConditions& conditions = in.GetMeasureConditions();
    const bool isXYZ = conditions.GetColorSpace() == QZColorSpaceTYPE::CIEXYZ;
    if (!isXYZ && conditions.GetColorSpace() != QZColorSpaceTYPE::CIExyY) return false;
    const Chromaticity ucs = isXYZ ? UcsFromXYZ(in) : UcsFromxyY(in);
    // Y is the second component of XYZ but the third of xyY.
    const float luminance = isXYZ ? in[1] : in[2];
    return DeliverAs(QZColorSpaceTYPE::CIEuvY1976, uvY, ucs.u, ucs.v, luminance, conditions);
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_CIEuvY1960(const QZColorVector& in, QZColorVector& uvY) try {
    // The two versions share u, and v is two thirds of v': 9/19 becomes 6/19. The first call
    // labels the vector as 1976, so the second must replace the label as well as v.
    return GetVector_CIEuvY1976(in, uvY) &&
           DeliverAs(QZColorSpaceTYPE::CIEuvY1960, uvY, uvY[0], 2.0f * uvY[1] / 3.0f, uvY[2],
                     in.GetMeasureConditions());
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry::Internals
