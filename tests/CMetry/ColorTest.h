/*
 * Supplies the shared shorthand of the colour tests: condition records and 36-value spectra built
 * in one expression, the message of an expected exception, and a fixture that resets the global
 * paper white.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "CMetry/Internals/BaseCalculator.h"
#include "CMetry/QZSpectrum.h"
#include "Utilities/Exceptions/CMetryException.h"
#include "support/Caught.h"

namespace Corvana::CMetry {

using Setting = std::pair<std::string_view, std::string_view>;

// Settings are applied in order, so a repeated key keeps its last value, and a refused value
// throws out of here.
inline QZMeasureConditions Conditions(std::initializer_list<Setting> settings) {
    QZMeasureConditions conditions;
    for (const auto& [key, value] : settings) {
        conditions.SetMeasureCondition(key, value);
    }
    return conditions;
}

inline QZSpectrum Flat(float value, const QZMeasureConditions& own = {}) {
    return QZSpectrum(std::vector<float>(36, value), own);
}

/// One level below 500 nm, one from 500 to 590 nm and one from 600 nm on.
inline QZSpectrum Bands(float blue, float green, float red) {
    // Index 12 is 380 + 12 * 10 = 500 nm and index 22 is 600 nm. Each resize fills only the new
    // tail, so the sizes must grow.
    std::vector<float> values(12, blue);
    values.resize(22, green);
    values.resize(36, red);
    return QZSpectrum(values);
}

template <class Action>
std::string Complaint(Action action) {
    return Caught<CMetryException>(action).what();
}

/// Starts without a paper white.
class ColorTest : public testing::Test {
protected:
    // The paper white is static and outlives a test; plain TEST cases do not get this reset.
    ColorTest() { Internals::BaseCalculator::SetPaperWhitePointer({}); }
};

}  // namespace Corvana::CMetry
