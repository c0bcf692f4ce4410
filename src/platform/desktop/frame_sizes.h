// The frame sizes a real display shows 1:1.
#pragma once

#include <vector>

#include "platform/host.h"

namespace rastex {

// The program's standard sizes that fit within `desktop` (shown centred), and `modes` (the
// display's own), each once, smallest area first (and of one area, narrowest first).
std::vector<DisplaySize> FrameSizes(DisplaySize desktop, const std::vector<DisplaySize>& modes);

}  // namespace rastex
