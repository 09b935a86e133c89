#pragma once

#include "virtual/Ink.h"

namespace Virtual {

/// The lamp against which emitted light counts as reflectance.
inline constexpr Spectrum kReferenceLamp{
    7.476f,  8.98f,   10.654f, 12.496f, 14.505f, 16.674f, 18.996f, 21.462f, 24.062f,
    26.783f, 29.615f, 32.542f, 35.551f, 38.629f, 41.76f,  44.931f, 48.129f, 51.339f,
    54.548f, 57.745f, 60.917f, 64.054f, 67.145f, 70.181f, 73.154f, 76.056f, 78.879f,
    81.618f, 84.267f, 86.823f, 89.279f, 91.635f, 93.886f, 96.032f, 98.07f,  100.0f};

/// The light that an optical brightener emits; none beyond 550 nm.
inline constexpr Spectrum kBrightenerEmission{0.0f,      0.0f,      0.022627f, 0.083247f, 0.124022f,
                                              0.138232f, 0.154309f, 0.121249f, 0.095324f, 0.079383f,
                                              0.058531f, 0.041963f, 0.029751f, 0.022193f, 0.016392f,
                                              0.011841f, 0.009439f, 0.006235f};

}  // namespace Virtual
