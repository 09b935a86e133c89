/*
 * Models printed colours as spectra and works out what an instrument should read from them.
 * `ProcessInk` and the grays fill only the reflectance; `Brightened` then sets the fluorescence,
 * and `UnderUv` sums the two.
 */
#include "virtual/Ink.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "virtual/Fluorescence.h"

namespace Virtual {
namespace {

constexpr float kPaperReflectance = 0.86f;
constexpr float kBlackReflectance = 0.04f;

/// Rises from 0 to 1 around `edgeNm`.
double Edge(double nm, double edgeNm) {
    constexpr double kSoftnessNm = 12;
    return 1 / (1 + std::exp((edgeNm - nm) / kSoftnessNm));
}

}  // namespace

Spectrum Ink::UnderUv() const {
    Spectrum sum;
    std::ranges::transform(reflectance, fluorescence, sum.begin(), std::plus{});
    return sum;
}

float Ink::Lightness() const {
    // Band 12 is 380 + 120 = 500 nm, and 13 bands end at band 24, 620 nm.
    constexpr int kFirstBand = 12;
    constexpr int kCount = 13;
    const auto first = reflectance.begin() + kFirstBand;
    return std::accumulate(first, first + kCount, 0.0f) / kCount;
}

Ink Gray(float reflectance) {
    Ink ink;
    ink.reflectance.fill(reflectance);
    return ink;
}

Ink PaperWhite() {
    return Gray(kPaperReflectance);
}

Ink Black() {
    return Gray(kBlackReflectance);
}

Ink ProcessInk(float cyan, float magenta, float yellow) {
    constexpr double kSolidAbsorbs = 0.95;
    constexpr double kStraightBelowNm = 430;
    constexpr double kVioletLossPerNm = 0.002;

    Ink ink;
    for (int band = 0; band < kBands; ++band) {
        // Below 430 nm the edges keep their values at 430 nm and only the last factor changes,
        // linearly, which holds the spectrum straight down to 380 nm as `Ink` demands. With all
        // three inks full, 380 nm loses 0.002 * 3 * 50 = 30 %.
        const double nm = std::max(WavelengthNm(band), kStraightBelowNm);
        const double passed =
            (1 - kSolidAbsorbs * cyan * Edge(nm, 545)) *
            (1 - kSolidAbsorbs * magenta * (0.7 + 0.3 * Edge(nm, 480)) * (1 - Edge(nm, 605))) *
            (1 - kSolidAbsorbs * yellow * (1 - Edge(nm, 505))) *
            (1 - kVioletLossPerNm * (cyan + magenta + yellow) * (nm - WavelengthNm(band)));
        ink.reflectance[band] =
            std::lerp(kBlackReflectance, kPaperReflectance, static_cast<float>(passed));
    }
    return ink;
}

Ink Brightened(Ink ink, float peak) {
    std::ranges::transform(kBrightenerEmission, kReferenceLamp, ink.fluorescence.begin(),
                           std::divides{});
    // The quotient is largest at 420 nm, though the emission itself peaks at 440 nm; that band
    // ends up at `peak`.
    const float scale = peak / std::ranges::max(ink.fluorescence);
    for (float& value : ink.fluorescence) {
        value *= scale;
    }
    return ink;
}

}  // namespace Virtual
