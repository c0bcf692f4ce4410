#include "platform/video/default_palette.h"

#include <array>
#include <cstdint>

namespace rastex {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The sixteen standard colours, 6-bit DAC values.
constexpr std::array<Rgb, 16> kStandardColours = {{
    {0, 0, 0},     // 0 black
    {0, 0, 42},    // 1 blue
    {0, 42, 0},    // 2 green
    {0, 42, 42},   // 3 cyan
    {42, 0, 0},    // 4 red
    {42, 0, 42},   // 5 magenta
    {42, 21, 0},   // 6 brown
    {42, 42, 42},  // 7 light grey
    {21, 21, 21},  // 8 dark grey
    {21, 21, 63},  // 9 light blue
    {21, 63, 21},  // 10 light green
    {21, 63, 63},  // 11 light cyan
    {63, 21, 21},  // 12 light red
    {63, 21, 63},  // 13 light magenta
    {63, 63, 21},  // 14 yellow
    {63, 63, 63},  // 15 white
}};

constexpr std::array<uint8_t, 16> kGreyRamp = {0,  5,  8,  11, 14, 17, 20, 24,
                                               28, 32, 36, 40, 45, 50, 56, 63};

// Channel levels of one block of the colour wheel, darkest to brightest, by intensity
// (bright, dim, dark) and saturation (high, medium, low).
constexpr std::array<std::array<uint8_t, 5>, 9> kWheelLevels = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

void SetEntry(DacPalette& dac, int index, Rgb c) {
  uint8_t* e = dac.Entry(index);
  e[0] = c.r;
  e[1] = c.g;
  e[2] = c.b;
}

// 24 hues from blue over magenta, red, yellow and green back towards blue: each step raises or
// lowers one channel by one level.
void FillWheel(DacPalette& dac, int first, const std::array<uint8_t, 5>& lv) {
  int r = 0, g = 0, b = 4;
  // Which channel moves in each of the six sextants, and in which direction.
  constexpr std::array<std::array<int, 2>, 6> kMoves = {{
      {0, +1},  // red up
      {2, -1},  // blue down
      {1, +1},  // green up
      {0, -1},  // red down
      {2, +1},  // blue up
      {1, -1},  // green down
  }};
  int index = first;
  for (const auto& move : kMoves) {
    for (int step = 0; step < 4; ++step) {
      SetEntry(dac, index++, Rgb{lv[r], lv[g], lv[b]});
      int* channel = move[0] == 0 ? &r : move[0] == 1 ? &g : &b;
      *channel += move[1];
    }
  }
}

}  // namespace

DacPalette DefaultSixteenColourPalette() {
  DacPalette dac;
  for (int i = 0; i < 16; ++i) SetEntry(dac, i, kStandardColours[i]);
  return dac;
}

DacPalette DefaultVgaPalette() {
  DacPalette dac = DefaultSixteenColourPalette();
  for (int i = 0; i < 16; ++i) SetEntry(dac, 16 + i, Rgb{kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]});
  for (size_t block = 0; block < kWheelLevels.size(); ++block) {
    FillWheel(dac, 32 + static_cast<int>(block) * 24, kWheelLevels[block]);
  }
  return dac;
}

}  // namespace rastex
