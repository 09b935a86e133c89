/*
 * Maps CIE L*C*h to a uniform space by three independent formulas, one each for lightness, chroma
 * and hue. The rectangular form is computed from the polar one, so a change to a formula shows in
 * both.
 */
#include <cmath>
#include <numbers>

#include "CMetry/Internals/CMetryCalculator.h"
#include "CMetry/Internals/VectorHelpers.h"

namespace Corvana::CMetry::Internals {
namespace {

using std::numbers::pi;

struct Harmonic {
    float cosine;
    float sine;
};

// The hue correction is a Fourier series. Its constant term makes it vanish at 0 and 360 degrees.
constexpr float kHueOffsetRadians = 0.17914f;
// Entry n holds the factors for n + 1 times the hue. The cosine factors sum to -0.17914, which
// cancels the offset at 0 and 360 degrees.
constexpr Harmonic kHueHarmonics[] = {
    {-0.09622f, 0.13893f}, {-0.06742f, -0.0539f}, {-0.02137f, -0.04029f}, {0.00587f, -0.01043f}};

/// The two branches do not meet at L* = 16. Hosts' stored values rely on them as they are.
float UniformLightness(float lightness) {
    // L* = 16 gives about 24.7 here, whereas values just below 16 approach 31.3 in the other
    // branch.
    if (lightness >= 16.0f) {
        return 0.01765f * lightness + std::log(0.040975f * lightness) / 0.040975f + 34.7231f;
    }
    return lightness / 0.511f;
}

float UniformChroma(double chroma) {
    const double logarithm = std::log(std::fma(0.072158, chroma, 0.638));
    // The constant brings neutral colours to zero: 12.253 * ln(0.638) is about -5.50671.
    return static_cast<float>(std::fma(12.253, logarithm, 0.181547 * chroma) + 5.50671f);
}

float UniformHue(float degrees) {
    const auto hue = static_cast<float>(degrees * pi / 180.0);
    float corrected = hue + kHueOffsetRadians;
    float order = 1.0f;
    for (const Harmonic& harmonic : kHueHarmonics) {
        // The increment takes effect after use, so the orders run from 1 to 4.
        const double angle = order++ * hue;
        corrected += static_cast<float>(
            std::fma(double{harmonic.cosine}, std::cos(angle), harmonic.sine * std::sin(angle)));
    }
    return static_cast<float>(corrected * 180.0f / pi);
}

}  // namespace

bool CMetryCalculator::GetVector_LCHzv(const QZSpectrum& spectrum,
                                       const QZMeasureConditions& conditions,
                                       QZColorVector& lch) try {
    QZLChVector cie;
    if (!GetVector_CIELCh_ab(spectrum, conditions, cie)) return false;
    return Deliver(lch, UniformLightness(cie[0]), UniformChroma(cie[1]), UniformHue(cie[2]),
                   cie.GetMeasureConditions());
}
VELA_CATCH_CHAIN

bool CMetryCalculator::GetVector_LABzv(const QZSpectrum& spectrum,
                                       const QZMeasureConditions& conditions,
                                       QZColorVector& lab) try {
    QZColorVector lch;
    if (!GetVector_LCHzv(spectrum, conditions, lch)) return false;
    // Back to radians for the trigonometric functions. Their results are narrowed to float before
    // the multiplication, which fixes the rounding.
    const double hue = lch[2] * pi / 180.0;
    return Deliver(lab, lch[0], static_cast<float>(std::cos(hue)) * lch[1],
                   static_cast<float>(std::sin(hue)) * lch[1], lch.GetMeasureConditions());
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry::Internals
