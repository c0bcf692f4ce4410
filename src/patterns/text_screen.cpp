// Placeholder until this pattern is built; its owner replaces this file.
#include "patterns/text_screen.h"
#include "menu/input.h"

namespace rastex {

void DrawTextScreen(Program&, bool) {}
void ShowTextScreen(Program& p) { WaitAnyInput(p); }

}  // namespace rastex
