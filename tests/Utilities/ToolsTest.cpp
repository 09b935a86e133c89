/*
 * Exercises the small value tools: a counting smart pointer, conversions between text and numbers,
 * a tokenizer and a clamping cast. The cases sit at the edges, such as the largest value of a
 * type, null, empty text and a changed global locale. Refusals are checked by exception type, and
 * mostly by exact message too.
 */
#include <gmock/gmock.h>

#include <cstdint>

#include "Utilities/Tools/LexicalCast.h"
#include "Utilities/Tools/Numeric.h"
#include "Utilities/Tools/SmartPointer.h"
#include "Utilities/Tools/Tokenizer.h"
#include "support/Caught.h"

using namespace Corvana::Utilities::Tools;
using Corvana::Utilities::Exceptions::NullPointerException;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Keeps a count of its living instances in the caller's variable, so a test can see when a pointer
// deletes. The `next` pointer lets one Link own another.
struct Link {
    explicit Link(int& counter) : alive(++counter) {}
    ~Link() { --alive; }
    int& alive;
    SmartPointer<Link> next;
};

TEST(SmartPointer, LastOfAnyNumberOfOwnersDeletes) {
    int alive = 0;
    SmartPointer<Link> first(new Link(alive));
    // With `first` this makes 65537 owners, more than a 16-bit count can hold. A count that
    // wrapped to 1 would delete the object when `first` lets go.
    std::vector<SmartPointer<Link>> owners(65536, first);
    owners.front() = owners.back();
    first = 0;
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(owners.front(), owners.back());
    EXPECT_NE(first, owners.back());
    EXPECT_EQ(first, SmartPointer<Link>(nullptr));
    owners.clear();
    EXPECT_EQ(alive, 0);
}

TEST(SmartPointer, SourceOfAnAssignmentMayLiveInTheObjectReleased) {
    int alive = 0;
    SmartPointer<Link> head(new Link(alive));
    head->next = SmartPointer<Link>(new Link(alive));
    // The source of this assignment is a member of the Link being released. The second Link must
    // gain its new owner before the first one goes, or both would die; `alive` drops from 2 to 1.
    head = head->next;
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(head->next.IsNull());
}

TEST(SmartPointer, RefusesNullAccessAndNumbersOtherThanZero) {
    const auto e = Caught<NullPointerException>([] { *SmartPointer<int>(); });
    EXPECT_STREQ(e.what(), "accessed null pointer (i)");
    const auto inHeader = HasSubstr("operator*(): /src/Utilities/Tools/SmartPointer.h:");
    EXPECT_THAT(e.GetLocations(), ElementsAre(inHeader, inHeader));
    // Arrow access throws as well, before `next` is touched.
    EXPECT_THROW(SmartPointer<Link>()->next.IsNull(), NullPointerException);

    SmartPointer<int> held(new int(7));
    EXPECT_STREQ(Caught<std::invalid_argument>([&] { held = 5; }).what(),
                 "SmartPointer<T>& operator =(long) argument was != Zero");
    EXPECT_EQ(*held, 7);
}

TEST(LexicalCast, ReadsTheLeadingNumber) {
    // Reading is decimal and stops at the first character that does not fit: "0x10" gives 0 and
    // "3.9" gives 3.
    const std::pair<std::string, long> cases[] = {{"12abc", 12}, {"  42", 42}, {"0x10", 0},
                                                  {"+5", 5},     {"-7", -7},   {"3.9", 3}};
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(lexical_cast<long>(text), number) << text;
    }
    EXPECT_EQ(lexical_cast<double>(std::string("3.5 mm")), 3.5);
    EXPECT_EQ(lexical_cast<unsigned short>(std::string("65535")), 65535);
}

TEST(LexicalCast, RefusesWhatIsNoNumberOfTheTargetType) {
    // 65536 is one above the largest unsigned short, and -1 must be refused rather than wrapped to
    // 65535.
    for (const std::string text : {"", "  ", "abc", "65536", "-1", " -1"}) {
        EXPECT_EQ(Caught<std::invalid_argument>([&] { lexical_cast<unsigned short>(text); }).what(),
                  "lexical_cast(): fail to convert '" + text + "' from " +
                      typeid(std::string).name() + " to t");
    }
}

TEST(LexicalCast, WritesSixDigitsWhateverTheGlobalLocale) {
    // Under these rules a plain stream would write 24000 as 24.000.
    struct German : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale counts references to the facet and deletes it, so nothing here has to.
    const std::locale before = std::locale::global(std::locale(std::locale(), new German));
    EXPECT_EQ(lexical_cast<std::string>(-24000L), "-24000");
    EXPECT_EQ(lexical_cast<std::string>(3.14159274F), "3.14159");
    // Nine digits do not fit into six, hence the exponent.
    EXPECT_EQ(lexical_cast<std::string>(1.0e8F), "1e+08");
    EXPECT_EQ(lexical_cast<float>(std::string("1.500")), 1.5F);
    EXPECT_EQ(Concat(24000, " ", 0.5), "24000 0.5");
    EXPECT_EQ(FormatGeneral(4.8F, 7), "4.8");
    EXPECT_EQ(FormatFixed(1234.5, 2), "1234.50");
    std::locale::global(before);
}

TEST(Tokenizer, YieldsNoEmptyPieces) {
    // The given character alone separates, so the tab stays inside its piece.
    const Tokenizer words(" a b\tc  d ", ' ');
    EXPECT_THAT(words.tokens, ElementsAre("a", "b\tc", "d"));
    EXPECT_EQ(*words.cursor, "a");
    EXPECT_THAT(Tokenizer("x", ' ').tokens, ElementsAre("x"));
    EXPECT_TRUE(Tokenizer("  ", ' ').tokens.empty());
}

TEST(SaturatingCast, IsDefinedForEveryValue) {
    EXPECT_EQ(SaturatingCast(-2.9), -2);
    EXPECT_EQ(SaturatingCast(NAN), 0);
    EXPECT_EQ(SaturatingCast(-INFINITY), INT32_MIN);
    // 2^63 is one above INT64_MAX; a plain cast from double would be undefined.
    EXPECT_EQ(SaturatingCast<int64_t>(0x1p63), INT64_MAX);
    EXPECT_EQ(SaturatingCast<uint8_t>(256), 255);
}

}  // namespace
