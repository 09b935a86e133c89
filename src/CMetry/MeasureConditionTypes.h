#pragma once

namespace Corvana::CMetry {

enum class QZWhiteBaseTYPE { Undefined = -1, Absolute, Paper, Automatic };

enum class QZObserverTYPE { Undefined = -1, TwoDegree, TenDegree };

enum class QZDensityStdTYPE { Undefined = -1, DIN, DINNB, ANSIA, ANSIE, ANSII, ANSIT, SPI, User };

enum class DensityFilterModeTYPE { Undefined = -1, Black, Cyan, Magenta, Yellow, Max, Auto };

/// A density channel. It has the number of the filter mode that selects it; Black is the visual
/// one.
enum class QZDensFilterTYPE { Undefined = -1, Black, Cyan, Magenta, Yellow };

enum class QZPhysicalFilterTYPE {
    Undefined,
    No,
    Polarizer,
    D65,
    UVCut,
    LastSelectable,
    Custom = 10,
    CalibrationCheck,
    ND0,
};

enum class QZIlluminationTYPE {
    Undefined = -1,
    A,
    B,
    C,
    D75,
    D65,
    D55,
    D50,
    Dxx,  ///< Daylight of a given colour temperature.
    F2,
    F7,
    F11,
    F,  ///< A fluorescent lamp of a given number.
    Userdefined,
    Emission,  ///< The sample emits light itself.
    S0,        ///< S0 to S2 are the components that daylight is mixed from.
    S1,
    S2,
};

/// A colour space, numbered by its position in `ColorSpaceTypeValues`.
enum class QZColorSpaceTYPE {
    CIELab,
    CIELCh,
    CIELuv,
    CIELChuv,
    CIEuvY1960,
    CIEuvY1976,
    CIEXYZ,
    CIExyY,
    HunterLab,
    RxRyRz,
    LABzv,
    LCHzv,
    RGB,
    CMYK,
    Undefined,
};

}  // namespace Corvana::CMetry
