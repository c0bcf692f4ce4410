// The test card: the grid, the sharpness fields of the central block, circles, converging wedges,
// white edge bars and colour bars, drawn in layers over each other. At 1280x1024 the grid is 15
// units wide and every element has its own coordinates.
//
// Positions are in layout units, each term scaled by itself: S(5) + 3 + S(2) is not S(7) + 3.
#include "patterns/test_card.h"

#include <array>

#include "frame/layout.h"
#include "frame/screen.h"
#include "patterns/detail_fields.h"
#include "patterns/grid.h"
#include "patterns/text_screen.h"

namespace rastex {
namespace {

constexpr int kWedgeWriteMode = 1;  // XOR: the fan lines break up where they meet

struct Circle {
  int x, y, radius;
};

struct Rect {
  int x1, y1, x2, y2;
};

bool IsMode6(const Program& p) { return p.frame.current_mode == 6; }

// The scale in effect, so that the tables below read like their layout.
class Scale {
 public:
  explicit Scale(const Program& p) : p_(p) {}
  int operator()(double v) const { return ScaleToPixels(p_, v); }

 private:
  const Program& p_;
};

std::array<Circle, 6> CardCircles(const Program& p) {
  const Scale S(p);
  if (IsMode6(p)) {
    return {{
        {S(7.5) + 2, S(6) + 1, S(5)},  // large, around the centre
        {S(7.5) + 2, S(6) + 1, S(1)},  // small, in the centre
        {S(2) + 2, S(2) + 1, S(1)},    // top left
        {S(13) + 2, S(2) + 1, S(1)},   // top right
        {S(2) + 2, S(10) + 1, S(1)},   // bottom left
        {S(13) + 2, S(10) + 1, S(1)},  // bottom right
    }};
  }
  return {{
      {S(8), S(6), S(5)},    // large, around the centre
      {S(8), S(6), S(1)},    // small, in the centre
      {S(2), S(2), S(1)},    // top left
      {S(14), S(2), S(1)},   // top right
      {S(2), S(10), S(1)},   // bottom left
      {S(14), S(10), S(1)},  // bottom right
  }};
}

using Triangle = std::array<PointType, 3>;

std::array<Triangle, 4> WedgeTriangles(const Program& p) {
  const Scale S(p);
  if (IsMode6(p)) {
    return {{
        {{{S(4.5), S(5)}, {S(7.5) + 2, S(6) + 1}, {S(4.5), S(5) + 3 + S(2)}}},        // left
        {{{S(10.5) + 1, S(5)}, {S(7.5), S(6) + 1}, {S(10.5) + 1, S(5) + 3 + S(2)}}},  // right
        {{{S(6.5) + 1, S(8) - 1},
          {S(7.5) + 2, S(6) + 1},
          {S(6.5) + 4 + S(2), S(8) - 1}}},  // bottom
        {{{S(6.5) + 1, S(4) + 2}, {S(7.5) + 2, S(6) + 1}, {S(6.5) + 4 + S(2), S(4) + 2}}},  // top
    }};
  }
  return {{
      {{{S(5), S(5) - 2}, {S(8) + 2, S(6)}, {S(5), S(5) + 3 + S(2)}}},    // left
      {{{S(11), S(5) - 2}, {S(8) - 2, S(6)}, {S(11), S(5) + 3 + S(2)}}},  // right
      {{{S(7) - 2, S(8)}, {S(8), S(6) - 2}, {S(7) + 2 + S(2), S(8)}}},    // bottom
      {{{S(7) - 2, S(4)}, {S(8), S(6) + 2}, {S(7) + 2 + S(2), S(4)}}},    // top
  }};
}

// One pass of the four fans at offset k: lines from the wedges' outer edges to the apex.
std::array<Rect, 4> FanLines(const Program& p, int k) {
  const Scale S(p);
  if (IsMode6(p)) {
    return {{
        {S(4.5) + 1, S(5) + k, S(7.5) + 1, S(6) + 1},
        {S(10.5), S(5) + k, S(7.5) + 1, S(6) + 1},
        {S(6.5) + k + 1, S(8) - 1, S(7.5) + 2, S(6) + 1},
        {S(6.5) + k + 1, S(4) + 2, S(7.5) + 2, S(6) + 1},
    }};
  }
  return {{
      {S(5), S(5) + k, S(8), S(6)},
      {S(11), S(5) + k, S(8), S(6)},
      {S(7) + k, S(8), S(8), S(6)},
      {S(7) + k, S(4), S(8), S(6)},
  }};
}

struct FanSteps {
  int first, step, last;
};

FanSteps Fans(const Program& p) {
  const Scale S(p);
  if (IsMode6(p)) return {1, 10, S(2) + 2};
  return {p.frame.current_mode == 3 ? 2 : 1, 6, S(2)};
}

std::array<Rect, 15> EdgeBars(const Program& p) {
  const Scale S(p);
  const int q = static_cast<int>(p.layout.column_width / 2);
  const int M = p.layout.screen_max_x, N = p.layout.screen_max_y;
  if (IsMode6(p)) {
    return {{
        {2, S(3) + 1, 22, S(5)},                                // left edge, upper bar
        {23, S(5) + 1, S(3) + q, S(7)},                         // left block
        {2, S(7) + 1, 22, S(9)},                                // left edge, lower bar
        {S(3) + 3, 2, S(5) + 1, 22},                            // top edge, left bar
        {S(6.5) + 3, 2, S(8.5) + 1, 22},                        // top edge, middle bar
        {S(10) + 3, 2, S(12) + 1, 22},                          // top edge, right bar
        {M - 22, S(3) + 1, M - 2, S(5)},                        // right edge, upper bar
        {M - 22, S(7) + 1, M - 2, S(9)},                        // right edge, lower bar
        {S(3) + 2, N - 22, S(5) + 1, N - 2},                    // bottom edge, left bar
        {S(6.5) + 3, N - 22, S(8.5) + 1, N - 2},                // bottom edge, middle bar
        {S(10) + 3, N - 22, S(12) + 1, N - 2},                  // bottom edge, right bar
        {S(4.5) + 3, S(4) + 2, S(4.5) + q + 3, S(4) + q + 1},   // inner square, top left
        {S(4.5) + 3, S(7) + q + 2, S(4.5) + q + 3, S(8)},       // inner square, bottom left
        {S(9.5) + q + 3, S(4) + 1, S(10.5) - 1, S(4) + q - 1},  // inner square, top right
        {S(9.5) + q + 3, S(7) + q + 2, S(10.5), S(8)},          // inner square, bottom right
    }};
  }
  return {{
      {2, S(2), 22, S(5)},                             // left edge, upper bar
      {23, S(5), S(3) + q, S(7)},                      // left block
      {2, S(7), 22, S(10)},                            // left edge, lower bar
      {S(2), 2, S(5), 22},                             // top edge, left bar
      {S(7), 2, S(9), 22},                             // top edge, middle bar
      {S(11), 2, S(14), 22},                           // top edge, right bar
      {M - 22, S(2), M - 2, S(5)},                     // right edge, upper bar
      {M - 22, S(7), M - 2, S(10)},                    // right edge, lower bar
      {S(2), N - 22, S(5), N - 2},                     // bottom edge, left bar
      {S(7), N - 22, S(9), N - 2},                     // bottom edge, middle bar
      {S(11), N - 22, S(14), N - 2},                   // bottom edge, right bar
      {S(5) + 1, S(4), S(5) + q + 1, S(4) + q},        // inner square, top left
      {S(5) + 1, S(7) + q + 1, S(5) + q + 1, S(8)},    // inner square, bottom left
      {S(10) + q + 1, S(4) + 1, S(11) - 1, S(4) + q},  // inner square, top right
      {S(10) + q + 1, S(7) + q + 1, S(11), S(8)},      // inner square, bottom right
  }};
}

constexpr std::array<int, 6> kColourBarColours = {
    9,   // light blue
    10,  // light green
    12,  // light red
    14,  // yellow
    11,  // light cyan
    13,  // light magenta
};

// Four bars along the top of the central area, two at its bottom beside the bottom wedge.
std::array<Rect, 6> ColourBars(const Program& p) {
  const Scale S(p);
  const double w = p.layout.column_width;
  std::array<Rect, 6> bars{};
  for (int i = 0; i < 4; ++i) {
    const int o = static_cast<int>(i * w);
    bars[i] = IsMode6(p) ? Rect{S(5.5) + o + 1 + 2, S(4) + 2, S(6.5) + o + 1, S(4) + 26}
                         : Rect{S(6) + o, S(4), S(7) + o, S(4) + 23};
  }
  for (int i = 0; i < 2; ++i) {
    const int o = static_cast<int>(3 * i * w);
    bars[4 + i] = IsMode6(p) ? Rect{S(5.5) + o + 1, S(8) - 22, S(6.5) + o + 1, S(8)}
                             : Rect{S(6) + o, S(8) - 23, S(7) + o, S(8) - 1};
  }
  return bars;
}

void FillRect(GraphicsDevice& gd, const Rect& r) { gd.Bar(r.x1, r.y1, r.x2, r.y2); }

}  // namespace

void DrawCardCircles(Program& p, int colour) {
  p.gd.SetColor(colour);
  for (const Circle& c : CardCircles(p)) p.gd.Circle(c.x, c.y, c.radius);
}

void DrawWedges(Program& p, int write_mode, bool positive) {
  GraphicsDevice& gd = p.gd;
  // Filled with the background, outlined in the colour the circles left set.
  gd.SetFillStyle(1, positive ? kWhite : kBlack);
  for (const Triangle& t : WedgeTriangles(p)) gd.FillPoly(t);

  gd.SetColor(kWhite);
  gd.SetWriteMode(write_mode);
  const FanSteps fans = Fans(p);
  int k = fans.first;
  do {
    for (const Rect& l : FanLines(p, k)) gd.Line(l.x1, l.y1, l.x2, l.y2);
    k += fans.step;
  } while (k <= fans.last);
  gd.SetWriteMode(0);

  if (IsMode6(p)) return;
  const Scale S(p);
  gd.Line(S(5), S(6), S(11), S(6));
  gd.Line(S(8), S(4), S(8), S(8));
}

void DrawEdgeBars(Program& p, bool positive) {
  p.gd.SetColor(kWhite);
  if (positive) return;
  p.gd.SetFillStyle(1, kWhite);
  for (const Rect& r : EdgeBars(p)) FillRect(p.gd, r);
}

void DrawColourBars(Program& p) {
  const std::array<Rect, 6> bars = ColourBars(p);
  for (size_t i = 0; i < bars.size(); ++i) {
    p.gd.SetFillStyle(1, kColourBarColours[i]);
    FillRect(p.gd, bars[i]);
  }
}

void DrawTestCard(Program& p) {
  GraphicsDevice& gd = p.gd;
  const bool positive = p.frame.positive_mode;
  gd.SetColor(kWhite);
  if (p.frame.with_text) DrawTextScreen(p, positive);
  if (positive && !p.frame.with_text) {
    gd.SetFillStyle(1, kWhite);
    gd.Bar(0, 0, p.layout.screen_max_x, p.layout.screen_max_y);
  }
  const int line_colour = positive ? kBlack : kWhite;
  DrawGridLines(p, line_colour);
  DrawCentralBlock(p);
  FullViewport(p);
  DrawCardCircles(p, line_colour);
  DrawWedges(p, kWedgeWriteMode, positive);
  DrawEdgeBars(p, positive);
  DrawCardCircles(p, line_colour);
  DrawColourBars(p);
  FullViewport(p);
  gd.SetColor(kWhite);
}

}  // namespace rastex
