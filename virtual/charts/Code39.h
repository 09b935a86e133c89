#pragma once

#include <string_view>

namespace Virtual {

/// A character's nine elements, bars and spaces in turn: 'w' for a wide one, 'n' for a narrow one.
/// Throws `std::invalid_argument` for a character that the instrument cannot read.
std::string_view Code39Pattern(char character);

}  // namespace Virtual
