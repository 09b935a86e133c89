// What no instrument and no chart can bring about; the rest is in the system tests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DeviceDriver/LYRA/SDK/src/LYRA.h"
#include "Utilities/Exceptions/LYRAException.h"
#include "support/Caught.h"

namespace {

using namespace Corvana::DeviceDriver::LYRA::SDK;

// The last row holds the neighbours just outside the ranges: 14026 and 14030 enclose 14027 to
// 14029 of type 15. An edge that moves by one therefore fails.
TEST(ErrorType, EveryRangeOfCodesEndsWhereHostsExpect) {
    const std::pair<int, std::vector<int>> codesByType[] = {
        {0, {55}},
        {3, {22000, 22004, 30000}},
        {4, {32000}},
        {5, {18000}},
        {8, {10000, 20000, 20005}},
        {9, {100}},
        {10, {12000, 20100, 20106, 20200, 20204, 20300, 20302, 21000, 21013, 21200, 21201}},
        {11, {14000, 14001, 14009}},
        {12, {16000, 24000, 24001, 25000, 26000, 27000}},
        {13, {11000, 14100, 17000, 22005, 22006}},
        {14, {28000, 28001}},
        {15, {14027, 14029}},
        {16, {-1, 0, 56, 14002, 14026, 14030, 20006, 20107, 21014, 22007, 25001, 28002, 40000}},
    };
    for (const auto& [type, codes] : codesByType) {
        for (const int code : codes) {
            EXPECT_EQ(ConvertToErrorType(code), type) << code;
        }
    }
}

TEST(DeviceMessage, ReachesTheHostAsTextAndSurvivesAThrowingHandler) {
    // Static, so that the handler can reach it without a capture.
    static std::string received;
    LYRAProxy proxy(0);
    // No handler is registered yet, and the call must simply return.
    proxy.MessageFromDevice(5, 1);
    proxy.RegisterDeviceMessageHandler([](long type, const char* text) {
        received = std::to_string(type) + ": " + text;
        // The text is stored before the throw. An exception that got out of MessageFromDevice
        // would fail the test.
        throw VELA_SDK::Exception();
    });
    proxy.MessageFromDevice(5, -42);
    // The host sees type 0, not the 5 passed in, and the second argument as text.
    EXPECT_EQ(received, "0: -42");
}

TEST(Tristimulus, TheFirstImplausibleReflectanceDecides) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    const ColorMetryProvider provider;
    const auto colorWith = [&](float first, float second) {
        // The other 34 values are plausible, so only the first two can cause a refusal.
        std::vector<float> spectrum(36, 0.5f);
        spectrum[0] = first;
        spectrum[1] = second;
        provider.GetTristimulus(spectrum);
    };
    const auto refusal = [&](float first, float second) -> std::string {
        return Caught<SDKError>([&] { colorWith(first, second); }).what();
    };

    // Both limits belong to the range.
    EXPECT_NO_THROW(colorWith(0, 2));
    // nextafter gives the smallest float above 2. Each of these two spectra has two faults in
    // opposite order, so the message shows which value was met first.
    EXPECT_EQ(refusal(std::nextafter(2.0f, 3.0f), kNan), "spectral value out of tolerance");
    EXPECT_EQ(refusal(kNan, 3), "NOT A NUMBER");
}

TEST(Tristimulus, TheFirstComponentIsCheckedAgainstTheRangeOfItsSpace) {
    // A fluorescent white of 1.6 has Y = 160 and reaches the top of the red codes.
    const std::vector<float> glowing(36, 1.6f);
    const struct {
        const char* space;
        bool delivered;
    } cases[] = {{"CIEXYZ", false}, {"CIExyY", true}, {"CIELab", true}, {"RGB", true}};
    for (const auto& c : cases) {
        // A new provider for each case, so that no condition carries over.
        ColorMetryProvider provider;
        provider.SetCondition("ColorSpaceDescription.Type", c.space);
        if (c.delivered) {
            EXPECT_NO_THROW(provider.GetTristimulus(glowing)) << c.space;
        } else {
            const auto refusal = Caught<LYRAException>([&] { provider.GetTristimulus(glowing); });
            // The text speaks of L although the refused component is X.
            EXPECT_STREQ(refusal.what(), "L value out of tolerance") << c.space;
            EXPECT_EQ(refusal.code, kImplausibleSpectrum) << c.space;
        }
    }
    ColorMetryProvider rgb;
    rgb.SetCondition("ColorSpaceDescription.Type", "RGB");
    // Exactly 255, so the red code is held at its top and not merely accepted.
    EXPECT_EQ(rgb.GetTristimulus(glowing)[0], 255.0f);
}

}  // namespace
