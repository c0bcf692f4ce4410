// Placeholder until this pattern is built; its owner replaces this file.
#include "patterns/moire.h"
#include "menu/input.h"

namespace rastex {

void ShowMoireImage(Program& p) { WaitEvent(p); }

}  // namespace rastex
