#pragma once

#include "frame/program.h"

namespace rastex {

// The title picture centred, "Testbilder" over it; waits for a key or click.
void ShowTitleScreen(Program& p);

}  // namespace rastex
