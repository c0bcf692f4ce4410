// Placeholder until this pattern is built; its owner replaces this file.
#include "patterns/grid.h"

namespace rastex {

void DrawGridLines(Program&, int) {}
void DrawGridCircles(Program&, int) {}

}  // namespace rastex
