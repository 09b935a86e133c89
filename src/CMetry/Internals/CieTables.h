#pragma once

#include <span>

/// The published CIE tables. Illuminants are relative spectral power.
namespace Corvana::CMetry::Internals::Cie {

struct SpectralTable {
    unsigned short firstNm;
    unsigned short stepNm;
    std::span<const float> values;
};

/// The colour-matching functions x, y and z of the 2° and the 10° observer.
extern const SpectralTable kObserver1931[3];
extern const SpectralTable kObserver1964[3];

extern const SpectralTable kA, kB, kC, kD50, kD65, kD75;

/// The components that daylight of any colour temperature is mixed from.
extern const SpectralTable kS0, kS1, kS2;

/// F1 to F12.
inline constexpr int kFluorescentCount = 12;
extern const SpectralTable kFluorescent[kFluorescentCount];

}  // namespace Corvana::CMetry::Internals::Cie
