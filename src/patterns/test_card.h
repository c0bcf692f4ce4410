#pragma once

#include "frame/program.h"

namespace rastex {

// The whole card on the cleared screen; reads WithText and PositiveMode. Does not wait.
void DrawTestCard(Program& p);

// The card's layers over the grid and the central block.
void DrawCardCircles(Program& p, int colour);
void DrawWedges(Program& p, int write_mode, bool positive);
void DrawEdgeBars(Program& p, bool positive);
void DrawColourBars(Program& p);

}  // namespace rastex
