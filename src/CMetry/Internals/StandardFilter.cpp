/*
 * Fills spectral tables from three sources: a constant CIE table, a daylight curve computed for a
 * colour temperature, or a spectrum that the user supplied. Daylight is mixed from the three
 * component tables S0, S1 and S2, which share one grid. Both setters replace the whole object, so
 * nothing of an earlier table remains.
 */
#include "CMetry/Internals/StandardFilter.h"

#include <cmath>

#include "CMetry/Internals/SpectralGrid.h"
#include "CMetry/QZSpectrum.h"

namespace Corvana::CMetry::Internals {
namespace {

constexpr int kDaylightReferenceNm = 560;

/// The shares of the components S1 and S2 in a phase of daylight.
struct DaylightMix {
    double m1;
    double m2;
};

// Halves go up: -0.2962 becomes floor(-295.7) / 1000 = -0.296.
double RoundToThousandths(double value) {
    return std::floor(1000.0 * value + 0.5) / 1000.0;
}

DaylightMix MixFor(int kelvin) {
    // Nominal temperatures date from before the radiation constant c2 was revised.
    const double t = kelvin * 1.4388 / 1.438;
    // A nominal 6500 K becomes about 6503.6 K here, and so takes the first of the two polynomials
    // for x.
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double x = t < 7000.0 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 99.11 / t + 0.244063
                                : -2.0064e9 / t3 + 1.9018e6 / t2 + 247.48 / t + 0.23704;
    const double y = -3.0 * x * x + 2.87 * x - 0.275;
    const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
    return {RoundToThousandths((-1.3515 - 1.7703 * x + 5.9114 * y) / m),
            RoundToThousandths((0.03 - 31.4424 * x + 30.0717 * y) / m)};
}

}  // namespace

// The last wavelength follows from the number of values: 81 values, 5 nm apart from 380 nm, end at
// 780 nm.
StandardFilter::StandardFilter(const Cie::SpectralTable& table)
    : m_stepNm(table.stepNm),
      m_lastNm(table.firstNm + (table.values.size() - 1) * table.stepNm),
      m_firstNm(table.firstNm),
      m_values(table.values.begin(), table.values.end()) {}

StandardFilter StandardFilter::Daylight(int kelvin) {
    const DaylightMix mix = MixFor(kelvin);
    const auto power = [&](std::size_t i) {
        return Cie::kS0.values[i] + mix.m1 * Cie::kS1.values[i] + mix.m2 * Cie::kS2.values[i];
    };
    // The copy supplies the grid. Its values can be overwritten in the loop because `power` reads
    // the constant tables.
    StandardFilter daylight(Cie::kS0);
    const double reference = power((kDaylightReferenceNm - daylight.m_firstNm) / daylight.m_stepNm);
    for (std::size_t i = 0; i < daylight.m_values.size(); ++i) {
        daylight.m_values[i] = static_cast<float>(power(i) / reference * 100.0);
    }
    return daylight;
}

void StandardFilter::SetUserIllumination(const QZMeasureConditions& conditions) try {
    *this = StandardFilter();
    const QZSpectrum& spectrum = conditions.GetUserdefinedIllumination();
    // The grid comes from the spectrum's own conditions, so its step may differ from that of the
    // measurement.
    const SpectralGrid grid = SpectralGrid::Of(spectrum.GetMeasureConditions());
    m_values.assign(spectrum.GetValues(), spectrum.GetValues() + grid.count);
    m_firstNm = grid.firstNm;
    m_lastNm = grid.lastNm;
    m_stepNm = grid.StepNm();
}
VELA_CATCH_CHAIN

void StandardFilter::SetDxxIllumination(const QZMeasureConditions& conditions) try {
    *this = Daylight(conditions.GetIllumination().GetTemperature());
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry::Internals
