// The second panel, "Mehr": the patterns for flat panels and televisions, in the menu's style.
#pragma once

#include "frame/program.h"

namespace rastex {

// Shows the panel and runs its patterns until Esc or its button leads back to the menu (drawn
// anew), or "x" or its button ends the program: then the shared event carries 'x'.
void RunMorePanel(Program& p);

// What an event chooses on the panel: 1..6 a pattern, kMoreBack, kMoreExit, or 0.
inline constexpr int kMoreBack = 7;
inline constexpr int kMoreExit = 8;
int MoreHitTest(const Program& p, const InputEvent& event);
// The panel's button for choice `choice` (1..8), where it is drawn and clicked.
MenuButton MoreButton(const Program& p, int choice);

}  // namespace rastex
