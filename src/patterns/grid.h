#pragma once

#include "frame/program.h"

namespace rastex {

// The two-pixel frame, the grid lines in `colour`, and the frame again.
void DrawGridLines(Program& p, int colour);
void DrawGridCircles(Program& p, int colour);

}  // namespace rastex
