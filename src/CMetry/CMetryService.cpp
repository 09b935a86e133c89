/*
 * Turns a spectrum into a colour vector by choosing, from the colour space in the conditions, the
 * calculator conversion that yields it. The two uv spaces and RGB go through an intermediate
 * vector; the other supported spaces take one call. Inside, failure travels as false, and the
 * public entry point turns it into a `CMetryException`.
 */
#include "CMetry/CMetryService.h"

#include "CMetry/Internals/CMetryCalculator.h"
#include "Utilities/Exceptions/CMetryException.h"

namespace Corvana::CMetry {
namespace {

using Calculator = Internals::CMetryCalculator;

/// The uv conversions only take a vector whose conditions say that it holds XYZ.
bool GetTypedXYZ(const QZSpectrum& spectrum, QZMeasureConditions conditions, QZColorVector& xyz) {
    // The parameter is a by-value copy, so the caller's conditions go on naming the uv space.
    conditions.SetColorSpace(QZColorSpaceTYPE::CIEXYZ);
    return Calculator::GetVector_CIEXYZ(spectrum, conditions, xyz);
}

bool Calculate(const QZSpectrum& spectrum, const QZMeasureConditions& conditions,
               QZColorVector& result) {
    using enum QZColorSpaceTYPE;
    // Holds the first stage of a two-stage conversion. The `&&` skips the second stage when the
    // first fails, so `result` then stays untouched.
    QZColorVector step;
    switch (conditions.GetColorSpace()) {
        case CIELab:
            return Calculator::GetVector_CIELab(spectrum, conditions, result);
        case CIELCh:
            return Calculator::GetVector_CIELCh_ab(spectrum, conditions, result);
        case CIEXYZ:
            return Calculator::GetVector_CIEXYZ(spectrum, conditions, result);
        case CIExyY:
            return Calculator::GetVector_CIExyY(spectrum, conditions, result);
        case CIELChuv:
            return Calculator::GetVector_CIELCh_uv(spectrum, conditions, result);
        case LABzv:
            return Calculator::GetVector_LABzv(spectrum, conditions, result);
        case LCHzv:
            return Calculator::GetVector_LCHzv(spectrum, conditions, result);
        case CIELuv:
            return Calculator::GetVector_CIELuv(spectrum, conditions, result);
        case CIEuvY1976:
            return GetTypedXYZ(spectrum, conditions, step) &&
                   Calculator::GetVector_CIEuvY1976(step, result);
        case CIEuvY1960:
            return GetTypedXYZ(spectrum, conditions, step) &&
                   Calculator::GetVector_CIEuvY1960(step, result);
        case HunterLab:
            return Calculator::GetVector_HunterLab(spectrum, conditions, result);
        case RxRyRz:
            return Calculator::GetVector_RxRyRz(spectrum, conditions, result);
        // The conversion to RGB starts from L*a*b* components and does not check the space that
        // `step` names, so `conditions` can be passed on unchanged.
        case RGB:
            return Calculator::GetVector_CIELab(spectrum, conditions, step) &&
                   Calculator::GetVector_CIELab_RGB(step, result);
        case CMYK:
        case Undefined:
            break;
    }
    return false;
}

}  // namespace

QZColorVector CMetryService::GetVector(const QZSpectrum& spectrum,
                                       const QZMeasureConditions& conditions) try {
    const QZColorSpaceTYPE space = conditions.GetColorSpace();
    // Tested before any calculation so that the message can name the space; `Calculate` would
    // merely return false for these two.
    if (space == QZColorSpaceTYPE::CMYK || space == QZColorSpaceTYPE::Undefined) {
        throw CMetryException("GetVector not supported for ColorSpace " +
                                  conditions.GetMeasureCondition(ColorSpaceTypeKey),
                              VELA_HERE);
    }
    QZColorVector result;
    // One cause of false is the white base "Paper" without a paper white. An unsupported observer
    // or illuminant takes another way out: the filter throws.
    if (!Calculate(spectrum, conditions, result)) {
        throw CMetryException("CMetryCalculator", VELA_HERE);
    }
    return result;
}
VELA_CATCH_CHAIN

}  // namespace Corvana::CMetry
