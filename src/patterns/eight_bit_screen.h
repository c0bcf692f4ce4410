// What the flat-panel patterns share: an 8-bit DAC loaded with their own colours for the time
// they are shown, and legend text that scales with the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/program.h"

namespace rastex {

struct Rgb8 {
  uint8_t r, g, b;
};

// 256 registers of 8-bit red, green, blue.
using Levels = std::array<Rgb8, 256>;

// Register v holds (v, v, v): a pixel's colour index is its grey value.
Levels GreyLevels();
// Register v holds v in each primary that `tint` has at 255 (grey for white, red for red, ...).
Levels TintLevels(Rgb8 tint);

// Saves the DAC, switches it to 8 bits and loads `levels`. Without an 8-bit DAC (no VESA BIOS)
// the values are rounded to the 6 bits there are. Returns what EndLevels needs.
DacPalette BeginLevels(Program& p, const Levels& levels);
// Loads `levels` into the DAC switched by BeginLevels.
void LoadLevels(Program& p, const Levels& levels);
// Back to 6 bits and the registers `saved` from BeginLevels.
void EndLevels(Program& p, const DacPalette& saved);

// One still picture: `draw` on `levels` until a key or click ("x" ends the program), then the
// DAC as before and a cleared screen.
void ShowStill(Program& p, const Levels& levels, void (*draw)(Program&));

// Legend text: the 8x8 face, doubled on screens 900 lines high or more so it stays legible.
int LegendScale(int screen_height);
int LegendHeight(int screen_height);
// `text` (UTF-8) in colour `colour` with its top at y; horiz 0 left, 1 centre, 2 right of x.
void Legend(Program& p, int x, int y, std::string_view text, int colour, int horiz = 1);

// The screen's size in pixels.
int ScreenWidth(const Program& p);
int ScreenHeight(const Program& p);

// A filled rectangle, inclusive corners.
void FillBox(Program& p, int x1, int y1, int x2, int y2, int colour);

}  // namespace rastex
