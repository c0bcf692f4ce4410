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

// Where the card's circles lie: the large and the small one around the centre, then the
// corners top left, top right, bottom left, bottom right.
struct CardCircle {
  int x, y, radius;
};
std::array<CardCircle, 6> CardCircles(const Program& p);
// The four colour strips along the top of the central area and the two at its bottom.
std::array<FieldArea, 6> ColourBars(const Program& p);
// The edge bars' band: pixel offsets from the edge of their first and last lines, and the
// colour strips' height. At the classic sizes 2, 22 and 24 pixels; elsewhere the same share of
// the unit.
struct EdgeBand {
  int near, far;
};
EdgeBand EdgeBarBand(const Program& p);
int ColourStripHeight(const Program& p);

}  // namespace rastex
