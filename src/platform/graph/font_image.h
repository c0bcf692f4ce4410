// The fonts as linked into the program. The stroked fonts and the 8x8 bitmap face are generated
// at build time (tools/fontgen) and indexed by CP437 code.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/graph/graphics_device.h"

namespace rastex {

// One vertex of a glyph outline in font units, x to the right of the glyph origin and y down
// from the baseline. A vertex equal to kPenUp ends the current stroke.
struct FontPoint {
  int8_t x;
  int8_t y;
};
inline constexpr int8_t kPenUpMarker = -128;

struct StrokeGlyph {
  uint16_t first;   // index of its first vertex in FontImage::points
  uint16_t count;   // number of vertices, pen-up markers included
  uint8_t advance;  // distance to the next glyph origin, font units
};

struct FontImage {
  std::string_view name;  // "Complex", "Small", "Bold"
  int number;             // the font number registration files it under
  // Pixels per font unit at the natural size (character size 4): scale_num / scale_den.
  int scale_num;
  int scale_den;
  int ascent;                           // font units above the baseline, accents included
  int descent;                          // font units below the baseline
  std::span<const StrokeGlyph> glyphs;  // 256 entries, by CP437 code
  std::span<const FontPoint> points;
};

// The 8x8 bitmap face (font 0): eight bytes a character, top row first, bit 7 leftmost.
const std::array<uint8_t, 2048>& BitmapFont8x8();

}  // namespace rastex
