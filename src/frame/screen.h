// What every screen draws with: the standard colours, the viewports and the titled box.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/program.h"

namespace rastex {

// The default 16-colour meanings, by the names the screens use.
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

// Character sizes (mult x, div x, mult y, div y) at one classic size; other sizes take those of
// their layout's reference size, scaled.
struct CharSize {
  ClassicSize size;
  int mult_x, div_x, mult_y, div_y;
};
// Sizes without an entry keep the size set before.
void ApplyCharSize(Program& p, std::span<const CharSize> sizes);

void TitledBox(Program& p, int x1, int y1, int x2, int y2, std::string_view title_cp437);
void SetTitleCharSize(Program& p);
void FullViewport(Program& p);
void FrameViewport(Program& p);

}  // namespace rastex
