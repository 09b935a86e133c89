#pragma once

#include <cstdint>

namespace Virtual {

/// Seeded noise that is the same on every platform, which the standard distributions are not.
class Noise {
public:
    Noise(std::uint64_t seed, double scale) : m_state(seed), m_scale(static_cast<float>(scale)) {}

    /// Triangular, with a standard deviation of the scale.
    float Next() {
        m_state = m_state * 6364136223846793005u + 1442695040888963407u;
        const auto first = static_cast<int>(m_state >> 48);
        const auto second = static_cast<int>(m_state >> 32 & 0xFFFF);
        return static_cast<float>(first - second) * (kSqrt6 / 65536) * m_scale;
    }

private:
    static constexpr float kSqrt6 = 2.4494897f;

    std::uint64_t m_state;
    float m_scale;
};

/// A value from -1 to 1 that is a pixel's own for good.
constexpr float FixedPattern(int pixel) {
    return static_cast<float>(pixel * 37 % 23 - 11) / 11;
}

}  // namespace Virtual
