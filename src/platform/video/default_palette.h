// The DAC contents the card and the graphics drivers load when they open a mode.
#pragma once

#include "platform/video/surface.h"

namespace rastex {

// The sixteen standard colours by name: their indices in both default palettes.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

// 0-15 the sixteen standard colours, 16-31 a grey ramp, 32-247 the colour wheel in three
// intensities and three saturations, 248-255 black.
DacPalette DefaultVgaPalette();

// 0-15 the sixteen standard colours, the rest black.
DacPalette DefaultSixteenColourPalette();

}  // namespace rastex
