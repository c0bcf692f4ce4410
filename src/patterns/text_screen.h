/*
 * Draws the text wallpaper, alone or with a wait and clear.
 */
#pragma once

#include "frame/program.h"

namespace rastex {

void DrawTextScreen(Program& p, bool positive);
void ShowTextScreen(Program& p);

}  // namespace rastex
