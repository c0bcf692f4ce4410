// The DAC contents a driver loads when it opens a mode.
#pragma once

#include "platform/surface.h"

namespace rastex {

// 0-15 the sixteen standard colours, 16-31 a grey ramp, 32-247 the colour wheel in three
// intensities and three saturations, 248-255 black.
DacPalette DefaultVgaPalette();

// 0-15 the sixteen standard colours, the rest black.
DacPalette DefaultSixteenColourPalette();

}  // namespace rastex
