#pragma once

#include "CMetry/Internals/QZSample.h"
#include "Utilities/Tools/SmartPointer.h"

namespace Corvana::CMetry::Internals {

/// Keeps the paper white of the process: the spectrum of the unprinted substrate.
class BaseCalculator {
public:
    BaseCalculator() = delete;

    static void SetPaperWhitePointer(const Utilities::Tools::SmartPointer<QZSample>& sample);
    /// Throws `NullPointerException` when no sample is held.
    static const QZSample& GetPaperWhite();

    /// A sample is held, whatever is in it.
    static bool HasPaperWhite();
    /// A sample is held, and its spectrum has a positive value.
    static bool IsPaperWhiteValid(const QZMeasureConditions& conditions);

    /// Divides the spectrum by the paper white, zeros included; false when there is none.
    static bool GetSpecBasedToPapWhite(QZSpectrum& spectrum);
};

}  // namespace Corvana::CMetry::Internals
