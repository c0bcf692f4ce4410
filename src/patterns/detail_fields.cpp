// The test card's sharpness fields. Every cell is cleared or filled black before its pattern is
// drawn in white, so the fields look the same on a positive (white) card.
#include "patterns/detail_fields.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/layout.h"
#include "frame/screen.h"
#include "patterns/spectrum.h"

namespace rastex {

// Rows top to bottom, most significant bit leftmost; anchored to the screen like every fill.
const std::array<FillPatternType, 15> kPatternTable = {{
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 0 one-pixel checkerboard
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 1 checkerboard of 2 x 1 cells
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},  // 2 vertical lines, even x
    {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55},  // 3 vertical lines, odd x
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},  // 4 vertical bars at x mod 4 = 0, 1
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33},  // 5 vertical bars at x mod 4 = 2, 3
    {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},  // 6 horizontal lines, odd y
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // 7 horizontal lines, even y
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 8 horizontal bars at y mod 4 = 0, 1
    {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF},  // 9 horizontal bars at y mod 4 = 2, 3
    {0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC},  // 10 checkerboard of 2 x 2 cells
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},  // 11 lines, dark at x mod 8 = 2, 5
    {0x92, 0x49, 0x24, 0x92, 0x49, 0x24, 0x92, 0x49},  // 12 diagonal rows of dots
    {0xFF, 0xEF, 0xEF, 0x83, 0xEF, 0xEF, 0xFF, 0xFF},  // 13 dark plus signs on lit ground
    {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF},  // 14 dark grid lines on lit ground
}};

