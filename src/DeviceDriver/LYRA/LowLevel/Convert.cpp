/*
 * Writes integers as hex fields of fixed width and reads them back, throwing when a value does not
 * fit or a field cannot be read. The writers check the range first because ToHex keeps just the
 * low digits. On reading, the four-character field is folded back to a signed number, the
 * two-character one is not.
 */
#include "DeviceDriver/LYRA/LowLevel/Convert.h"

#include <optional>

#include "Utilities/Exceptions/LYRAException.h"
#include "Utilities/Tools/ClassicText.h"

namespace {

// Accepts the signed and the unsigned range together: two digits take -128 to 255.
bool Fits(int value, int digits) {
    const int range = 1 << (4 * digits);
    return value >= -range / 2 && value < range;
}

std::string ToHex(int value, int digits) {
    std::string text;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        // Masking gives negative values in two's complement, so -2 in two digits is fe.
        text += "0123456789abcdef"[(value >> shift) & 0xF];
    }
    return text;
}

std::optional<int> FromHex(const std::string& text, std::size_t position, std::size_t width) {
    // The position is tested first because the unsigned subtraction would wrap for one behind the
    // end.
    if (position > text.size() || text.size() - position < width) return std::nullopt;

    Corvana::Utilities::Tools::Classic<std::istringstream> field(text.substr(position, width));
    int value = 0;
    if (!(field >> std::hex >> value)) return std::nullopt;
    return value;
}

}  // namespace

std::string CConvert::Get1ByteHexStr(int value) const {
    if (!Fits(value, 1)) throw LYRAException(kNoCode, "int8 overflow", VELA_HERE);
    return ToHex(value, 1);
}

std::string CConvert::Get2ByteHexStr(int value) const {
    if (!Fits(value, 2)) throw LYRAException(kNoCode, "int8 overflow", VELA_HERE);
    return ToHex(value, 2);
}

std::string CConvert::Get4ByteHexStr(int value) const {
    if (!Fits(value, 4)) throw LYRAException(kNoCode, "int16 overflow", VELA_HERE);
    return ToHex(value, 4);
}

int CConvert::Get8BitInt(const std::string& text, std::size_t position) const {
    const auto value = FromHex(text, position, 2);
    if (!value) throw LYRAException(kNoCode, "String to int8 failed", VELA_HERE);
    return *value;
}

int CConvert::Get16BitInt(const std::string& text, std::size_t position) const {
    const auto value = FromHex(text, position, 4);
    if (!value) throw LYRAException(kNoCode, "String to int16 failed", VELA_HERE);
    // The field fffe reads as 65534 and becomes -2.
    return *value > 32767 ? *value - 65536 : *value;
}
