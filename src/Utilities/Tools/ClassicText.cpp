/*
 * Formats doubles with std::to_chars, which ignores every locale.
 */
#include "Utilities/Tools/ClassicText.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace Corvana::Utilities::Tools {

namespace {

std::string Format(double value, std::chars_format format, int precision) {
    // The largest double has 309 digits before the point.
    std::array<char, 400> text;
    // The largest double leaves room for 90 decimals, or 89 with a minus sign; beyond the buffer
    // the call reports an error.
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    if (result.ec != std::errc()) throw std::length_error("too many digits requested");
    // No terminating zero is written, so the end pointer sets the length.
    return {text.data(), result.ptr};
}

}  // namespace

// 1234567 with 6 digits gives "1.23457e+06".
std::string FormatGeneral(double value, int significantDigits) {
    return Format(value, std::chars_format::general, significantDigits);
}

std::string FormatFixed(double value, int decimals) {
    return Format(value, std::chars_format::fixed, decimals);
}

}  // namespace Corvana::Utilities::Tools
