// What a linked driver brings along: the name its header carries, its colour count and its mode
// table. RegisterDriverImage files an image under the installed driver of the same name.
#pragma once

#include <span>
#include <string_view>

#include "platform/graph/graphics_device.h"

namespace rastex {

struct DriverMode {
  int width;
  int height;
  bool operator==(const DriverMode&) const = default;
};

// A mode table entry of no fixed size: InitGraph opens it at the size the video card gives as
// its native size, and refuses it (invalid mode) where the card has none.
inline constexpr DriverMode kNativeDriverMode = {0, 0};

struct DriverImage {
  std::string_view name;  // upper case, compared with the installed names
  int colors;             // 256 or 16
  std::span<const DriverMode> modes;
  // The aspect ratio InitGraph sets (vertical radius = radius * aspect_x / aspect_y). Not
  // square: a program that wants round circles in pixels says SetAspectRatio(1, 1) itself.
  int aspect_x = 9000;
  int aspect_y = 10000;
};

}  // namespace rastex
