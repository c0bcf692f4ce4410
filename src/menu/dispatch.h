// One pass of the main loop: wait for an event, hit-test it, run the command to its end.
#pragma once

#include "frame/program.h"

namespace rastex {

void DispatchCommand(Program& p);
void ChangeResolution(Program& p, int16_t mode, int button);

}  // namespace rastex
