#pragma once

#include "CMetry/Internals/CMetryFilter.h"
#include "CMetry/QZColorVector.h"
#include "CMetry/QZSpectrum.h"

namespace Corvana::CMetry::Internals {

/// The colour-space conversions. Each writes components 0 to 2 and the conditions of its last
/// argument. Those that start from a spectrum return false, and write nothing, when the white base
/// is "Paper" and no paper white is held.
///
/// The precision of every step, and whether it is fused, is part of the result: a colour must come
/// out the same to the last bit on every platform.
class CMetryCalculator {
public:
    CMetryCalculator() = delete;

    /// A spectrum whose own illumination is "Emission" needs neither illuminant nor paper white.
    static bool GetVector_CIEXYZ(const QZSpectrum& spectrum, const QZMeasureConditions& conditions,
                                 QZColorVector& xyz);
    static bool GetVector_CIEXYZ(const QZColorVector& lab, QZColorVector& xyz);

    /// "Normvalenz": the white point, with Y = 100.
    static bool GetNormValence(const QZMeasureConditions& conditions, QZColorVector& white);

    /// Black gets the chromaticity of a grey.
    static bool GetVector_CIExyY(const QZSpectrum& spectrum, const QZMeasureConditions& conditions,
                                 QZColorVector& xyY);
    static bool GetVector_CIExyY(const QZColorVector& xyz, QZColorVector& xyY);

    /// Both return false unless the input's conditions name "CIEXYZ" or "CIExyY".
    static bool GetVector_CIEuvY1976(const QZColorVector& in, QZColorVector& uvY);
    static bool GetVector_CIEuvY1960(const QZColorVector& in, QZColorVector& uvY);

    static bool GetVector_CIELab(const QZSpectrum& spectrum, const QZMeasureConditions& conditions,
                                 QZColorVector& lab);
    static bool GetVector_CIELab(const QZColorVector& xyz, QZColorVector& lab);

    /// The hue lies in (0, 360] degrees; a neutral colour has 360.
    static bool GetVector_CIELCh_ab(const QZSpectrum& spectrum,
                                    const QZMeasureConditions& conditions, QZColorVector& lch);
    static bool GetVector_CIELCh_ab(const QZColorVector& lab, QZColorVector& lch);

    /// L* with the chromaticities u' and v', not with u* and v*: hosts rely on that.
    static bool GetVector_CIELuv(const QZSpectrum& spectrum, const QZMeasureConditions& conditions,
                                 QZColorVector& luv);
    /// The polar form of the above, so about the origin and not about the white point.
    static bool GetVector_CIELCh_uv(const QZSpectrum& spectrum,
                                    const QZMeasureConditions& conditions, QZColorVector& lch);

    static bool GetVector_HunterLab(const QZSpectrum& spectrum,
                                    const QZMeasureConditions& conditions, QZColorVector& lab);
    /// The readings of a three-filter reflectometer.
    static bool GetVector_RxRyRz(const QZSpectrum& spectrum, const QZMeasureConditions& conditions,
                                 QZColorVector& r);

    /// The library's own uniform space, in polar and in rectangular form.
    static bool GetVector_LCHzv(const QZSpectrum& spectrum, const QZMeasureConditions& conditions,
                                QZColorVector& lch);
    static bool GetVector_LABzv(const QZSpectrum& spectrum, const QZMeasureConditions& conditions,
                                QZColorVector& lab);

    /// Whole numbers from 0 to 255, truncated.
    static bool GetVector_CIELab_RGB(const QZColorVector& lab, QZColorVector& rgb);

private:
    /// Sets the first three components and the conditions. Returns true, as the conversion does.
    static bool Deliver(QZColorVector& result, float c0, float c1, float c2,
                        const QZMeasureConditions& conditions);
    static bool DeliverAs(QZColorSpaceTYPE space, QZColorVector& result, float c0, float c1,
                          float c2, QZMeasureConditions conditions);

    /// Black has no chromaticity, so this very dark grey lends it one.
    static QZSpectrum NearBlack(const QZMeasureConditions& own);

    static CMetryFilter m_filter;
};

}  // namespace Corvana::CMetry::Internals
