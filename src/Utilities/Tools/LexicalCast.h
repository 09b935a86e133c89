#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "Utilities/Tools/ClassicText.h"

namespace Corvana::Utilities::Tools {

namespace Detail {

/// An integer that a stream treats as a number, which bool and the characters are not.
template <class T>
constexpr bool kIsInteger = std::is_integral_v<T> && sizeof(T) > 1;

template <class To, class From>
To CastThroughStream(const From& value) {
    Classic<std::stringstream> stream;
    stream << value;
    // The stream would wrap "-1" round to the largest value.
    if (std::is_unsigned_v<To> && (stream >> std::ws).peek() == '-') {
        stream.setstate(std::ios::failbit);
    }
    To result{};
    if (!(stream >> result)) {
        throw std::invalid_argument(Concat("lexical_cast(): fail to convert '", value, "' from ",
                                           typeid(From).name(), " to ", typeid(To).name()));
    }
    return result;
}

}  // namespace Detail

/// Converts as a stream in the classic locale does: six significant digits, leading white space
/// skipped, trailing text ignored. Throws std::invalid_argument when nothing can be read.
template <class To, class From>
To lexical_cast(const From& value) {
    // Every result getter comes through here, and building a stream costs more than a colour.
    if constexpr (std::is_same_v<To, std::string> && Detail::kIsInteger<From>) {
        return std::to_string(value);
    } else {
        if constexpr (Detail::kIsInteger<To> && std::is_same_v<From, std::string>) {
            To result{};
            const char* const text = value.data();
            if (std::from_chars(text, text + value.size(), result).ec == std::errc()) return result;
        }
        return Detail::CastThroughStream<To>(value);
    }
}

}  // namespace Corvana::Utilities::Tools
