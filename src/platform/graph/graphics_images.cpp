/*
 * Copies rectangles between the screen and a byte buffer. The buffer starts with width minus one
 * and height minus one, two bytes each with the low byte first, followed by one byte per pixel,
 * row by row. ImageSize tells how large the buffer must be, GetImage fills it, and PutImage reads
 * the header back and combines the pixels with the screen.
 */
#include <cstring>

#include "platform/graph/graphics_device.h"
#include "platform/graph/graphics_device_impl.h"

namespace rastex {

// ---------------------------------------------------------------------------------------------
// Images.

uint32_t GraphicsDevice::ImageSize(int x1, int y1, int x2, int y2) const {
  // Both corners count, in either order: (0,0) to (9,4) is 10 by 5, so 54 bytes. The 64-bit
  // difference cannot overflow.
  const int64_t w = std::abs(static_cast<int64_t>(x2) - x1) + 1;
  const int64_t h = std::abs(static_cast<int64_t>(y2) - y1) + 1;
  return static_cast<uint32_t>(4 + w * h);
}

void GraphicsDevice::GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> bitmap) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1 + 1;
  const int h = y2 - y1 + 1;
  // The header holds sizes less one, so 65536 is the largest that fits.
  if (bitmap.size() < 4 || w > 65536 || h > 65536) return;
  bitmap[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  bitmap[1] = static_cast<uint8_t>(((w - 1) >> 8) & 0xFF);
  bitmap[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  bitmap[3] = static_cast<uint8_t>(((h - 1) >> 8) & 0xFF);
  size_t at = 4;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      // A short buffer keeps the full size in its header but only the pixels that fit.
      if (at >= bitmap.size()) return;
      bitmap[at++] = static_cast<uint8_t>(GetPixel(x, y));
    }
  }
}

void GraphicsDevice::PutImage(int x, int y, std::span<const uint8_t> bitmap, int op) {
  Impl& d = *impl_;
  if (!d.open() || bitmap.size() < 4) return;
  // Adding one back makes w at least 1, so the division for the row count is never by zero.
  const int w = (bitmap[0] | (bitmap[1] << 8)) + 1;
  const int h = (bitmap[2] | (bitmap[3] << 8)) + 1;
  const ClipRect clip = d.Clip();
  const int ax = d.Ax(x);
  const int ay = d.Ay(y);
  // Only whole rows the buffer really holds are drawn.
  const int rows = static_cast<int>(std::min<size_t>(h, (bitmap.size() - 4) / w));
  // Reported before clipping, so an image that ends up outside the clip rectangle is reported too.
  if (d.text_observer != nullptr && op == 0)
    d.text_observer->Covered(ax, ay, ax + w - 1, ay + rows - 1);
  const int x_from = std::max(ax, clip.x1);
  // The columns are the same for each row, so they are clipped once. With ax at -3 and a clip edge
  // of 0, drawing starts at source column 3.
  const int x_to = std::min(ax + w - 1, clip.x2);
  if (x_from > x_to) return;
  // A local copy: the rows are bytes, which may alias the device's own mask, and the compiler
  // would read it again for every pixel.
  const uint8_t mask = d.color_mask;
  for (int r = 0; r < rows; ++r) {
    const int sy = ay + r;
    if (sy < clip.y1 || sy > clip.y2) continue;
    const uint8_t* src = bitmap.data() + 4 + static_cast<size_t>(r) * w + (x_from - ax);
    uint8_t* dst = d.surface->Row(sy) + x_from;
    const int n = x_to - x_from + 1;
    switch (op) {
      case 1:  // XOR
        for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>((dst[i] ^ src[i]) & mask);
        break;
      case 2:  // OR
        for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>((dst[i] | src[i]) & mask);
        break;
      case 3:  // AND
        for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(dst[i] & src[i] & mask);
        break;
      case 4:  // NOT: the inverted image
        // The mask drops the high bits that inverting sets: with mask 15, 5 becomes 10.
        for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(~src[i] & mask);
        break;
      default:  // 0: copy
        // With a full mask no byte changes, so the row moves in one call.
        if (mask == 0xFF) {
          std::memmove(dst, src, static_cast<size_t>(n));
        } else {
          for (int i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(src[i] & mask);
        }
        break;
    }
  }
  d.surface->Touch();
}

}  // namespace rastex
