// One pass of the main loop: wait for an event, hit-test it, run the command to its end.
#pragma once

#include "frame/program.h"
#include "menu/menu_state.h"

namespace rastex {

void DispatchCommand(Program& p, MenuState& menu);
void ChangeResolution(Program& p, MenuState& menu, int16_t mode, int button);

}  // namespace rastex
