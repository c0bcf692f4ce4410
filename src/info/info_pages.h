// The three information pages: manual, program page, VESA information.
#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

// Draws page 1, 2 or 3; any other number draws nothing.
void DrawInfoPage(Program& p, int16_t page);

}  // namespace rastex
