// The test card's sharpness fields: gratings, 8x8 pattern cells, corner fields, spectrum bars.
#pragma once

#include <array>
#include <vector>

#include "frame/program.h"
#include "platform/graph/graphics_device.h"

namespace rastex {

extern const std::array<FillPatternType, 15> kPatternTable;

// An inclusive rectangle of the screen.
struct FieldArea {
  int x1, y1, x2, y2;
};

void DrawCentralBlock(Program& p);
// Where the central block's fields lie: grating strip, left and right pattern columns,
// horizontal and vertical spectrum bars.
std::array<FieldArea, 5> CentralBlockAreas(const Program& p);
// On a screen much wider or taller than the composition (not at the classic sizes), the copies
// of the grating strip and the two pattern columns towards the edges, as for CentralBlockAreas.
std::vector<std::array<FieldArea, 3>> RepeatedDetailAreas(const Program& p);
// A corner field with all its cells; corner 0..3 is top left, top right, bottom left, bottom
// right.
FieldArea CornerFieldArea(const Program& p, int corner);
void DrawGratingStrip(Program& p, int x, int y);
void DrawLeftPatternColumn(Program& p, int x, int y);
void DrawRightPatternColumn(Program& p, int x, int y);
void DrawCornerField(Program& p, int corner);
void DrawCornerSquares(Program& p);

}  // namespace rastex
