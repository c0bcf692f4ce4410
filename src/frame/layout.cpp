#include "frame/layout.h"

#include <algorithm>
#include <array>

namespace rastex {
namespace {

struct ClassicEntry {
  ClassicSize size;
  int unit_x4;  // the layout unit times 4 (85.25 at 1280x1024)
};

constexpr std::array<ClassicEntry, 4> kClassicSizes = {{
    {ClassicSize::k640x480, 160},
    {ClassicSize::k800x600, 200},
    {ClassicSize::k1024x768, 256},
    {ClassicSize::k1280x1024, 341},
}};

constexpr bool EveryClassicSizeHasAResolution() {
  for (const ClassicEntry& c : kClassicSizes) {
    if (ResolutionOfClassic(c.size) == nullptr) return false;
  }
  return true;
}
static_assert(EveryClassicSizeHasAResolution());

constexpr int kCanvasColumns = 16;
constexpr int kCanvasRows = 12;

Layout ClassicLayout(const ClassicEntry& c, int16_t max_x, int16_t max_y) {
  Layout l;
  l.screen_max_x = max_x;
  l.screen_max_y = max_y;
  l.classic = c.size;
  l.reference = c.size;
  const double mx = static_cast<uint16_t>(max_x);
  const double my = static_cast<uint16_t>(max_y);
  l.grid_rows = kCanvasRows;
  if (c.size == ClassicSize::k1280x1024) {
    // Both units come from the largest coordinate, not the pixel count.
    l.wide = true;
    l.grid_columns = 15;
    l.column_width = mx / 15;
    l.layout_unit = my / 12;
  } else {
    l.grid_columns = kCanvasColumns;
    l.column_width = (mx + 1) / 16;
    l.layout_unit = (my + 1) / 12;
  }
  l.last_line_x = l.grid_columns;
  l.last_line_y = l.grid_rows;
  return l;
}

// Lines lie at origin + i * unit - 1. The grid draws those at least half a unit from either
// frame line; edge elements count from the lines at least a unit from the edges, as the first
// and last lines of the classic sizes are.
struct LineRange {
  int first, last;
};
LineRange LinesWithin(int origin, int unit, int max, int margin) {
  auto at = [&](int i) { return origin + i * unit - 1; };
  int first = -(origin / unit) - 1;
  while (at(first) < margin) ++first;
  int last = first;
  while (max - at(last + 1) >= margin) ++last;
  return {first, last};
}

Layout FittedLayout(int16_t max_x, int16_t max_y) {
  Layout l;
  l.screen_max_x = max_x;
  l.screen_max_y = max_y;
  const int w = max_x + 1;
  const int h = max_y + 1;
  const int u = std::max(1, std::min(w / kCanvasColumns, h / kCanvasRows));
  l.column_width = u;
  l.layout_unit = u;
  l.centre_x = static_cast<int16_t>((w - kCanvasColumns * u) / 2);
  l.centre_y = static_cast<int16_t>((h - kCanvasRows * u) / 2);
  const int half = (u + 1) / 2;
  const LineRange xs = LinesWithin(l.centre_x, u, max_x, half);
  const LineRange ys = LinesWithin(l.centre_y, u, max_y, half);
  const LineRange edge_xs = LinesWithin(l.centre_x, u, max_x, u - 1);
  const LineRange edge_ys = LinesWithin(l.centre_y, u, max_y, u - 1);
  l.first_line_x = static_cast<int16_t>(xs.first);
  l.last_line_x = static_cast<int16_t>(xs.last);
  l.first_line_y = static_cast<int16_t>(ys.first);
  l.last_line_y = static_cast<int16_t>(ys.last);
  // Unit 1 of an edge element lies on the first grid line a unit or more from that edge, as at
  // the classic sizes, so what sits a unit from an edge there never comes closer.
  l.left_x = static_cast<int16_t>(l.centre_x + (edge_xs.first - 1) * u);
  l.right_x = static_cast<int16_t>(l.centre_x + (edge_xs.last - (kCanvasColumns - 1)) * u);
  l.top_y = static_cast<int16_t>(l.centre_y + (edge_ys.first - 1) * u);
  l.bottom_y = static_cast<int16_t>(l.centre_y + (edge_ys.last - (kCanvasRows - 1)) * u);
  const ClassicEntry* ref = &kClassicSizes[0];
  for (const ClassicEntry& c : kClassicSizes) {
    if (c.unit_x4 <= 4 * u) ref = &c;
  }
  l.reference = ref->size;
  l.text_num = 4 * u;
  l.text_den = ref->unit_x4;
  return l;
}

}  // namespace

Layout ComputeLayout(int16_t max_x, int16_t max_y) {
  for (const ClassicEntry& c : kClassicSizes) {
    const Resolution& r = *ResolutionOfClassic(c.size);
    if (max_x == r.width - 1 && max_y == r.height - 1) return ClassicLayout(c, max_x, max_y);
  }
  return FittedLayout(max_x, max_y);
}

void ComputeLayout(Program& p) {
  p.layout =
      ComputeLayout(static_cast<int16_t>(p.gd.GetMaxX()), static_cast<int16_t>(p.gd.GetMaxY()));
  p.gd.SetAspectRatio(1, 1);
}

int16_t ScaleToPixels(const Program& p, double v) {
  const auto t = static_cast<int32_t>(v * p.layout.layout_unit);
  return static_cast<int16_t>(t > 0 ? t - 1 : t);
}

int GridLineX(const Program& p, int i) {
  const Layout& l = p.layout;
  // The 15 units of 85.25 pixels cover 1278.75 x 1023 pixels; the grid moves by (2, 1) so
  // that its last lines land on the right and bottom screen edges.
  if (l.classic != ClassicSize::kNone) return ScaleToPixels(p, i) + (l.wide ? 2 : 0);
  return l.centre_x + i * static_cast<int>(l.layout_unit) - 1;
}

int GridLineY(const Program& p, int i) {
  const Layout& l = p.layout;
  if (l.classic != ClassicSize::kNone) return ScaleToPixels(p, i) + (l.wide ? 1 : 0);
  return l.centre_y + i * static_cast<int>(l.layout_unit) - 1;
}

void SetScaledCharSize(Program& p, int mult_x, int div_x, int mult_y, int div_y) {
  const Layout& l = p.layout;
  p.gd.SetUserCharSize(mult_x * l.text_num, div_x * l.text_den, mult_y * l.text_num,
                       div_y * l.text_den);
}

void SetScaledTextStyle(Program& p, int font, int char_size) {
  const Layout& l = p.layout;
  if (l.text_num == l.text_den || char_size <= 0) {
    p.gd.SetTextStyle(font, 0, char_size);
  } else if (font == kDefaultFont) {
    // The bitmap face has whole sizes only; it never shrinks below the reference's.
    p.gd.SetTextStyle(font, 0, std::max(char_size, char_size * l.text_num / l.text_den));
  } else {
    // A stroked font's size k is k / 4 of its natural size.
    p.gd.SetUserCharSize(char_size * l.text_num, 4 * l.text_den, char_size * l.text_num,
                         4 * l.text_den);
    p.gd.SetTextStyle(font, 0, 0);
  }
}

int ScaledPixels(const Program& p, int pixels) {
  return pixels * p.layout.text_num / p.layout.text_den;
}

}  // namespace rastex
