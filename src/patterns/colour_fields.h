#pragma once

#include "frame/program.h"

namespace rastex {

void ShowColourFields(Program& p);
void DrawLinearityCircles(Program& p);

}  // namespace rastex
