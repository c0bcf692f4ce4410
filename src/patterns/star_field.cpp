// Placeholder until this pattern is built; its owner replaces this file.
#include "patterns/star_field.h"

namespace rastex {

uint16_t MeasureTickLoops(Program&) { return 0; }
void RunStarField(Program&) {}

}  // namespace rastex
