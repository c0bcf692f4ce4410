// One pass of the main loop: wait for an event, hit-test it, run the command to its end.
#pragma once

#include "frame/program.h"
#include "menu/menu_state.h"

namespace rastex {

void DispatchCommand(Program& p, MenuState& menu);
void ChangeResolution(Program& p, MenuState& menu, int16_t mode, int button);
// The display changed under the menu: "nativ" takes its size, and the menu comes back on it at
// the resolution it had, or at 640x480 where that one no longer fits.
void ReplanDisplay(Program& p, MenuState& menu);

}  // namespace rastex
