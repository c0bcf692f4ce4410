#pragma once

#include "frame/program.h"

namespace rastex {

void ShowColourFields(Program& p);
void DrawLinearityCircles(Program& p);
// One field: the whole screen in `colour` with the five circles on it.
void DrawColourField(Program& p, int colour);

}  // namespace rastex
