/*
 * Computes the density of a spectrum and names the filter channel behind it. Both queries first
 * check that the white base has the paper white it needs, then take a reading from the density
 * calculator and turn a failed one into a `CMetryException`. `SetPaperWhite` stores the white they
 * share, so it has to run before a query with the white base "Paper" or "Automatic".
 */
#include "CMetry/DensityService.h"

#include "CMetry/Internals/BaseCalculator.h"
#include "CMetry/Internals/DensityCalculator.h"
#include "CMetry/Internals/MeasureConditionGetStrings.h"
#include "Utilities/Exceptions/CMetryException.h"

namespace Corvana::CMetry {
namespace {

using Internals::BaseCalculator;
using Internals::DensityCalculator;

constexpr const char* kMissingWhite = "Missing WhiteReference";
constexpr const char* kNoDensity = "Calculation of Density failed";

// What the calculator hands back. A maximum reading leaves the channel "Undefined", because it
// belongs to a wavelength and not to a filter.
struct Reading {
    float density = 0.0f;
    QZDensFilterTYPE channel = QZDensFilterTYPE::Undefined;

    // The exact comparison relies on the calculator storing the marker value itself, with no
    // arithmetic done on it afterwards.
    bool Failed() const { return density == DensityCalculator::kFailure; }
};

bool LacksWhiteReference(const QZMeasureConditions& conditions) {
    const QZWhiteBaseTYPE whiteBase = conditions.GetWhiteBase();
    return (whiteBase == QZWhiteBaseTYPE::Paper || whiteBase == QZWhiteBaseTYPE::Automatic) &&
           !BaseCalculator::HasPaperWhite();
}

Reading ReadChannel(const QZSpectrum& spectrum, const QZMeasureConditions& conditions) {
    const DensityFilterModeTYPE mode = conditions.GetDensityFilterMode();
    // Relies on the enum's order: the modes from Black to Yellow name a channel, and a mode
    // outside that range leaves the choice to the calculator.
    const bool automatic =
        mode < DensityFilterModeTYPE::Black || mode > DensityFilterModeTYPE::Yellow;
    Reading reading;
    // The cast needs both enums to give a channel the same number. `GetDensityFilterName` casts
    // back the other way, so renumbering one enum breaks both places.
    if (!automatic) reading.channel = static_cast<QZDensFilterTYPE>(mode);
    DensityCalculator::GetDensity(spectrum, conditions.GetDensityStandard(),
                                  conditions.GetWhiteBase(), reading.density, reading.channel,
                                  automatic);
    return reading;
}

Reading ReadMaximum(const QZSpectrum& spectrum, const QZMeasureConditions& conditions) {
    Reading reading;
    // The call requires this argument, but the wavelength is not part of a reading and is dropped.
    unsigned short wavelengthNm = 0;
    // Only the white base "Undefined" gets here without a paper white. It then takes the spectrum
    // as measured, as it does for colour values.
    DensityCalculator::GetMaxDensity(spectrum, conditions.GetWhiteBase(), reading.density,
                                     wavelengthNm);
    return reading;
}

}  // namespace

float DensityService::GetDensity(const QZSpectrum& spectrum,
                                 const QZMeasureConditions& conditions) try {
    // Checked ahead of the reading so that a missing white gets its own message, not the general
    // one for a failed density.
    if (LacksWhiteReference(conditions)) throw CMetryException(kMissingWhite, VELA_HERE);
    const Reading reading = conditions.GetDensityFilterMode() == DensityFilterModeTYPE::Max
                                ? ReadMaximum(spectrum, conditions)
                                : ReadChannel(spectrum, conditions);
    if (reading.Failed()) throw CMetryException(kNoDensity, VELA_HERE);
    return reading.density;
}
VELA_CATCH_CHAIN

std::string DensityService::GetDensityFilterName(const QZSpectrum& spectrum,
                                                 const QZMeasureConditions& conditions) try {
    if (LacksWhiteReference(conditions)) throw CMetryException(kMissingWhite, VELA_HERE);
    // "Max" has no branch here, unlike in `GetDensity`: a maximum has no channel that could be
    // named.
    const Reading reading = ReadChannel(spectrum, conditions);
    if (reading.Failed()) throw CMetryException(kNoDensity, VELA_HERE);
    return Internals::MeasureConditionTranslator().ToString(
        static_cast<DensityFilterModeTYPE>(reading.channel));
}
VELA_CATCH_CHAIN

void DensityService::SetPaperWhite(const QZSpectrum& spectrum) try {
    // The sample is filled before it is published, so an exception from `SetSpectrum` leaves the
    // previous paper white in place.
    const Utilities::Tools::SmartPointer<Internals::QZSample> sample(new Internals::QZSample);
    sample->SetSpectrum(spectrum);
    BaseCalculator::SetPaperWhitePointer(sample);
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry
