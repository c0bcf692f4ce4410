// The second panel, "Mehr": the patterns for flat panels and televisions, in the menu's style,
// and from it the third, "Weitere Muster", with the further checks.
#pragma once

#include "frame/program.h"

namespace rastex {

// Shows the panel and runs its patterns until Esc or its button leads back to the menu (drawn
// anew), or "x" or its button ends the program: then the shared event carries 'x'. Esc on the
// third panel leads back to the second.
void RunMorePanel(Program& p);

// What an event chooses on the second panel: 1..6 a pattern, kMoreFurther the third panel,
// kMoreBack, kMoreExit, or 0.
inline constexpr int kMoreFurther = 7;
inline constexpr int kMoreBack = 8;
inline constexpr int kMoreExit = 9;
int MoreHitTest(const Program& p, const InputEvent& event);
// The second panel's button for choice `choice` (1..kMoreExit), where it is drawn and clicked.
MenuButton MoreButton(const Program& p, int choice);

// The third panel: 1..11 a pattern, then back and exit.
inline constexpr int kFurtherPatterns = 11;
inline constexpr int kFurtherBack = 12;
inline constexpr int kFurtherExit = 13;
MenuButton FurtherButton(const Program& p, int choice);

}  // namespace rastex
