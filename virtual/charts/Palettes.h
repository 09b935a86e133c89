#pragma once

#include "virtual/Ink.h"

namespace Virtual {

/// Print colours on brightened paper, scattered so that no patch resembles one near it.
Ink DistinctColor(int row, int column);

/// Twelve rows of 24: the hue circle from pale to deep, and a gray scale below it.
Ink DemoColor(int row, int column);

}  // namespace Virtual
