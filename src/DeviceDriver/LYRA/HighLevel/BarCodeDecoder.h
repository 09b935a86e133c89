#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Corvana::DeviceDriver::LYRA::HighLevel {

/// Reads Code 39 from a picture whose rows each cross all bars of a group of characters.
///
/// The rows of a group vote on its text, and the groups' texts are joined. What cannot be read
/// becomes "?" or is left out: the caller's checksum decides whether the result is good.
class BarCodeDecoder {
public:
    static constexpr char kUnreadable = '?';

    /// `picture` holds rows of `bytesPerRow` bytes; a byte above `threshold` is white.
    BarCodeDecoder(const std::vector<unsigned char>& picture, std::uint16_t bytesPerRow,
                   std::uint8_t threshold);

    std::string GetText() const { return text; }

private:
    using Picture = std::vector<unsigned char>;
    using Row = std::span<const unsigned char>;
    using Widths = std::vector<std::uint16_t>;

    unsigned char Threshold(unsigned char value) const;
    std::vector<Row> SplitRows(const Picture& picture) const;
    static std::uint16_t CountCharacters(Row row);
    static std::uint16_t MostFrequentCount(const std::vector<Row>& rows);
    static std::vector<Row> SelectRows(const std::vector<Row>& rows, std::uint16_t count);
    static Widths ElementWidths(Row row);
    static std::string AssembleText(const std::vector<Widths>& rows);
    static std::string DecodeRow(const Widths& widths);
    static char PatternToCharacter(const std::string& pattern);
    static std::string Vote(const std::vector<std::string>& group);

    std::uint16_t rowWidth;
    std::string text;
    std::uint8_t level;
};

}  // namespace Corvana::DeviceDriver::LYRA::HighLevel
