// The layout grid: 16 x 12 square units (15 x 12 at 1280x1024) and the conversion of a
// coordinate in units to pixels.
#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

// Takes the new mode's size and sets the aspect ratio to 1:1; call after every mode set.
void ComputeLayout(Program& p);

// One coordinate (x or y alike) in layout units to pixels: trunc(v * LayoutUnit), minus one
// when positive. Not additive: callers scale each term of a sum by itself.
int16_t ScaleToPixels(const Program& p, double v);

}  // namespace rastex
