// The test card's sharpness fields: gratings, 8x8 pattern cells, corner fields, spectrum bars.
#pragma once

#include <array>

#include "frame/program.h"
#include "platform/graph/graphics_device.h"

namespace rastex {

extern const std::array<FillPatternType, 15> kPatternTable;

void DrawCentralBlock(Program& p);
void DrawGratingStrip(Program& p, int x, int y);
void DrawLeftPatternColumn(Program& p, int x, int y);
void DrawRightPatternColumn(Program& p, int x, int y);
void DrawCornerField(Program& p, int corner);
void DrawCornerSquares(Program& p);

}  // namespace rastex
