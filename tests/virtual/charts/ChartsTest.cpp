/*
 * Checks the generated charts against facts found without their own code: barcode bars against
 * another encoder's dump, barcode text against sums done by hand, and patch colours against each
 * other. The last check guards the system tests, which could otherwise pass with patches mixed up.
 */
#include "virtual/charts/Charts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <stdexcept>

#include "virtual/charts/Code39.h"

namespace Virtual {
namespace {

// The bands are not averaged: one band that differs enough tells two spectra apart.
float LargestDifference(const Spectrum& one, const Spectrum& other) {
    float largest = 0;
    for (int band = 0; band < kBands; ++band) {
        largest = std::max(largest, std::abs(one[band] - other[band]));
    }
    return largest;
}

TEST(Charts, BarcodePatternsAreThoseOfAnIndependentEncoder) {
    // zint --barcode=8 --dump, which adds '*' at both ends; a wide element is two bits.
    const std::string text = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. ";
    const std::string dump =
        "96D536B4AD656D95535B4D566AA5B696ACB5A96B4B6D2AB2DACAB6554DB53569AACD6A9AD4DB52AD36B4ADA5"
        "566D595ACAB659569AB66AA5AD96A9B54ADB2B535A96D";
    std::string expected;
    for (const char digit : dump) {
        // Each hex digit stands for four modules, with 1 for a bar: '9' becomes 1001.
        expected += std::bitset<4>(std::stoul(std::string{digit}, nullptr, 16)).to_string();
    }

    std::string printed;
    for (const char character : '*' + text + '*') {
        // A narrow space parts the characters. With 12 modules each, 41 characters and 40 gaps
        // make 532 modules, which are the 133 hex digits of the dump.
        if (!printed.empty()) printed += '0';
        bool isBar = true;
        for (const char element : Code39Pattern(character)) {
            printed.append(element == 'w' ? 2 : 1, isBar ? '1' : '0');
            isBar = !isBar;
        }
    }
    EXPECT_EQ(printed, expected);
}

TEST(Charts, BarcodeHoldsLayoutTextAndChecksumInWholeGroups) {
    // The checksum is the sum of the character codes including the '*': 65 + 66 + 42 = 173.
    EXPECT_EQ(BarcodeChart({}, {.text = "AB"}).barcodeSymbols, "AB*173");
    // 0A and 1E are the 10 rows and 30 columns in hex. The codes up to the '*' add up to 546, and
    // a leading zero brings the text to 14 symbols.
    EXPECT_EQ(SelfDescribingChart({.rows = 10, .columns = 30}, {.text = "A"}).barcodeSymbols,
              "0A1E0808A*0546");

    // Code 39 has no lower-case letters.
    EXPECT_THROW(BarcodeChart({}, {.text = "ab"}), std::invalid_argument);
    EXPECT_THROW(BarcodeChart({}, {.text = std::string(40, 'A')}), std::invalid_argument);
    EXPECT_THROW(SelfDescribingChart({.patch = {6.1, 8}}), std::invalid_argument);
}

// A measurement is judged to 0.003, so it cannot pass with a row or column slipped.
TEST(Charts, NearbyPatchesDifferFarMoreThanAMeasurementMay) {
    const auto patches = StandardChart({.rows = 12, .columns = 12}).patches;
    for (std::size_t one = 0; one < 144; ++one) {
        // Stopping below one compares each of the 10296 pairs once and no patch with itself.
        for (std::size_t other = 0; other < one; ++other) {
            EXPECT_GT(LargestDifference(patches[one / 12][one % 12].ink.reflectance,
                                        patches[other / 12][other % 12].ink.reflectance),
                      0.015)
                << "patches " << one << " and " << other;
        }
    }
}

}  // namespace
}  // namespace Virtual
