/*
 * Scales a small character drawing up to a premultiplied ARGB image by repeating each character as
 * a block of scale x scale pixels.
 */
#include "platform/wayland/arrow_cursor.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace rastex::wayland {
namespace {

// '#' black, 'o' white, ' ' clear.
constexpr std::array<std::string_view, 17> kArrow = {{
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooo#####",
    "#oo#oo#",
    "#o# #oo#",
    "##  #oo#",
    "#    #oo#",
    "     #oo#",
    "      ##",
}};
// The length of the longest row, "#ooooo#####"; anything drawn further right would be cut off.
constexpr int kArrowWidth = 11;

uint32_t PixelOf(char c) {
  switch (c) {
    case '#':
      return 0xFF000000u;
    case 'o':
      return 0xFFFFFFFFu;
    default:
      return 0;
  }
}

}  // namespace

CursorImage ArrowCursor(int scale) {
  scale = std::max(1, scale);
  CursorImage image;
  image.width = kArrowWidth * scale;
  image.height = static_cast<int>(kArrow.size()) * scale;
  image.argb.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    const std::string_view row = kArrow[static_cast<size_t>(y / scale)];
    for (int x = 0; x < image.width; ++x) {
      const size_t column = static_cast<size_t>(x / scale);
      // Most rows are shorter than the image is wide, and past their end the 0 from assign stays,
      // which is transparent. At scale 2, x = 5 is column 2, so the row "##" leaves it clear.
      if (column < row.size()) {
        image.argb[static_cast<size_t>(y) * image.width + x] = PixelOf(row[column]);
      }
    }
  }
  return image;
}

}  // namespace rastex::wayland
