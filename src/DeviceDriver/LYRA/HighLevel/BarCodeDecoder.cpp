/*
 * Turns a grey picture of Code 39 bars into text, all within the constructor. The picture is made
 * black and white and cut into rows, and only rows with the most common number of characters go
 * on; each becomes a list of run widths, then a text, and neighbouring rows vote. An empty row
 * marks the end of a group, and SelectRows, ElementWidths and AssembleText must agree on that. An
 * unreadable picture raises no error here.
 */
#include "DeviceDriver/LYRA/HighLevel/BarCodeDecoder.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

namespace Corvana::DeviceDriver::LYRA::HighLevel {
namespace {

constexpr unsigned char kBlack = 0;
constexpr unsigned char kWhite = 255;
constexpr int kBarsPerCharacter = 5;
constexpr std::size_t kElementsPerCharacter = 9;
// Stands for a row whose bars do not fill whole characters. No real count reaches it: 65535 bytes
// hold at most 32768 bars, which is 6553 characters.
constexpr std::uint16_t kNoWholeCharacters = 65535;
constexpr std::size_t kMinVoters = 3;

// Bar, space, bar and so on; 1 is wide. "$", "/", "+" and "%" have no wide bar and cannot be told
// by relative widths, so they are left out.
constexpr std::pair<std::string_view, char> kSymbols[] = {
    {"000110100", '0'}, {"100100001", '1'}, {"001100001", '2'}, {"101100000", '3'},
    {"000110001", '4'}, {"100110000", '5'}, {"001110000", '6'}, {"000100101", '7'},
    {"100100100", '8'}, {"001100100", '9'}, {"100001001", 'A'}, {"001001001", 'B'},
    {"101001000", 'C'}, {"000011001", 'D'}, {"100011000", 'E'}, {"001011000", 'F'},
    {"000001101", 'G'}, {"100001100", 'H'}, {"001001100", 'I'}, {"000011100", 'J'},
    {"100000011", 'K'}, {"001000011", 'L'}, {"101000010", 'M'}, {"000010011", 'N'},
    {"100010010", 'O'}, {"001010010", 'P'}, {"000000111", 'Q'}, {"100000110", 'R'},
    {"001000110", 'S'}, {"000010110", 'T'}, {"110000001", 'U'}, {"011000001", 'V'},
    {"111000000", 'W'}, {"010010001", 'X'}, {"110010000", 'Y'}, {"011010000", 'Z'},
    {"010000101", '-'}, {"110000100", '.'}, {"011000100", ' '}, {"010010100", '*'},
};

using RowsByCount = std::map<std::uint16_t, std::uint16_t>;

bool CompareFrequency(const RowsByCount::value_type& a, const RowsByCount::value_type& b) {
    return a.second < b.second;
}

// A character has two wide bars and one wide space, whatever the scale of the print.
std::string PatternOf(std::span<const std::uint16_t> widths) {
    std::array bars{widths[0], widths[2], widths[4], widths[6], widths[8]};
    // Widest first, so bars[1] is the narrower of the two wide bars and serves as the limit for
    // all five.
    std::sort(bars.begin(), bars.end(), std::greater<>());
    const std::uint16_t wideSpace = std::max({widths[1], widths[3], widths[5], widths[7]});

    std::string pattern;
    for (std::size_t k = 0; k < widths.size(); ++k) {
        // Widths 2 2 2 5 6 2 5 2 2 give a limit of 5 for bars and for spaces, hence 000110100, a
        // '0'. If a third bar is as wide as the second, there is a one too many and no symbol
        // matches.
        pattern += widths[k] < (k % 2 == 0 ? bars[1] : wideSpace) ? '0' : '1';
    }
    return pattern;
}

}  // namespace

BarCodeDecoder::BarCodeDecoder(const std::vector<unsigned char>& picture, std::uint16_t bytesPerRow,
                               std::uint8_t threshold)
    : rowWidth(bytesPerRow), level(threshold) {
    Picture blackAndWhite = picture;
    for (unsigned char& value : blackAndWhite) {
        value = Threshold(value);
    }
    // The rows are views into blackAndWhite, which must stay alive and unchanged until their
    // widths are taken.
    const std::vector<Row> rows = SplitRows(blackAndWhite);
    std::vector<Widths> widths;
    for (Row row : SelectRows(rows, MostFrequentCount(rows))) {
        widths.push_back(ElementWidths(row));
    }
    text = AssembleText(widths);
}

unsigned char BarCodeDecoder::Threshold(unsigned char value) const {
    return value > level ? kWhite : kBlack;
}

std::vector<BarCodeDecoder::Row> BarCodeDecoder::SplitRows(const Picture& picture) const {
    std::vector<Row> rows;
    // Without the test for zero the loop would never end, as even an empty rest holds a row of no
    // bytes. An incomplete last row is dropped.
    for (Row rest = picture; rowWidth > 0 && rest.size() >= rowWidth;
         rest = rest.subspan(rowWidth)) {
        rows.push_back(rest.first(rowWidth));
    }
    return rows;
}

std::uint16_t BarCodeDecoder::CountCharacters(Row row) {
    int bars = 0;
    // Starting from white makes a bar at the very edge of the row count too.
    unsigned char previous = kWhite;
    for (unsigned char value : row) {
        bars += previous == kWhite && value == kBlack;
        previous = value;
    }
    return bars % kBarsPerCharacter == 0 ? bars / kBarsPerCharacter : kNoWholeCharacters;
}

std::uint16_t BarCodeDecoder::MostFrequentCount(const std::vector<Row>& rows) {
    RowsByCount histogram;
    for (Row row : rows) {
        const std::uint16_t count = CountCharacters(row);
        // Blank rows and rows with broken characters get no say, however many there are.
        if (count != 0 && count != kNoWholeCharacters) ++histogram[count];
    }
    // With 0, SelectRows picks the blank rows; they have no elements, so the text comes out empty.
    if (histogram.empty()) return 0;
    // On a tie the smaller count wins: the map is in ascending order and max_element returns the
    // first maximum.
    return std::max_element(histogram.begin(), histogram.end(), CompareFrequency)->first;
}

// Each run of rows with that many characters is followed by one empty row, as a separator.
std::vector<BarCodeDecoder::Row> BarCodeDecoder::SelectRows(const std::vector<Row>& rows,
                                                            std::uint16_t count) {
    std::vector<Row> selected;
    const auto separate = [&] {
        if (!selected.empty() && !selected.back().empty()) selected.emplace_back();
    };
    for (Row row : rows) {
        if (CountCharacters(row) == count) {
            selected.push_back(row);
        } else {
            separate();
        }
    }
    // Closes the last group. AssembleText votes only at an empty row and would lose that group
    // otherwise.
    separate();
    return selected;
}

// The white before, between and after the characters is no element.
BarCodeDecoder::Widths BarCodeDecoder::ElementWidths(Row row) {
    Widths widths;
    for (auto start = row.begin(); start != row.end();) {
        // Relies on Threshold having left nothing but kBlack and kWhite in the row.
        const auto end = std::find(start, row.end(), *start == kBlack ? kWhite : kBlack);
        // After nine elements, or eighteen, the next white is the gap to the following character.
        const bool withinCharacter = widths.size() % kElementsPerCharacter != 0;
        if (*start == kBlack || withinCharacter) {
            widths.push_back(static_cast<std::uint16_t>(end - start));
        }
        start = end;
    }
    return widths;
}

std::string BarCodeDecoder::AssembleText(const std::vector<Widths>& rows) {
    std::string joined;
    std::vector<std::string> group;
    for (const Widths& row : rows) {
        if (row.empty()) {
            joined += Vote(group);
            group.clear();
        } else {
            group.push_back(DecodeRow(row));
        }
    }
    return joined;
}

std::string BarCodeDecoder::DecodeRow(const Widths& widths) {
    std::string characters;
    for (std::size_t i = 0; i + kElementsPerCharacter <= widths.size();
         i += kElementsPerCharacter) {
        characters += PatternToCharacter(PatternOf({&widths[i], kElementsPerCharacter}));
    }
    return characters;
}

char BarCodeDecoder::PatternToCharacter(const std::string& pattern) {
    for (const auto& [symbol, character] : kSymbols) {
        if (symbol == pattern) return character;
    }
    return kUnreadable;
}

std::string BarCodeDecoder::Vote(const std::vector<std::string>& group) {
    if (group.size() < kMinVoters) return {};
    // Three of five rows must agree. A text with three votes turns up among the first three rows,
    // so the later ones need not be tried as candidates.
    const auto needed = (std::ssize(group) + 1) / 2;
    for (auto voter = group.begin(); voter != group.begin() + needed; ++voter) {
        if (std::count(voter, group.end(), *voter) >= needed) return *voter;
    }
    // One question mark for each character, as the rows of a group all have the same number of
    // them. Ahead of the checksum they make BarCode refuse the reading.
    return std::string(group.front().size(), kUnreadable);
}

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
