#pragma once

#include <array>

#include "frame/program.h"
#include "patterns/detail_fields.h"

namespace rastex {

// The whole card on the cleared screen; reads WithText and PositiveMode. Does not wait.
void DrawTestCard(Program& p);

// The card's layers over the grid and the central block.
void DrawCardCircles(Program& p, int colour);
void DrawWedges(Program& p, int write_mode, bool positive);
void DrawEdgeBars(Program& p, bool positive);
void DrawColourBars(Program& p);
// The white bars along the edges, the left block and the four inner squares of the central
// block, as drawn on the negative card.
std::array<FieldArea, 15> EdgeBarAreas(const Program& p);

}  // namespace rastex
