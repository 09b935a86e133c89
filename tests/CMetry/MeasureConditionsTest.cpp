/*
 * Exercises the measure condition record as a string-keyed store and the translator that turns
 * texts into enumerations and back. One table drives the general rules for the enumerated keys:
 * each value reads back, counts for equality, and a refused one changes nothing. Separate tests
 * cover what behaves differently, namely the fixed grid, the free spectrum type, custom keys and
 * the user illumination. The last group feeds the illuminant parser directly, since it reads
 * numbers out of text and has to keep them in range.
 */
#include <gmock/gmock.h>

#include "CMetry/ColorTest.h"
#include "CMetry/Internals/Initialisator.h"
#include "CMetry/Internals/MeasureConditionGetStrings.h"

namespace Corvana::CMetry {
namespace {

using namespace Utilities::Exceptions;
using Internals::QZIllumination;
using testing::ElementsAre;

// One row per enumerated key. The complaint is only the tail of the message, which begins with the
// refused text itself.
struct Condition {
    std::string key;
    std::string initial;
    std::vector<std::string> others;
    std::string complaint;
};

// The others must not repeat the initial value, because each is expected to make a record unequal
// to a fresh one. "Undefined" is accepted by all keys and is added by the test, so it is not
// listed. The first of the others also serves as the starting value for the refusals.
const Condition kConditions[] = {
    {"Colorimetric.Illumination",
     "D65",
     {"A", "B", "C", "D50", "D55", "D75", "F2", "F7", "F11", "F0", "F5", "F255",
      "Dxx, Temperature:4000", "Dxx, Temperature:25000", "Userdefined", "Emission"},
     " is not a valid illuminationtype"},
    {"Colorimetric.Observer", "TwoDegree", {"TenDegree"}, " is not a valid observertype"},
    {"Colorimetric.WhiteBase",
     "Automatic",
     {"Absolute", "Paper"},
     " is not a valid whitespacetype"},
    {"Colorimetric.DensityStandard",
     "DIN",
     {"DINNB", "ANSIA", "ANSIE", "ANSII", "ANSIT", "SPI", "User"},
     " is not a valid density standard type"},
    {"Colorimetric.DensityFilterMode",
     "Auto",
     {"Black", "Cyan", "Magenta", "Yellow", "Max"},
     " is not a valid density filter mode"},
    {"Physical.Filter",
     "No",
     {"Polarizer", "D65", "UVCut", "LastSelectable", "Custom", "CalibrationCheck", "ND0"},
     " is not a valid physical filter"},
    {"ColorSpaceDescription.Type", "CIELab", {"CIEuvY1960", "CMYK"}, " is not a valid color space"},
    {"ColorSpaceDescription.AbsoluteOrDeltaVector",
     "AbsoluteVector",
     {"DeltaVector"},
     " is not valid for absolute or relative vectors"},
    {"ColorSpaceDescription.DeltaEFormula",
     "CIELab",
     {"CIELuv", "LABzv", "FMCII", "CMC", "94", "2000"},
     " is not a valid delta E formula"},
};

TEST(MeasureConditions, EveryValueReadsBackAndCountsForEquality) {
    for (const Condition& condition : kConditions) {
        const QZMeasureConditions initial;
        EXPECT_EQ(initial.GetMeasureCondition(condition.key), condition.initial);
        std::vector<std::string> values = condition.others;
        values.push_back("Undefined");
        for (const std::string& value : values) {
            QZMeasureConditions changed = initial;
            // The text passed in is a temporary that is gone by the next line, so the record
            // cannot hold on to a view of it.
            changed.SetMeasureCondition(condition.key, std::string(value));
            EXPECT_EQ(changed.GetMeasureCondition(condition.key), value);
            EXPECT_NE(changed, initial) << value;
            // Going back to the initial value must restore equality, which shows that the earlier
            // setting left no trace.
            changed.SetMeasureCondition(condition.key, condition.initial);
            EXPECT_EQ(changed, initial) << value;
        }
    }
}

TEST(MeasureConditions, ARefusedValueChangesNothing) {
    for (const Condition& condition : kConditions) {
        // Starts from a value other than the initial one, so that a refusal which fell back to the
        // default would be noticed.
        const QZMeasureConditions before = Conditions({{condition.key, condition.others[0]}});
        for (const std::string& value :
             {std::string(), std::string("undefined"), " " + condition.initial}) {
            QZMeasureConditions record = before;
            EXPECT_EQ(Complaint([&] { record.SetMeasureCondition(condition.key, value); }),
                      value + condition.complaint);
            EXPECT_EQ(record, before);
        }
    }
}

TEST(MeasureConditions, TheTraceOfARefusalStartsInTheOperationThatRefuses) {
    using testing::HasSubstr;
    // Locations run from the innermost call outwards, so the translator's two entries precede the
    // one of SetMeasureCondition.
    const auto e = Caught<CMetryException>([] { Conditions({{IlluminationKey, "F258"}}); });
    const auto inTranslator = HasSubstr("MeasureConditionTranslator::GetIllumination(): ");
    EXPECT_THAT(e.GetLocations(),
                ElementsAre(inTranslator, inTranslator, HasSubstr("::SetMeasureCondition(): ")));
}

// Writing to the grid keys is accepted without complaint but has no effect: the spectrum stays at
// 36 points, from 380 to 380 + 35 * 10 = 730 nm. The spectrum type stores any text given here and
// takes part in equality.
TEST(MeasureConditions, TheGridIsFixedAndTheSpectrumTypeIsFree) {
    const auto record = Conditions({{"Physical.NumberOfDataPointsSpectrum", "31"},
                                    {"Physical.WavelengthSpectrumMin", "400nm"},
                                    {"Physical.WavelengthSpectrumMax", "800nm"}});
    EXPECT_EQ(record.GetMeasureCondition("Physical.NumberOfDataPointsSpectrum"), "36");
    EXPECT_EQ(record.GetMeasureCondition("Physical.WavelengthSpectrumMin"), "380nm");
    EXPECT_EQ(record.GetMeasureCondition("Physical.WavelengthSpectrumMax"), "730nm");
    EXPECT_EQ(record.GetMeasureCondition("Physical.SpectrumType"), "Remission");

    const auto candle = Conditions({{"Physical.SpectrumType", "Candle"}});
    EXPECT_EQ(candle.GetMeasureCondition("Physical.SpectrumType"), "Candle");
    EXPECT_NE(candle, record);
}

// The switch is case-sensitive: "enable" is ignored without an error and custom keys stay off.
// Built-in keys are case-sensitive as well, so a lower-case one counts as unknown and is refused
// while custom keys are off.
TEST(MeasureConditions, CustomKeysAreServedOnlyWhileEnabled) {
    auto record = Conditions({{"CustomCondition", "enable"}});
    EXPECT_EQ(record.GetMeasureCondition("CustomCondition"), "Undefined");
    EXPECT_EQ(Complaint([&] { record.SetMeasureCondition("colorimetric.observer", "1"); }),
              "Modification not supported for key: colorimetric.observer");

    record.SetMeasureCondition("CustomCondition", "Enable");
    record.SetMeasureCondition("Gloss", "1");
    EXPECT_EQ(record.GetMeasureCondition("CustomCondition"), "Enable");
    EXPECT_EQ(record.GetMeasureCondition("Haze"), "Undefined");
    // Custom entries and the switch itself do not count for equality, so two equal records can
    // still answer differently for a custom key.
    EXPECT_EQ(record, QZMeasureConditions());

    QZMeasureConditions copy = record;
    // Disabling hides the custom values but does not delete them, so enabling again brings "1"
    // back. The copy has its own switch, and the original keeps serving its value.
    copy.SetMeasureCondition("CustomCondition", "Disable");
    EXPECT_EQ(copy.GetMeasureCondition("Gloss"), "Undefined");
    EXPECT_EQ(record.GetMeasureCondition("Gloss"), "1");
    EXPECT_THROW(copy.SetMeasureCondition("Gloss", "2"), CMetryException);
    copy.SetMeasureCondition("CustomCondition", "Enable");
    EXPECT_EQ(copy.GetMeasureCondition("Gloss"), "1");
}

// Copies share one illumination spectrum until one of them sets its own, which leaves the other
// untouched. Equality compares the contents, so two separate but equal spectra match. A record of
// type "Userdefined" without a spectrum does not match one that has it.
TEST(MeasureConditions, TheUserIlluminationIsSharedComparedByValueAndReleased) {
    QZMeasureConditions record;
    record.SetUserdefinedIllumination(Flat(1));
    QZMeasureConditions other = record;
    EXPECT_TRUE(other.SharesUserdefinedIllumination(record));

    other.SetUserdefinedIllumination(Flat(1));
    EXPECT_FALSE(other.SharesUserdefinedIllumination(record));
    EXPECT_EQ(other, record);
    other.SetUserdefinedIllumination(Flat(2));
    EXPECT_NE(other, record);
    EXPECT_NE(Conditions({{IlluminationKey, "Userdefined"}}), record);

    // Assigns the record its own illumination, which must not release the spectrum halfway
    // through.
    record.SetIllumination(record.GetIllumination());
    EXPECT_EQ(record.GetUserdefinedIllumination(), Flat(1));
    // Choosing a named illuminant drops the user spectrum, and asking for it afterwards throws
    // instead of returning an empty one.
    record.SetMeasureCondition(IlluminationKey, "D50");
    EXPECT_THROW(record.GetUserdefinedIllumination(), NullPointerException);
}

TEST(MeasureConditions, TheRegistryListsValuesAndComponents) {
    const auto& registry = QZMeasureConditions::Initialisator::Instance().GetRegistry();
    // The count covers the whole registry, so an added or removed key has to be reflected here.
    EXPECT_EQ(registry.size(), 13u + 14u);
    EXPECT_THAT(registry.at("Colorimetric.Observer"), ElementsAre("TwoDegree", "TenDegree"));
    EXPECT_THAT(registry.at("ColorSpaceDescription.CIExyY"),
                ElementsAre("x", "y", "Y", "delta x", "delta y", "delta Y"));
    // The lists leave out values that are accepted all the same.
    EXPECT_THAT(registry.at("Colorimetric.DensityStandard"),
                ElementsAre("DIN", "DINNB", "ANSIA", "ANSIT", "SPI", "User"));
    EXPECT_THAT(registry.at("Physical.Filter"), ElementsAre("No", "Polarizer", "UVCut", "D65",
                                                            "Custom", "CalibrationCheck", "ND0"));
}

TEST(MeasureConditions, AValueWithoutATextReadsUndefined) {
    const Internals::MeasureConditionTranslator translator;
    // The casts produce numbers that have no text of their own. They must still read as
    // "Undefined" and not fail.
    for (const int filter : {0, 6, 9, 13}) {
        EXPECT_EQ(translator.ToString(static_cast<QZPhysicalFilterTYPE>(filter)), "Undefined");
    }
    EXPECT_EQ(translator.ToString(static_cast<QZWhiteBaseTYPE>(3)), "Undefined");
    EXPECT_EQ(translator.ToString(static_cast<DensityFilterModeTYPE>(6)), "Undefined");
    for (const auto type : {QZIlluminationTYPE::S0, QZIlluminationTYPE::S2}) {
        EXPECT_EQ(translator.ToString(QZIllumination(type)), "Undefined");
    }
}

QZIllumination Illumination(std::string_view text) {
    return Internals::MeasureConditionTranslator().GetIllumination(text);
}

// "F2" maps to the enumerator of that name, while "F02" becomes the general F type carrying the
// number 2, so the two are different illuminants. The daylight texts differ in wording, but both
// put the number after 17 characters, and the trailing " K" is ignored.
TEST(IlluminationText, OnlyAnExactNameIsANamedIlluminant) {
    EXPECT_EQ(Illumination("F2"), QZIllumination(QZIlluminationTYPE::F2));
    EXPECT_EQ(Illumination("F02").GetType(), QZIlluminationTYPE::F);
    EXPECT_EQ(Illumination("F02").GetFNumber(), 2);
    EXPECT_EQ(Illumination("Daylight, kelvin= 5000 K"), Illumination("Dxx, Temperature:5000"));
}

// Narrowing would make several of these look valid: 258 becomes 2 in 8 bits, 65538 and -65534
// become 2 in 16 bits, and 70000 becomes 4464, inside the accepted 4000 to 25000. The range
// therefore has to be checked on the full number. F numbers are accepted up to 255.
TEST(IlluminationText, ANumberThatWouldNameAnotherIlluminantIsRefused) {
    for (const std::string text :
         {"F256", "F258", "F65538", "F-65534", "F99999999999999999999999", "Dxx, Temperature:0",
          "Dxx, Temperature:-1", "Dxx, Temperature:32768", "Dxx, Temperature:70000",
          "Dxx,Temperature:6500", "Dxx, Temperature:1", "Dxx, Temperature:3999",
          "Dxx, Temperature:25001", "Dxx, Temperature:32767"}) {
        EXPECT_EQ(Complaint([&] { Illumination(text); }),
                  text + " is not a valid illuminationtype");
    }
}

// These fail while the number is being read, so the exception types differ from the usual refusal.
// "Dxx, Temperature" has 16 characters and ends before the place of the number, which is out of
// range. With the colon the place exists but is empty, which is an invalid argument.
TEST(IlluminationText, AMissingNumberFailsInTheReading) {
    for (const char* text : {"Dxx", "D93", "Dxx, Temperature"}) {
        EXPECT_THROW(Illumination(text), OutOfRangeException) << text;
    }
    for (const char* text : {"F", "Flash", "Dxx, Temperature:"}) {
        EXPECT_THROW(Illumination(text), InvalidArgumentException) << text;
    }
}

}  // namespace
}  // namespace Corvana::CMetry
