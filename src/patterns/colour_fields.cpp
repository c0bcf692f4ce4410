// Placeholder until this pattern is built; its owner replaces this file.
#include "patterns/colour_fields.h"

namespace rastex {

void ShowColourFields(Program&) {}

}  // namespace rastex
