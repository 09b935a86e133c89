#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

/// Reads a fuzzer's input from the front. Once it is used up, every number reads as 0 and every
/// text as empty, so that any input is a complete one.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_position == m_size; }

    std::uint8_t Byte() { return Empty() ? 0 : m_data[m_position++]; }

    /// Little-endian.
    template <class Integer>
    Integer Number() {
        using Unsigned = std::make_unsigned_t<Integer>;
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Integer); ++i) {
            value = static_cast<Unsigned>(value | static_cast<Unsigned>(Byte()) << (8 * i));
        }
        return static_cast<Integer>(value);
    }

    /// From 0 to limit.
    int Below(int limit) { return limit <= 0 ? 0 : Number<std::uint16_t>() % (limit + 1); }

    /// A length byte, then so many bytes.
    std::string Text() {
        std::string text;
        for (std::uint8_t length = Byte(); length > 0 && !Empty(); --length) {
            text += static_cast<char>(Byte());
        }
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};
