#pragma once

#include "frame/program.h"

namespace rastex {

// The two halves, without the wait: the body of ShowMoireImage.
void DrawMoireImage(Program& p);
void ShowMoireImage(Program& p);

}  // namespace rastex
