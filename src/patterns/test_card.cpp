// The test card: the grid, the sharpness fields of the central block, circles, converging wedges,
// white edge bars and colour bars, drawn in layers over each other. At 1280x1024 the grid is 15
// units wide and every element has its own coordinates; every other size places the 16-unit
// composition by the rule in layout.h.
//
// Positions are in layout units, each term scaled by itself: S(5) + 3 + S(2) is not S(7) + 3.
#include "patterns/test_card.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frame/layout.h"
#include "frame/screen.h"
#include "patterns/detail_fields.h"
#include "patterns/grid.h"
#include "patterns/text_screen.h"

namespace rastex {
namespace {

constexpr int kWedgeWriteMode = 1;  // XOR: the fan lines break up where they meet

using Rect = FieldArea;

bool IsWide(const Program& p) { return p.layout.wide; }

}  // namespace

std::array<CardCircle, 6> CardCircles(const Program& p) {
  const Units S(p);
  if (IsWide(p)) {
    return {{
        {S(7.5) + 2, S(6) + 1, S(5)},  // large, around the centre
        {S(7.5) + 2, S(6) + 1, S(1)},  // small, in the centre
        {S(2) + 2, S(2) + 1, S(1)},    // top left
        {S(13) + 2, S(2) + 1, S(1)},   // top right
        {S(2) + 2, S(10) + 1, S(1)},   // bottom left
        {S(13) + 2, S(10) + 1, S(1)},  // bottom right
    }};
  }
  const Units u(p);
  if (p.layout.classic != ClassicSize::kNone) {
    return {{
        {u.C(8), u.M(6), u(5)},    // large, around the centre
        {u.C(8), u.M(6), u(1)},    // small, in the centre
        {u.L(2), u.T(2), u(1)},    // top left
        {u.R(14), u.T(2), u(1)},   // top right
        {u.L(2), u.B(10), u(1)},   // bottom left
        {u.R(14), u.B(10), u(1)},  // bottom right
    }};
  }
  // Where the screen is not 4:3 the grid crossings two units from the edges lie at different
  // distances from the two edges of a corner; the circles keep the nearest of them from both.
  const int M = p.layout.screen_max_x, N = p.layout.screen_max_y;
  const int d = std::min({u.L(2), u.T(2), M - u.R(14), N - u.B(10)});
  return {{
      {u.C(8), u.M(6), u(5)},
      {u.C(8), u.M(6), u(1)},
      {d, d, u(1)},
      {M - d, d, u(1)},
      {d, N - d, u(1)},
      {M - d, N - d, u(1)},
  }};
}

namespace {

using Triangle = std::array<PointType, 3>;

std::array<Triangle, 4> WedgeTriangles(const Program& p) {
  const Units S(p);
  if (IsWide(p)) {
    return {{
        {{{S(4.5), S(5)}, {S(7.5) + 2, S(6) + 1}, {S(4.5), S(5) + 3 + S(2)}}},        // left
        {{{S(10.5) + 1, S(5)}, {S(7.5), S(6) + 1}, {S(10.5) + 1, S(5) + 3 + S(2)}}},  // right
        {{{S(6.5) + 1, S(8) - 1},
          {S(7.5) + 2, S(6) + 1},
          {S(6.5) + 4 + S(2), S(8) - 1}}},  // bottom
        {{{S(6.5) + 1, S(4) + 2}, {S(7.5) + 2, S(6) + 1}, {S(6.5) + 4 + S(2), S(4) + 2}}},  // top
    }};
  }
  const Units u(p);
  return {{
      {{{u.C(5), u.M(5) - 2}, {u.C(8) + 2, u.M(6)}, {u.C(5), u.M(5) + 3 + u(2)}}},    // left
      {{{u.C(11), u.M(5) - 2}, {u.C(8) - 2, u.M(6)}, {u.C(11), u.M(5) + 3 + u(2)}}},  // right
      {{{u.C(7) - 2, u.M(8)}, {u.C(8), u.M(6) - 2}, {u.C(7) + 2 + u(2), u.M(8)}}},    // bottom
      {{{u.C(7) - 2, u.M(4)}, {u.C(8), u.M(6) + 2}, {u.C(7) + 2 + u(2), u.M(4)}}},    // top
  }};
}

// One pass of the four fans at offset k: lines from the wedges' outer edges to the apex.
std::array<Rect, 4> FanLines(const Program& p, int k) {
  const Units S(p);
  if (IsWide(p)) {
    return {{
        {S(4.5) + 1, S(5) + k, S(7.5) + 1, S(6) + 1},
        {S(10.5), S(5) + k, S(7.5) + 1, S(6) + 1},
        {S(6.5) + k + 1, S(8) - 1, S(7.5) + 2, S(6) + 1},
        {S(6.5) + k + 1, S(4) + 2, S(7.5) + 2, S(6) + 1},
    }};
  }
  const Units u(p);
  return {{
      {u.C(5), u.M(5) + k, u.C(8), u.M(6)},
      {u.C(11), u.M(5) + k, u.C(8), u.M(6)},
      {u.C(7) + k, u.M(8), u.C(8), u.M(6)},
      {u.C(7) + k, u.M(4), u.C(8), u.M(6)},
  }};
}

struct FanSteps {
  int first, step, last;
};

FanSteps Fans(const Program& p) {
  const Units S(p);
  if (IsWide(p)) return {1, 10, S(2) + 2};
  return {p.layout.classic == ClassicSize::k800x600 ? 2 : 1, 6, S(2)};
}

}  // namespace

// The classic cards' bars and strips in pixels, at their unit of 40 pixels; at the other sizes
// they keep that share of the unit.
constexpr int kClassicUnit = 40;
constexpr int kEdgeBarOffset = 2;
constexpr int kEdgeBarWidth = 21;
constexpr int kStripHeight = 24;

int OfUnit(const Program& p, int classic_pixels) {
  if (p.layout.classic != ClassicSize::kNone) return classic_pixels;
  return static_cast<int>(std::lround(p.layout.layout_unit * classic_pixels / kClassicUnit));
}

EdgeBand EdgeBarBand(const Program& p) {
  const int near = OfUnit(p, kEdgeBarOffset);
  return {near, near + OfUnit(p, kEdgeBarWidth) - 1};
}

int ColourStripHeight(const Program& p) { return OfUnit(p, kStripHeight); }

std::array<FieldArea, 15> EdgeBarAreas(const Program& p) {
  const Units S(p);
  const int q = static_cast<int>(p.layout.column_width / 2);
  const int M = p.layout.screen_max_x, N = p.layout.screen_max_y;
  if (IsWide(p)) {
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
  // A bar along an edge runs from a grid line counted from the nearer corner to one placed
  // with the middle, so on a wider screen it grows with the edge.
  const Units u(p);
  const EdgeBand e = EdgeBarBand(p);
  const int a = e.near, b = e.far;
  return {{
      {a, u.T(2), b, u.M(5)},                                  // left edge, upper bar
      {b + 1, u.M(5), u.L(3) + q, u.M(7)},                     // left block
      {a, u.M(7), b, u.B(10)},                                 // left edge, lower bar
      {u.L(2), a, u.C(5), b},                                  // top edge, left bar
      {u.C(7), a, u.C(9), b},                                  // top edge, middle bar
      {u.C(11), a, u.R(14), b},                                // top edge, right bar
      {M - b, u.T(2), M - a, u.M(5)},                          // right edge, upper bar
      {M - b, u.M(7), M - a, u.B(10)},                         // right edge, lower bar
      {u.L(2), N - b, u.C(5), N - a},                          // bottom edge, left bar
      {u.C(7), N - b, u.C(9), N - a},                          // bottom edge, middle bar
      {u.C(11), N - b, u.R(14), N - a},                        // bottom edge, right bar
      {u.C(5) + 1, u.M(4), u.C(5) + q + 1, u.M(4) + q},        // inner square, top left
      {u.C(5) + 1, u.M(7) + q + 1, u.C(5) + q + 1, u.M(8)},    // inner square, bottom left
      {u.C(10) + q + 1, u.M(4) + 1, u.C(11) - 1, u.M(4) + q},  // inner square, top right
      {u.C(10) + q + 1, u.M(7) + q + 1, u.C(11), u.M(8)},      // inner square, bottom right
  }};
}

namespace {

constexpr std::array<int, 6> kColourBarColours = {
    9,   // light blue
    10,  // light green
    12,  // light red
    14,  // yellow
    11,  // light cyan
    13,  // light magenta
};

}  // namespace

// Four bars along the top of the central area, two at its bottom beside the bottom wedge.
std::array<FieldArea, 6> ColourBars(const Program& p) {
  const Units S(p);
  const double w = p.layout.column_width;
  const int strip = ColourStripHeight(p);
  std::array<Rect, 6> bars{};
  for (int i = 0; i < 4; ++i) {
    const int o = static_cast<int>(i * w);
    bars[i] = IsWide(p) ? Rect{S(5.5) + o + 1 + 2, S(4) + 2, S(6.5) + o + 1, S(4) + 26}
                        : Rect{S.C(6) + o, S.M(4), S.C(7) + o, S.M(4) + strip - 1};
  }
  for (int i = 0; i < 2; ++i) {
    const int o = static_cast<int>(3 * i * w);
    bars[4 + i] = IsWide(p) ? Rect{S(5.5) + o + 1, S(8) - 22, S(6.5) + o + 1, S(8)}
                            : Rect{S.C(6) + o, S.M(8) - (strip - 1), S.C(7) + o, S.M(8) - 1};
  }
  return bars;
}

namespace {

void FillRect(GraphicsDevice& gd, const Rect& r) { gd.Bar(r.x1, r.y1, r.x2, r.y2); }

}  // namespace

void DrawCardCircles(Program& p, int colour) {
  p.gd.SetColor(colour);
  for (const CardCircle& c : CardCircles(p)) p.gd.Circle(c.x, c.y, c.radius);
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

  if (IsWide(p)) return;
  const Units u(p);
  gd.Line(u.C(5), u.M(6), u.C(11), u.M(6));
  gd.Line(u.C(8), u.M(4), u.C(8), u.M(8));
}

void DrawEdgeBars(Program& p, bool positive) {
  p.gd.SetColor(kWhite);
  if (positive) return;
  p.gd.SetFillStyle(1, kWhite);
  for (const Rect& r : EdgeBarAreas(p)) FillRect(p.gd, r);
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
}

}  // namespace rastex
