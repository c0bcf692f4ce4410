// Placeholder until this pattern is built; its owner replaces this file.
#include "pictures/title_screen.h"
#include "menu/input.h"

namespace rastex {

void ShowTitleScreen(Program& p) { WaitEvent(p); }

}  // namespace rastex
