/*
 * Translates one character into its bar pattern through two parallel tables: the place of the
 * character in the first is the index of its pattern in the second.
 */
#include "virtual/charts/Code39.h"

#include <array>
#include <stdexcept>
#include <string>

namespace Virtual {
namespace {

constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *";

// Keeps the order of `kCharacters`, which also sets the length: a pattern left out would shift
// those after it and leave an empty one at the end.
constexpr std::array<std::string_view, kCharacters.size()> kPatterns{
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn",
    "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw",
    "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww",
    "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn",
    "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnnwnwnn",
};

}  // namespace

std::string_view Code39Pattern(char character) {
    const auto index = kCharacters.find(character);
    if (index == std::string_view::npos) {
        throw std::invalid_argument(std::string("no barcode character: ") + character);
    }
    // '-' is at 36 and gives "nwnnnnwnw". The view refers to a literal, so it stays valid.
    return kPatterns[index];
}

}  // namespace Virtual
