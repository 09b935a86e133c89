/*
 * Holds the vocabulary of the measure conditions as constants: categories, dotted keys, the texts
 * a condition can take, and the names of colour components. Each condition has the same shape: a
 * key, a constant for each text, then an array built from those constants. A new text therefore
 * needs a constant above the array and an entry in it. Some texts occur under several keys, so a
 * text has a meaning only together with its key.
 */
#pragma once

#include <string_view>

/// The texts by which measure conditions are addressed. They are compared exactly, case included.
/// Every list ends with `UndefinedValue`.
namespace Corvana::CMetry {

// As it is an entry of every array, an array's size is one more than its number of real choices.
inline constexpr std::string_view UndefinedValue = "Undefined";

// Every key below starts with one of these three names and a dot. The keys spell the prefix out,
// so renaming a category means changing its keys too.
inline constexpr std::string_view PhysicalCategory = "Physical";
inline constexpr std::string_view ColorimetricCategory = "Colorimetric";
inline constexpr std::string_view ColorSpaceDescriptionCategory = "ColorSpaceDescription";

/// "Dxx" and "F" name families: "Dxx, Temperature:6500" and "F5" are members of them.
inline constexpr std::string_view IlluminationKey = "Colorimetric.Illumination";
inline constexpr std::string_view kIlluminationA = "A";
inline constexpr std::string_view kIlluminationB = "B";
inline constexpr std::string_view kIlluminationC = "C";
// The digits of the D illuminants give the nominal colour temperature in hundreds of kelvin: D50
// is about 5000 K.
inline constexpr std::string_view kIlluminationD50 = "D50";
inline constexpr std::string_view kIlluminationD55 = "D55";
inline constexpr std::string_view kIlluminationD65 = "D65";
inline constexpr std::string_view kIlluminationD75 = "D75";
// `QZIllumination` keeps the temperature in a signed 16-bit number, so 32767 K is the highest that
// fits.
inline constexpr std::string_view kIlluminationDxx = "Dxx";
// The number that follows is kept in an unsigned 8-bit field, which ends at 255.
inline constexpr std::string_view kIlluminationF = "F";
// The curve comes from the spectrum stored in the conditions, not from a built-in table.
inline constexpr std::string_view kIlluminationUserdefined = "Userdefined";
// Makes `Weightfactors` leave out the illuminant and use the photometric constant as its scale.
inline constexpr std::string_view kIlluminationEmission = "Emission";
// Holds the bare family names, so looking up "F5" or a text with a temperature in this array finds
// nothing.
inline constexpr std::string_view IlluminationValues[] = {
    kIlluminationA,   kIlluminationB,           kIlluminationC,        kIlluminationD50,
    kIlluminationD55, kIlluminationD65,         kIlluminationD75,      kIlluminationDxx,
    kIlluminationF,   kIlluminationUserdefined, kIlluminationEmission, UndefinedValue};

inline constexpr std::string_view ObserverKey = "Colorimetric.Observer";
// The CIE 1931 observer for small fields; the ten degree one is the CIE 1964 observer for larger
// fields.
inline constexpr std::string_view kObserverTwoDegree = "TwoDegree";
inline constexpr std::string_view kObserverTenDegree = "TenDegree";
inline constexpr std::string_view ObserverValues[] = {kObserverTwoDegree, kObserverTenDegree,
                                                      UndefinedValue};

inline constexpr std::string_view WhiteBaseKey = "Colorimetric.WhiteBase";
// A different text from "AbsoluteVector", which belongs to a colour space key; texts are compared
// whole, not by their beginning.
inline constexpr std::string_view kWhiteBaseAbsolute = "Absolute";
inline constexpr std::string_view kWhiteBasePaper = "Paper";
inline constexpr std::string_view kWhiteBaseAutomatic = "Automatic";
inline constexpr std::string_view WhiteBaseValues[] = {kWhiteBaseAbsolute, kWhiteBasePaper,
                                                       kWhiteBaseAutomatic, UndefinedValue};

/// "ANSIE" and "ANSII" are accepted, but not listed.
inline constexpr std::string_view DensityStandardKey = "Colorimetric.DensityStandard";
inline constexpr std::string_view kStandardDIN = "DIN";
inline constexpr std::string_view kStandardDINNB = "DINNB";
inline constexpr std::string_view kStandardANSIA = "ANSIA";
inline constexpr std::string_view kStandardANSIE = "ANSIE";
inline constexpr std::string_view kStandardANSII = "ANSII";
inline constexpr std::string_view kStandardANSIT = "ANSIT";
inline constexpr std::string_view kStandardSPI = "SPI";
inline constexpr std::string_view kStandardUser = "User";
// Not a test of validity: a text missing here can still be one that the translator accepts.
inline constexpr std::string_view DensityStandardValues[] = {
    kStandardDIN, kStandardDINNB, kStandardANSIA, kStandardANSIT,
    kStandardSPI, kStandardUser,  UndefinedValue};

inline constexpr std::string_view DensityFilterModeKey = "Colorimetric.DensityFilterMode";
inline constexpr std::string_view kFilterModeBlack = "Black";
inline constexpr std::string_view kFilterModeCyan = "Cyan";
inline constexpr std::string_view kFilterModeMagenta = "Magenta";
inline constexpr std::string_view kFilterModeYellow = "Yellow";
inline constexpr std::string_view kFilterModeMax = "Max";
inline constexpr std::string_view kFilterModeAuto = "Auto";
// All the mode constants above are listed, unlike those of the density standards and the physical
// filters.
inline constexpr std::string_view DensityFilterModeValues[] = {
    kFilterModeBlack, kFilterModeCyan, kFilterModeMagenta, kFilterModeYellow,
    kFilterModeMax,   kFilterModeAuto, UndefinedValue};

/// "LastSelectable" is accepted, but not listed.
inline constexpr std::string_view PhysicalFilterKey = "Physical.Filter";
inline constexpr std::string_view kFilterNo = "No";
inline constexpr std::string_view kFilterPolarizer = "Polarizer";
// The same text as the illuminant D65. Only the key tells the filter from the illuminant.
inline constexpr std::string_view kFilterD65 = "D65";
inline constexpr std::string_view kFilterUVCut = "UVCut";
inline constexpr std::string_view kFilterLastSelectable = "LastSelectable";
inline constexpr std::string_view kFilterCustom = "Custom";
inline constexpr std::string_view kFilterCalibrationCheck = "CalibrationCheck";
inline constexpr std::string_view kFilterND0 = "ND0";
// The order differs from that of the constants, with "UVCut" before "D65", so a position here must
// not be derived from the declarations.
inline constexpr std::string_view PhysicalFilterValues[] = {
    kFilterNo,     kFilterPolarizer,        kFilterUVCut, kFilterD65,
    kFilterCustom, kFilterCalibrationCheck, kFilterND0,   UndefinedValue};

inline constexpr std::string_view NumberOfDataPointsSpectrumKey =
    "Physical.NumberOfDataPointsSpectrum";
// The three fixed texts depend on each other: 36 points from 380 to 730 nm give a step of 350 / 35
// = 10 nm. With 35 points the step would still come out as 10, as the fraction is dropped, but the
// points would end at 720 nm.
inline constexpr std::string_view kNumberOfDataPointsText = "36";
inline constexpr std::string_view NumberOfDataPointsSpectrumValues[] = {kNumberOfDataPointsText,
                                                                        UndefinedValue};

inline constexpr std::string_view WavelengthSpectrumMaxKey = "Physical.WavelengthSpectrumMax";
// The unit is part of the text, so a plain "730" does not match.
inline constexpr std::string_view kWavelengthMaxText = "730nm";
inline constexpr std::string_view WavelengthSpectrumMaxValues[] = {kWavelengthMaxText,
                                                                   UndefinedValue};

inline constexpr std::string_view WavelengthSpectrumMinKey = "Physical.WavelengthSpectrumMin";
// Lies 20 nm above the start of the weight calculation at 360 nm, a whole number of 10 nm steps,
// as `Weightfactors` requires.
inline constexpr std::string_view kWavelengthMinText = "380nm";
inline constexpr std::string_view WavelengthSpectrumMinValues[] = {kWavelengthMinText,
                                                                   UndefinedValue};

inline constexpr std::string_view SpectrumTypeKey = "Physical.SpectrumType";
inline constexpr std::string_view kSpectrumRemission = "Remission";
// Shares its text with the illuminant "Emission", but is a separate condition: `Weightfactors`
// looks at the illuminant's type and not at this one.
inline constexpr std::string_view kSpectrumEmission = "Emission";
inline constexpr std::string_view kSpectrumTransmission = "Transmission";
inline constexpr std::string_view kSpectrumAmbientLight = "AmbientLight";
inline constexpr std::string_view kSpectrumFlash = "Flash";
inline constexpr std::string_view SpectrumTypeValues[] = {
    kSpectrumRemission,    kSpectrumEmission, kSpectrumTransmission,
    kSpectrumAmbientLight, kSpectrumFlash,    UndefinedValue};

inline constexpr std::string_view ColorSpaceTypeKey = "ColorSpaceDescription.Type";
inline constexpr std::string_view kSpaceCIELab = "CIELab";
inline constexpr std::string_view kSpaceCIELCh = "CIELCh";
inline constexpr std::string_view kSpaceCIELuv = "CIELuv";
inline constexpr std::string_view kSpaceCIELChuv = "CIELChuv";
inline constexpr std::string_view kSpaceCIEuvY1960 = "CIEuvY1960";
inline constexpr std::string_view kSpaceCIEuvY1976 = "CIEuvY1976";
inline constexpr std::string_view kSpaceCIEXYZ = "CIEXYZ";
inline constexpr std::string_view kSpaceCIExyY = "CIExyY";
inline constexpr std::string_view kSpaceHunterLab = "HunterLab";
inline constexpr std::string_view kSpaceRxRyRz = "RxRyRz";
inline constexpr std::string_view kSpaceLABzv = "LABzv";
inline constexpr std::string_view kSpaceLCHzv = "LCHzv";
inline constexpr std::string_view kSpaceRGB = "RGB";
inline constexpr std::string_view kSpaceCMYK = "CMYK";
// The component arrays further down follow the same order. A new space needs a text here and an
// array there.
inline constexpr std::string_view ColorSpaceTypeValues[] = {
    kSpaceCIELab,     kSpaceCIELCh, kSpaceCIELuv, kSpaceCIELChuv,  kSpaceCIEuvY1960,
    kSpaceCIEuvY1976, kSpaceCIEXYZ, kSpaceCIExyY, kSpaceHunterLab, kSpaceRxRyRz,
    kSpaceLABzv,      kSpaceLCHzv,  kSpaceRGB,    kSpaceCMYK,      UndefinedValue};

inline constexpr std::string_view AbsoluteOrDeltaVectorKey =
    "ColorSpaceDescription.AbsoluteOrDeltaVector";
// The literals last as long as the program, which lets the translator hand out views of them
// instead of strings.
inline constexpr std::string_view kAbsoluteVector = "AbsoluteVector";
inline constexpr std::string_view kDeltaVector = "DeltaVector";
inline constexpr std::string_view AbsoluteOrDeltaVectorValues[] = {kAbsoluteVector, kDeltaVector,
                                                                   UndefinedValue};

inline constexpr std::string_view DeltaEFormulaKey = "ColorSpaceDescription.DeltaEFormula";
// This text, "CIELuv" and "LABzv" also name colour spaces, so a formula cannot be told from a
// space by its text alone.
inline constexpr std::string_view kDeltaECIELab = "CIELab";
inline constexpr std::string_view kDeltaECIELuv = "CIELuv";
inline constexpr std::string_view kDeltaELABzv = "LABzv";
inline constexpr std::string_view kDeltaEFMCII = "FMCII";
inline constexpr std::string_view kDeltaECMC = "CMC";
// Digits, but still compared as text: "1994" does not match.
inline constexpr std::string_view kDeltaE94 = "94";
inline constexpr std::string_view kDeltaE2000 = "2000";
inline constexpr std::string_view DeltaEFormulaValues[] = {
    kDeltaECIELab, kDeltaECIELuv, kDeltaELABzv, kDeltaEFMCII,
    kDeltaECMC,    kDeltaE94,     kDeltaE2000,  UndefinedValue};

// For each colour space the names of its components, then those of their differences.
inline constexpr std::string_view CIELabComponents[] = {
    "L*", "a*", "b*", "delta L*", "delta a*", "delta b*", UndefinedValue};
// "delta H*" has a capital because it is no difference of angles but a length, 2 * sqrt(C1 * C2) *
// sin(dh / 2). Two colours of chroma 50 that are 10 degrees apart differ by about 8.7.
inline constexpr std::string_view CIELChComponents[] = {
    "L*", "C*", "h*", "delta L*", "delta C*", "delta H*", UndefinedValue};
// The lightness has no asterisk here, unlike "L*" in CIELab, so a name must be taken from its own
// space's array.
inline constexpr std::string_view CIELuvComponents[] = {
    "L", "u*", "v*", "delta L", "delta u*", "delta v*", UndefinedValue};
inline constexpr std::string_view CIELChuvComponents[] = {
    "L", "C", "h", "delta L", "delta C", "delta H", UndefinedValue};
// The third component is "Y 1960" but its difference "delta L 1960", so the name of a difference
// cannot be formed by putting "delta " in front.
inline constexpr std::string_view CIEuvY1960Components[] = {
    "u' 1960",       "v' 1960",      "Y 1960",      "delta u' 1960",
    "delta v' 1960", "delta L 1960", UndefinedValue};
// The year in each name keeps these texts apart from those of the 1960 space.
inline constexpr std::string_view CIEuvY1976Components[] = {
    "u' 1976",       "v' 1976",      "Y 1976",      "delta u' 1976",
    "delta v' 1976", "delta L 1976", UndefinedValue};
inline constexpr std::string_view CIEXYZComponents[] = {
    "X", "Y", "Z", "delta X", "delta Y", "delta Z", UndefinedValue};
// "y" is a chromaticity coordinate and "Y" the luminance; a comparison that ignored case would mix
// them up.
inline constexpr std::string_view CIExyYComponents[] = {
    "x", "y", "Y", "delta x", "delta y", "delta Y", UndefinedValue};
inline constexpr std::string_view HunterLabComponents[] = {
    "L(l)", "a(l)", "b(l)", "delta L(l)", "delta a(l)", "delta b(l)", UndefinedValue};
inline constexpr std::string_view RxRyRzComponents[] = {
    "Rx", "Ry", "Rz", "delta Rx", "delta Ry", "delta Rz", UndefinedValue};
inline constexpr std::string_view LABzvComponents[] = {
    "L(zv)", "a(zv)", "b(zv)", "delta L(zv)", "delta a(zv)", "delta b(zv)", UndefinedValue};
// "L(zv)" and its difference also occur in the LABzv array, so a component name does not identify
// its space.
inline constexpr std::string_view LCHzvComponents[] = {
    "L(zv)", "C(zv)", "h(zv)", "delta L(zv)", "delta C(zv)", "delta H(zv)", UndefinedValue};
inline constexpr std::string_view RGBComponents[] = {"R",       "G",       "B",           "delta R",
                                                     "delta G", "delta B", UndefinedValue};
// Four components instead of three: the differences start at index 4, and the array has 9 entries
// where the others have 7. In general they start at (size - 1) / 2.
inline constexpr std::string_view CMYKComponents[] = {
    "C", "M", "Y", "K", "delta C", "delta M", "delta Y", "delta K", UndefinedValue};

}  // namespace Corvana::CMetry
