// A window's pixels as the X server has them.
#pragma once

#include "support/motion_band.h"

typedef struct _XDisplay Display;

namespace rastex::testing {

// Taken by the server in one piece: exactly one frame of what the window shows. Empty when the
// window cannot be read.
RgbImage WindowImage(Display* display, unsigned long window);

}  // namespace rastex::testing
