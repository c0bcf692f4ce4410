// The layout grid and the one rule that places every element at any screen size.
//
// Every screen is composed on a canvas of 16 x 12 square units (15 x 12 at 1280x1024, whose
// 5:4 screen the wider canvas fills). At the four classic sizes the canvas covers the screen and
// the unit comes from the screen's size alone. At any other size the unit is the
// largest whole number of pixels that fits the 16 x 12 canvas on the screen, and the canvas is
// centred. Each element belongs either to the middle of the composition or to an edge:
//   - middle elements (the test card's central block, the menu) move with the centred canvas;
//   - edge elements (frame, edge bars, corner fields, corner circles) stay at the real edges:
//     pixel offsets from an edge stay pixel offsets, and unit offsets count grid cells from the
//     edge, so corner circles sit on grid crossings as they do at the classic sizes;
//   - the background grid is carried on at the same unit out to the edges, leaving the same
//     part-cell at both sides; a line that would fall within half a unit of the frame is left
//     out, the frame stands for it.
// At the classic sizes the three placements coincide, so they come out as they always did.
// Text scales with the unit from the classic size whose unit is the largest not above it.
#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

// The layout a screen of (max_x + 1) x (max_y + 1) pixels gets.
Layout ComputeLayout(int16_t max_x, int16_t max_y);

// Takes the open mode's size and sets the aspect ratio to 1:1; call after every mode set.
void ComputeLayout(Program& p);

// One length (x or y alike) in layout units to pixels: trunc(v * LayoutUnit), minus one when
// positive. Not additive: callers scale each term of a sum by itself.
int16_t ScaleToPixels(const Program& p, double v);

// Which part of the composition a coordinate belongs to: the left (top) edge, the middle, or
// the right (bottom) edge.
enum class Side : uint8_t { kNear, kMiddle, kFar };

// Positions in layout units, placed with the part of the composition they belong to.
class Units {
 public:
  explicit Units(const Program& p) : p_(p), l_(p.layout) {}
  int operator()(double v) const { return ScaleToPixels(p_, v); }  // a length
  int L(double v) const { return l_.left_x + (*this)(v); }         // x, from the left edge
  int C(double v) const { return l_.centre_x + (*this)(v); }       // x, with the middle
  int R(double v) const { return l_.right_x + (*this)(v); }        // x, from the right edge
  int T(double v) const { return l_.top_y + (*this)(v); }          // y, from the top edge
  int M(double v) const { return l_.centre_y + (*this)(v); }       // y, with the middle
  int B(double v) const { return l_.bottom_y + (*this)(v); }       // y, from the bottom edge
  int X(Side side, double v) const {
    return side == Side::kNear ? L(v) : side == Side::kFar ? R(v) : C(v);
  }
  int Y(Side side, double v) const {
    return side == Side::kNear ? T(v) : side == Side::kFar ? B(v) : M(v);
  }

 private:
  const Program& p_;
  const Layout& l_;
};

// The background grid's lines, first to last; at the classic sizes 1 .. columns (rows).
int GridLineX(const Program& p, int i);
int GridLineY(const Program& p, int i);

// Text sized for the screen: the classic factors and sizes of the layout's reference size,
// scaled by its text scale. At the classic sizes exactly SetUserCharSize and SetTextStyle.
void SetScaledCharSize(Program& p, int mult_x, int div_x, int mult_y, int div_y);
void SetScaledTextStyle(Program& p, int font, int char_size);
// A pixel distance of the reference size at this screen's size.
int ScaledPixels(const Program& p, int pixels);

}  // namespace rastex