namespace {

// Predefined fill styles of the graphics library.
constexpr int kSolidFill = 1;
constexpr int kInterleaveFill = 6;
constexpr int kHatchFill = 7;
constexpr int kCrossHatchFill = 8;
constexpr int kCloseDotFill = 11;

// The width of one grid column in whole pixels (40, 50, 64, 85 at the 256-colour sizes).
int ColumnUnit(const Program& p) { return static_cast<int>(p.layout.column_width); }

// A black field with a white outline in the current colour.
void BlackBox(GraphicsDevice& gd, int x1, int y1, int x2, int y2) {
  gd.SetFillStyle(kSolidFill, 0);
  gd.Bar(x1, y1, x2, y2);
  gd.Rectangle(x1, y1, x2, y2);
}

void PatternBar(GraphicsDevice& gd, int entry, int x1, int y1, int x2, int y2) {
  gd.SetFillPattern(kPatternTable[entry], kWhite);
  gd.Bar(x1, y1, x2, y2);
}

void StyleBar(GraphicsDevice& gd, int style, int x1, int y1, int x2, int y2) {
  gd.SetFillStyle(style, kWhite);
  gd.Bar(x1, y1, x2, y2);
}

// One cell of a corner field: its own viewport, cleared black, then the pattern from the
// viewport's origin over h + 1 pixels square.
void CornerCell(GraphicsDevice& gd, int entry, int h, int x1, int y1, int x2, int y2) {
  gd.SetViewPort(x1, y1, x2, y2, true);
  gd.ClearViewPort();
  gd.SetFillPattern(kPatternTable[entry], kWhite);
  gd.Bar(0, 0, h, h);
}

// The pattern entries of a corner field's line cells depend on the direction they run in, so
// that the four corners mirror each other across the screen's centre lines.
struct CornerEntries {
  int first_vertical;
  int second_vertical;
  int first_horizontal;
  int second_horizontal;
};

constexpr CornerEntries EntriesFor(int sx, int sy) {
  return {sy > 0 ? 6 : 7, sy > 0 ? 8 : 9, sx > 0 ? 2 : 3, sx > 0 ? 4 : 5};
}

struct BlockPlace {
  int x;
  int y;
};

struct CentralBlockPlaces {
  BlockPlace strip;
  BlockPlace left_column;
  BlockPlace right_column;
  int bar0[4];  // horizontal spectrum bar: x1, y1, x2, y2
  int bar1[4];  // vertical spectrum bar
};

CentralBlockPlaces PlacesFor(const Program& p) {
  auto s = [&p](double v) { return static_cast<int>(ScaleToPixels(p, v)); };
  if (p.layout.wide) {
    return {{s(3.5) + 1, s(3) + 2},
            {s(3.5) + 3, s(4)},
            {s(10.5), s(4) + 1},
            {s(3.5) + 2, s(8) + 2, s(11.5), s(9)},
            {s(13) + 3, s(4) + 2, s(14) + 1, s(8)}};
  }
  const Units u(p);
  return {{u.C(4), u.M(3)},
          {u.C(4) + 1, u.M(4) - 1},
          {u.C(11), u.M(4)},
          {u.C(4) + 1, u.M(8) + 1, u.C(12) - 1, u.M(9) - 1},
          {u.C(14) + 1, u.M(4) + 1, u.C(15) - 1, u.M(8) - 1}};
}

// The central block's fine detail again towards the edges of a screen much wider or taller
// than the composition, shifted by whole units: a unit clear of the centre's circle and
// spectrum bars and of each other, and inside the part of the edge that the edge elements leave
// free (the left block and the corner circles across, the edge bars up and down).
constexpr int kRepeatGap = 1;  // units

// Shifts along one axis for a group from lo to hi, past the span keep_lo .. keep_hi, staying
// within first .. last; unit u.
std::vector<int> RepeatShifts(int lo, int hi, int keep_lo, int keep_hi, int first, int last,
                              int u) {
  auto whole = [u](int v) { return (v + u - 1) / u * u; };
  const int period = whole(hi - lo + 1 + kRepeatGap * u);
  std::vector<int> shifts;
  for (int d = whole(keep_hi + 1 - lo + kRepeatGap * u); hi + d <= last; d += period) {
    shifts.push_back(d);
  }
  for (int d = whole(hi + 1 - keep_lo + kRepeatGap * u); lo - d >= first; d += period) {
    shifts.push_back(-d);
  }
  return shifts;
}

std::vector<CentralBlockPlaces> RepeatedPlaces(const Program& p) {
  std::vector<CentralBlockPlaces> places;
  if (p.layout.classic != ClassicSize::kNone) return places;
  const CentralBlockPlaces at = PlacesFor(p);
  const Units v(p);
  const int u = ColumnUnit(p);
  const bool across = p.layout.screen_max_x + 1 > (p.layout.screen_max_y + 1) * 4 / 3;
  const std::vector<int> shifts =
      across
          ? RepeatShifts(at.strip.x, at.right_column.x + u, v.C(3), v.C(15), v.L(4), v.R(13) - 1, u)
          : RepeatShifts(at.strip.y, at.left_column.y + 4 * u, v.M(1), v.M(11), v.T(1), v.B(11), u);
  for (const int d : shifts) {
    const int dx = across ? d : 0, dy = across ? 0 : d;
    CentralBlockPlaces c = at;
    c.strip = {at.strip.x + dx, at.strip.y + dy};
    c.left_column = {at.left_column.x + dx, at.left_column.y + dy};
    c.right_column = {at.right_column.x + dx, at.right_column.y + dy};
    places.push_back(c);
  }
  return places;
}

void DrawDetailFields(Program& p, const CentralBlockPlaces& at) {
  DrawGratingStrip(p, at.strip.x, at.strip.y);
  DrawLeftPatternColumn(p, at.left_column.x, at.left_column.y);
  DrawRightPatternColumn(p, at.right_column.x, at.right_column.y);
}

}  // namespace

std::vector<std::array<FieldArea, 3>> RepeatedDetailAreas(const Program& p) {
  const int u = ColumnUnit(p);
  std::vector<std::array<FieldArea, 3>> areas;
  for (const CentralBlockPlaces& at : RepeatedPlaces(p)) {
    areas.push_back({{
        {at.strip.x, at.strip.y, at.strip.x + 8 * u, at.strip.y + u},
        {at.left_column.x, at.left_column.y, at.left_column.x + u, at.left_column.y + 4 * u},
        {at.right_column.x, at.right_column.y, at.right_column.x + u, at.right_column.y + 4 * u},
    }});
  }
  return areas;
}

