/*
 * Checks how exceptions gather locations, causes and messages on their way up through function try
 * blocks. Two small functions, Chained and Wrapped, run a given body under the catch macros, and
 * the tests throw through them and inspect what Caught hands back. Whether what() includes the
 * trace is a shared switch, which the fixture turns off after each test.
 */
#include <gmock/gmock.h>

#include <functional>
#include <sstream>

#include "Utilities/Exceptions/LYRAException.h"
#include "support/Caught.h"

using namespace Corvana::Utilities::Exceptions;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::StartsWith;

// Kept out of the unnamed namespace, which a compiler may write into the function's name; the
// tests expect entries that begin with "Chained(): ".
static void Chained(const std::function<void()>& body) try { body(); }
VELA_CATCH_CHAIN

static void Wrapped(const std::function<void()>& body) try { body(); }
LYRA_WRAP(kScanFailed, "Scan failed \r\n")

namespace {

class Exceptions : public testing::Test {
    // Runs after a failed test too, so a trace left on cannot spoil the texts that later tests
    // compare.
    void TearDown() override { SetWhatWithTrace(false); }
};

TEST_F(Exceptions, LocationNamesTheFunctionAndThePathBelowSrc) {
    // Return type, arguments and qualifiers go, and the path is cut at its last "/src/". Without
    // one it stays whole, as "../Tools/A.h" does.
    const struct {
        const char* function;
        const char* file;
        const char* location;
    } cases[] = {
        {"virtual bool A::B::Lock(long) const", "/a/src/b/src/C.cpp", "A::B::Lock(): /src/C.cpp:7"},
        {"A<T>::~A() [with T = B]", "../Tools/A.h", "A<T>::~A(): ../Tools/A.h:7"},
        {"int bare", "f", "bare(): f:7"},
        {" leading()", "f", " leading(): f:7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatLocation("unused", c.function, c.file, 7), c.location);
    }
    // The whole text must match, so the test depends on the path under which the build compiles
    // it.
    EXPECT_THAT(VELA_HERE, MatchesRegex(".*: \\./tests/Utilities/ExceptionsTest.cpp:[0-9]+"));
}

TEST_F(Exceptions, TraceShowsOnlyOnceSwitchedOnAndThroughEveryBase) {
    RuntimeException e("M", "A");
    // An empty location added later is dropped: the trace below goes from A straight to B.
    e.AddLocation("");
    e.AddLocation("B");
    EXPECT_STREQ(e.what(), "M");

    SetWhatWithTrace(true);
    EXPECT_STREQ(static_cast<std::exception&>(e).what(), "M\n\tA\n\tB");
    EXPECT_STREQ(static_cast<TraceableException&>(e).what(), "M\n\tA\n\tB");
    // The bare message stays available while the switch is on.
    EXPECT_STREQ(e.GetStdWhat(), "M");

    RuntimeException nowhere("M", "");
    EXPECT_STREQ(nowhere.what(), "M");
    // An empty location given to the constructor keeps its place, and shows as an empty line once
    // another follows.
    nowhere.AddLocation("B");
    EXPECT_STREQ(nowhere.what(), "M\n\n\tB");
}

TEST_F(Exceptions, CauseKeepsTypeMessageAndTraceOfOneLevel) {
    // The inner exception has a cause of its own, "lost", which must not appear in the outer one's
    // trace.
    const LYRAException inner(1, "inner", std::runtime_error("lost"), "I");
    std::ostringstream trace;
    LYRAException(2, "outer", inner, "O").PrintTrace(trace);
    // The type is printed as typeid names it under the Itanium ABI, with the name's length, 13, in
    // front.
    EXPECT_EQ(trace.str(), "\tO\ncaused by: 13LYRAException: inner\n\tI\n");
}

TEST_F(Exceptions, ChainKeepsAnOwnExceptionAndExtendsItsTrace) {
    const auto e = Caught<LYRAException>(
        [] { Chained([] { Chained([] { throw LYRAException(26000, "marks", "here"); }); }); });
    EXPECT_EQ(e.code, 26000);
    // The innermost location comes first, then one entry for each level passed.
    EXPECT_THAT(e.GetLocations(),
                ElementsAre("here", StartsWith("Chained(): "), StartsWith("Chained(): ")));
}

// Own comes first because callers must name it, while Thrown is deduced.
template <class Own, class Thrown>
void ExpectAdapted(const Thrown& thrown, const std::string& message) {
    const auto e = Caught<Own>([&] { Chained([&] { throw thrown; }); });
    EXPECT_EQ(e.what(), message);
    EXPECT_THAT(e.GetLocations(), ElementsAre(StartsWith("Chained(): ")));
    // The foreign exception is replaced, not kept as a cause.
    EXPECT_TRUE(e.GetCause().IsEmpty());
}

TEST_F(Exceptions, ChainAdaptsForeignExceptionsByTheirExactType) {
    ExpectAdapted<RuntimeException>(std::runtime_error("x"), "x");
    ExpectAdapted<OverflowException>(std::overflow_error("x"), "x");
    ExpectAdapted<UnderflowException>(std::underflow_error("x"), "x");
    ExpectAdapted<RangeException>(std::range_error("x"), "x");
    ExpectAdapted<LogicException>(std::logic_error("x"), "x");
    ExpectAdapted<DomainException>(std::domain_error("x"), "x");
    ExpectAdapted<InvalidArgumentException>(std::invalid_argument("x"), "x");
    ExpectAdapted<LengthException>(std::length_error("x"), "x");
    ExpectAdapted<OutOfRangeException>(std::out_of_range("x"), "x");
    // These messages belong to the standard library in use, so they are asked for and not written
    // out.
    ExpectAdapted<BadAllocException>(std::bad_alloc(), std::bad_alloc().what());
    ExpectAdapted<BadTypeidException>(std::bad_typeid(), std::bad_typeid().what());
    ExpectAdapted<BadCastException>(std::bad_cast(), std::bad_cast().what());

    // A class derived from out_of_range does not count as one. It becomes a RuntimeException whose
    // message starts with the type's name, so that the type is not lost.
    struct Derived : std::out_of_range {
        using out_of_range::out_of_range;
    };
    ExpectAdapted<RuntimeException>(Derived("x"), std::string(typeid(Derived).name()) + " x");
    ExpectAdapted<RuntimeException>(42, "unkown exception caught");
}

TEST_F(Exceptions, WrapperReplacesTheCodeAndPrefixesTheMessage) {
    const auto e =
        Caught<LYRAException>([] { Wrapped([] { throw LYRAException(1, "sync", "here"); }); });
    // The code 1 gives way to that of kScanFailed, while the cause below keeps the message without
    // its prefix.
    EXPECT_EQ(e.code, 14009);
    EXPECT_STREQ(e.what(), "Scan failed \r\nsync");
    EXPECT_STREQ(e.GetCause().what(), "sync");
}

}  // namespace
