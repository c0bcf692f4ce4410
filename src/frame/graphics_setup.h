// Registers the linked fonts and drivers, installs the graphics exit hook, chooses colour depth
// and start resolution and opens graphics mode. Failures end the program with exit code 1.
#pragma once

#include "frame/program.h"

namespace rastex {

void RegisterGraphics(Program& p);
void OpenGraphics(Program& p);
void ReopenGraphics(Program& p, int16_t driver, int16_t mode);

}  // namespace rastex
