/*
 * Checks the conversion between integers and hexadecimal text in both directions, with FailureOf
 * turning a thrown LYRAException into a value to compare. The writers are run from a table of
 * member function pointers, the readers on a field at a given offset.
 */
#include "DeviceDriver/LYRA/LowLevel/Convert.h"

#include <gtest/gtest.h>

#include "Failure.h"

namespace {

constexpr CConvert kHex;

TEST(Convert, WritesSignedAndUnsignedValuesThatFit) {
    struct Case {
        std::string (CConvert::*write)(int) const;
        int lowest;
        int highest;
        const char* texts;
        const char* overflow;
    };
    // The range runs from the lowest signed to the highest unsigned value of the width, so -1 and
    // 15 both give "f" as one digit. One step beyond either end throws.
    for (const Case& c :
         {Case{&CConvert::Get1ByteHexStr, -8, 15, "8faf", "int8 overflow"},
          Case{&CConvert::Get2ByteHexStr, -128, 255, "80ff0aff", "int8 overflow"},
          Case{&CConvert::Get4ByteHexStr, -32768, 65535, "8000ffff000affff", "int16 overflow"}}) {
        const auto write = [&](int value) { return (kHex.*c.write)(value); };
        EXPECT_EQ(write(c.lowest) + write(-1) + write(10) + write(c.highest), c.texts);
        EXPECT_EQ(FailureOf([&] { write(c.lowest - 1); }), Failure(0, c.overflow));
        EXPECT_EQ(FailureOf([&] { write(c.highest + 1); }), Failure(0, c.overflow));
    }
}

TEST(Convert, ReadsAFieldAsFarAsItIsANumber) {
    // At most four characters count, so the fifth in "ffff1" is ignored; reading stops at a space,
    // so "12 x" is 0x12 = 18. Sixteen bits are taken as signed, whereas the 8-bit reader gives 255
    // for "ff".
    const std::pair<const char*, int> cases[]{{"x=ffff1", -1},    {"x=7fff", 32767},
                                              {"x=8000", -32768}, {"x=00B2", 178},
                                              {"x=12 x", 18},     {"x= -1f", -31}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(kHex.Get16BitInt(text, 2), value) << text;
    }
    EXPECT_EQ(kHex.Get8BitInt("0ff", 1), 255);
}

TEST(Convert, RefusesAFieldThatIsShortOrNoNumber) {
    // The offset 2 lies beyond the end of the empty text, which must also end in a LYRAException,
    // since FailureOf catches nothing else.
    for (const char* text : {"", "x=1", "x=zz12", "x=    "}) {
        EXPECT_EQ(FailureOf([&] { kHex.Get8BitInt(text, 2); }),
                  Failure(0, "String to int8 failed"));
        EXPECT_EQ(FailureOf([&] { kHex.Get16BitInt(text, 2); }),
                  Failure(0, "String to int16 failed"));
    }
}

}  // namespace
