// Placeholder until this pattern is built; its owner replaces this file.
#include "patterns/test_card.h"

namespace rastex {

void DrawTestCard(Program&) {}

}  // namespace rastex