void DrawCentralBlock(Program& p) {
  const CentralBlockPlaces at = PlacesFor(p);
  DrawDetailFields(p, at);
  for (const CentralBlockPlaces& copy : RepeatedPlaces(p)) DrawDetailFields(p, copy);
  if (p.frame.current_driver == p.frame.driver256) {
    LoadSpectrumPalette(p);
    DrawSpectrumBar(p, at.bar0[0], at.bar0[1], at.bar0[2], at.bar0[3], 0);
    DrawSpectrumBar(p, at.bar1[0], at.bar1[1], at.bar1[2], at.bar1[3], 1);
  }
  for (int corner = 0; corner < 4; ++corner) DrawCornerField(p, corner);
  DrawCornerSquares(p);
}

void DrawGratingStrip(Program& p, int x, int y) {
  GraphicsDevice& gd = p.gd;
  const int u = ColumnUnit(p);
  BlackBox(gd, x, y, x + 8 * u, y + u);
  gd.SetFillStyle(kSolidFill, kWhite);
  int c = x;
  // Bars 4 lit and 4 dark, then 2 and 2, then slanted lines 1 and 1: about a unit each.
  do {
    gd.Bar(c, y, c + 3, y + u);
    c += 8;
  } while (!(c - x > u - 4));
  do {
    gd.Bar(c, y, c + 1, y + u);
    c += 4;
  } while (!(c - x > 2 * u - 2));
  c -= 2;
  do {
    gd.Line(c - 1, y, c + 1, y + u);
    c += 2;
  } while (!(c - x > 3 * u + 1));
  c -= 2;
  PatternBar(gd, 1, c, y + 1, c + u, y + u);
  c += u;
  PatternBar(gd, 0, c, y + 1, c + u, y + u);
  c += u;
  StyleBar(gd, kInterleaveFill, c, y + 1, c + u, y + u);
  c += u;
  PatternBar(gd, 14, c, y + 1, c + u, y + u);
  c += u;
  PatternBar(gd, 6, c, y + 1, c + u - 1, y + u - 2);
  // Lines in the square below the strip's left end; the left column covers all but their
  // left ends.
  c = y;
  do {
    gd.Line(x, c + u, x + u - 1, c + u);
    c += 2;
  } while (!(c - y > u - 1));
}

void DrawLeftPatternColumn(Program& p, int x, int y) {
  GraphicsDevice& gd = p.gd;
  const int u = ColumnUnit(p);
  BlackBox(gd, x, y, x + u, y + 4 * u);
  // Lines that rise two pixels across the field.
  int c = y;
  do {
    gd.Line(x, c + 1, x + u - 1, c - 1);
    c += 2;
  } while (!(c - y > u + 1));
  PatternBar(gd, 11, x, c - 1, x + u - 1, c + u - 2);
  c += u;
  StyleBar(gd, kHatchFill, x, c - 1, x + u - 1, c + u - 2);
  c += u;
  PatternBar(gd, 12, x, c - 1, x + u - 1, c + u - 2);
}

void DrawRightPatternColumn(Program& p, int x, int y) {
  GraphicsDevice& gd = p.gd;
  const int u = ColumnUnit(p);
  BlackBox(gd, x, y, x + u, y + 4 * u);
  int c = y + 1;
  PatternBar(gd, 10, x + 1, c - 1, x + u - 1, c + u - 2);
  c += u;
  StyleBar(gd, kCrossHatchFill, x + 1, c - 1, x + u - 1, c + u - 2);
  c += u;
  StyleBar(gd, kCloseDotFill, x + 1, c - 1, x + u - 1, c + u - 2);
  c += u;
  PatternBar(gd, 13, x + 1, c - 1, x + u - 1, c + u - 2);
}

namespace {

// The corner cell of a corner field, its cell size and the directions towards the centre.
struct CornerPlace {
  int a, b, h, sx, sy;
};

CornerPlace CornerPlaceOf(const Program& p, int corner) {
  const Layout& l = p.layout;
  const int h = static_cast<int>(std::lround(l.column_width * 0.5));
  const bool right = corner == 1 || corner == 3;
  const bool bottom = corner == 2 || corner == 3;
  return {right ? l.screen_max_x - h - 2 : 2, bottom ? l.screen_max_y - h - 2 : 2, h,
          right ? -1 : 1, bottom ? -1 : 1};
}

}  // namespace

