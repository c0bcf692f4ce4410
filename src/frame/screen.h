// What every screen draws with: the viewports and the titled box (and, through the palette
// header, the standard colours' names).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/program.h"
#include "platform/video/default_palette.h"

namespace rastex {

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
