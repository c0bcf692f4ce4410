#pragma once

#include "frame/program.h"

namespace rastex {

// The whole card on the cleared screen; reads WithText and PositiveMode. Does not wait.
void DrawTestCard(Program& p);

}  // namespace rastex
