#pragma once

#include <cstddef>
#include <string>

/// The fixed-width hex fields of commands and replies. Failures are LYRAExceptions with code 0.
class CConvert {
public:
    /// One, two or four lower-case digits. The value may be signed or unsigned, but must fit.
    std::string Get1ByteHexStr(int value) const;
    std::string Get2ByteHexStr(int value) const;
    std::string Get4ByteHexStr(int value) const;

    /// The unsigned number in the two characters at the position.
    int Get8BitInt(const std::string& text, std::size_t position) const;
    /// The signed number in the four characters at the position.
    int Get16BitInt(const std::string& text, std::size_t position) const;
};