std::array<FieldArea, 5> CentralBlockAreas(const Program& p) {
  const CentralBlockPlaces at = PlacesFor(p);
  const int u = ColumnUnit(p);
  return {{
      {at.strip.x, at.strip.y, at.strip.x + 8 * u, at.strip.y + u},
      {at.left_column.x, at.left_column.y, at.left_column.x + u, at.left_column.y + 4 * u},
      {at.right_column.x, at.right_column.y, at.right_column.x + u, at.right_column.y + 4 * u},
      {at.bar0[0], at.bar0[1], at.bar0[2], at.bar0[3]},
      {at.bar1[0], at.bar1[1], at.bar1[2], at.bar1[3]},
  }};
}

FieldArea CornerFieldArea(const Program& p, int corner) {
  const CornerPlace c = CornerPlaceOf(p, corner);
  // The corner cell is one column wider; the two cells each way reach 2h + 1 further.
  const int far_x = c.a + c.sx * (2 * c.h + 1) + (c.sx > 0 ? c.h : 0);
  const int far_y = c.b + c.sy * (2 * c.h + 1) + (c.sy > 0 ? c.h : 0);
  return {std::min(c.a, far_x), std::min(c.b, far_y), std::max(c.a + c.h + 1, far_x),
          std::max(c.b + c.h, far_y)};
}

void DrawCornerField(Program& p, int corner) {
  GraphicsDevice& gd = p.gd;
  const CornerPlace c = CornerPlaceOf(p, corner);
  const int h = c.h, a = c.a, b = c.b, sx = c.sx, sy = c.sy;
  const CornerEntries entries = EntriesFor(sx, sy);

  // Towards the vertical centre: the first cell shares a row with the corner cell.
  CornerCell(gd, 0, h, a, b, a + h, b + h);
  int t = b + h * sy;
  CornerCell(gd, entries.first_vertical, h, a, t, a + h, t + h);
  t += h * sy;
  CornerCell(gd, entries.second_vertical, h, a, t + sy, a + h, t + h + sy);
  // The corner cell again, one column wider; the extra column stays black.
  CornerCell(gd, 0, h, a, b, a + h + 1, b + h);
  // Towards the horizontal centre: the second cell covers the first one's last column.
  t = a + h * sx;
  CornerCell(gd, entries.first_horizontal, h, t + sx, b, t + h + sx, b + h);
  t += h * sx;
  CornerCell(gd, entries.second_horizontal, h, t + sx, b, t + h + sx, b + h);
  FullViewport(p);
}

void DrawCornerSquares(Program& p) {
  GraphicsDevice& gd = p.gd;
  const Layout& l = p.layout;
  const int a = static_cast<int>(l.column_width * 0.5);
  const int s = a - 1;
  const int m = p.layout.wide ? 1 : 0;
  FullViewport(p);
  const int near = a + 4 + m;
  const int far_x = l.screen_max_x - 2 * s - 5 - m;
  const int far_y = l.screen_max_y - 2 * s - 5 - m;
  struct Corner {
    int x0, y0, dx, dy;
  };
  const Corner corners[] = {
      {near, near, +1, +1},    // top left
      {far_x, near, -1, +1},   // top right
      {far_x, far_y, -1, -1},  // bottom right
      {near, far_y, +1, -1},   // bottom left
  };
  // Blue diagonally next to the corner cell, green towards the horizontal centre, red towards
  // the vertical centre; the fourth square of the block keeps what lies below.
  for (const Corner& c : corners) {
    gd.SetFillStyle(kSolidFill, kLightBlue);
    gd.Bar(c.x0, c.y0, c.x0 + s, c.y0 + s);
    const int x1 = c.x0 + c.dx * (s + 1);
    gd.SetFillStyle(kSolidFill, kLightGreen);
    gd.Bar(x1, c.y0, x1 + s, c.y0 + s);
    const int y1 = c.y0 + c.dy * (s + 1);
    gd.SetFillStyle(kSolidFill, kLightRed);
    gd.Bar(c.x0, y1, c.x0 + s, y1 + s);
  }
}

}  // namespace rastex
