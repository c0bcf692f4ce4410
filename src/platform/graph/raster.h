// The rasteriser under GraphicsDevice: every pixel write goes through Canvas, which clips to
// the current clip rectangle (absolute screen coordinates) and applies the write mode.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graph/graphics_device.h"
#include "platform/video/surface.h"

namespace rastex {

enum class WriteMode { kCopy, kXor };

struct ClipRect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; empty when x2 < x1
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Fill style resolved to what a span needs: per screen row y, the pattern byte pattern[y & 7];
// set bits take `color`, clear bits colour 0.
struct FillBrush {
  FillPatternType pattern{};
  uint8_t color = 0;
};

// Line style resolved: a 16-bit pattern (bit 15 first) and a thickness of 1 or 3.
struct Pen {
  uint8_t color = 15;
  uint16_t pattern = 0xFFFF;
  int thickness = 1;
  WriteMode mode = WriteMode::kCopy;
};

class Canvas {
 public:
  Canvas(Surface& surface, ClipRect clip, uint8_t color_mask)
      : surface_(surface), clip_(clip), mask_(color_mask) {}

  const ClipRect& clip() const { return clip_; }

  void Plot(int x, int y, uint8_t color, WriteMode mode) {
    if (!clip_.Contains(x, y)) return;
    uint8_t& px = surface_.Row(y)[x];
    px = Apply(px, color & mask_, mode);
  }
  // Row y from x1 to x2 inclusive, clipped.
  void Span(int y, int x1, int x2, uint8_t color, WriteMode mode);
  // Column x from y1 to y2 inclusive, clipped.
  void Column(int x, int y1, int y2, uint8_t color, WriteMode mode);
  void FillSpan(int y, int x1, int x2, const FillBrush& brush);
  void FillRect(int x1, int y1, int x2, int y2, const FillBrush& brush);

  // A Bresenham line from (x1, y1) to (x2, y2), both ends drawn; the pattern runs from the
  // first end. Thickness 3 widens it across its major axis.
  void Line(int x1, int y1, int x2, int y2, const Pen& pen);

  // Outline of the ellipse with radii rx, ry around (cx, cy); with angles, only the part from
  // start to end degrees (counter-clockwise from 3 o'clock, y up on screen).
  void Ellipse(int cx, int cy, int rx, int ry, const Pen& pen);
  void EllipseArc(int cx, int cy, int rx, int ry, int start_deg, int end_deg, const Pen& pen);

  // Even-odd scanline fill of a closed polygon (absolute coordinates): every pixel whose centre
  // lies inside, nothing else.
  void FillPolygon(std::span<const PointType> points, const FillBrush& brush);

 private:
  uint8_t Apply(uint8_t old, uint8_t color, WriteMode mode) const {
    return mode == WriteMode::kXor ? static_cast<uint8_t>((old ^ color) & mask_) : color;
  }
  void PlotPoints(std::vector<PointType>& points, const Pen& pen);

  Surface& surface_;
  ClipRect clip_;
  uint8_t mask_;
};

// The pixels of an ellipse outline relative to its centre, each once, in no particular order.
// A circle (rx == ry) comes out symmetric in all eight octants.
std::vector<PointType> EllipsePoints(int rx, int ry);

}  // namespace rastex
