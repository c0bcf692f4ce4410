// The linked fonts and drivers on a graphics device, and one mode opened: how everything that
// draws outside the program (the picture generator, the demo sheet, benchmarks, library tests)
// gets a screen to draw on.
#pragma once

#include <string>

#include "platform/graph/graphics_device.h"

namespace rastex {

struct LinkedGraphics {
  int complex_font = -1;
  int small_font = -1;
  int bold_font = -1;
  int driver256 = -1;  // installed driver numbers
  int driver16 = -1;
};

// Registers the three linked stroked fonts and installs and registers both linked drivers.
LinkedGraphics RegisterLinkedGraphics(GraphicsDevice& gd);

// Opens `mode` of the installed `driver`; false, with the library's message in `error`, when
// that fails.
bool OpenGraphicsMode(GraphicsDevice& gd, int driver, int mode, std::string* error);

}  // namespace rastex
