/*
 * Alternates bright and dark full-screen frames in pairs until input arrives.
 */
#pragma once

#include "frame/program.h"

namespace rastex {

void ShowPumpImage(Program& p);
void DrawPumpFrameBright(Program& p);
void DrawPumpFrameDark(Program& p);

}  // namespace rastex
