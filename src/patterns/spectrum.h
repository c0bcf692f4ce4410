/*
 * Sine ramps fill the DAC registers that the bars index.
 */
#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

// Samples at `n`, then advances it.
int16_t NextRampValue(int16_t& n, int16_t period);
void LoadSpectrumPalette(Program& p);
void DrawSpectrumBar(Program& p, int x1, int y1, int x2, int y2, int direction);

}  // namespace rastex
