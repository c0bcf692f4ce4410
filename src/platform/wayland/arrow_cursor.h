// The pointer's image: an arrow of our own, black with a white inside, its tip the hot spot.
#pragma once

#include <cstdint>
#include <vector>

namespace rastex::wayland {

struct CursorImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // premultiplied, row by row
};

// The arrow drawn `scale` times its size, pixel for pixel, for an output of that scale.
CursorImage ArrowCursor(int scale);

}  // namespace rastex::wayland
