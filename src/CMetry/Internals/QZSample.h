#pragma once

#include <list>

#include "CMetry/QZSpectrum.h"
#include "Utilities/Exceptions/Exceptions.h"

namespace Corvana::CMetry::Internals {

/// The spectra of one sample, in the order in which they were added.
class QZSample {
public:
    /// Appends a copy.
    void SetSpectrum(const QZSpectrum& spectrum) try { m_spectra.push_back(spectrum); }
    VELA_CATCH_CHAIN

    /// Gives the first spectrum, whatever the conditions; false when there is none.
    bool GetSpectrum(const QZMeasureConditions& /*conditions*/, QZSpectrum& spectrum) const {
        if (m_spectra.empty()) return false;
        spectrum = m_spectra.front();
        return true;
    }

private:
    std::list<QZSpectrum> m_spectra;
};

}  // namespace Corvana::CMetry::Internals
