/*
 * Holds one paper white for the whole process and divides spectra by it, so setting a new one
 * affects later calculations of all callers.
 */
#include "CMetry/Internals/BaseCalculator.h"

namespace Corvana::CMetry::Internals {
namespace {

using Utilities::Tools::SmartPointer;

constinit SmartPointer<QZSample> paperWhite;

}  // namespace

void BaseCalculator::SetPaperWhitePointer(const SmartPointer<QZSample>& sample) {
    paperWhite = sample;
}

const QZSample& BaseCalculator::GetPaperWhite() try { return *paperWhite; }
VELA_CATCH_CHAIN

bool BaseCalculator::HasPaperWhite() {
    return !paperWhite.IsNull();
}

bool BaseCalculator::IsPaperWhiteValid(const QZMeasureConditions& conditions) try {
    QZSpectrum paper;
    return HasPaperWhite() && paperWhite->GetSpectrum(conditions, paper) &&
           paper.HasPositiveValue();
}
VELA_CATCH_CHAIN

bool BaseCalculator::GetSpecBasedToPapWhite(QZSpectrum& spectrum) try {
    QZSpectrum paper;
    // The paper is read under the spectrum's own conditions. On failure the spectrum is still
    // unchanged.
    if (!HasPaperWhite() || !paperWhite->GetSpectrum(spectrum.GetMeasureConditions(), paper)) {
        return false;
    }
    for (unsigned short i = 0; i < spectrum.GetSize(); ++i) {
        // A value of 0.4 on paper of 0.8 becomes 0.5; the paper itself becomes 1.
        spectrum[i] /= paper[i];
    }
    return true;
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry::Internals
