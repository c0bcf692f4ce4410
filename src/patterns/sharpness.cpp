// Sharpness at low contrast: gratings of 126 and 130 on 128, one, two and four pixels wide,
// across and up and down. A panel that sharpens draws bright and dark seams along the field
// edges and makes the fine grating stand out; one that scales or softens loses the one-pixel
// grating into flat grey.
#include <string>

#include "frame/texts.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

constexpr int kTextLevel = 160;
constexpr const char* kSharpnessTitle =
    N_("Schärfe: Linien 126/130 auf 128, 1, 2 und 4 Pixel breit");
constexpr const char* kSharpnessHint =
    N_("Säume: nachgeschärft. Feinste Linien fehlen: weichgezeichnet");

void DrawGrating(Program& p, const Box& b, int pitch, bool vertical) {
  FillBox(p, b.x1, b.y1, b.x2, b.y2, kSharpnessLow);
  p.gd.SetColor(kSharpnessHigh);
  p.gd.SetLineStyle(0, 0, 1);
  if (vertical) {
    for (int x = b.x1 + pitch; x <= b.x2; x += 2 * pitch) {
      for (int k = 0; k < pitch && x + k <= b.x2; ++k) p.gd.Line(x + k, b.y1, x + k, b.y2);
    }
  } else {
    for (int y = b.y1 + pitch; y <= b.y2; y += 2 * pitch) {
      for (int k = 0; k < pitch && y + k <= b.y2; ++k) p.gd.Line(b.x1, y + k, b.x2, y + k);
    }
  }
}

}  // namespace

SharpnessLayout SharpnessGeometry(int width, int height) {
  SharpnessLayout l;
  const int th = LegendHeight(height);
  const int n = static_cast<int>(kSharpnessPitches.size());
  const int top = 4 * th, bottom = height - 4 * th;
  const int row_h = (bottom - top) / 2;
  const int field_h = row_h * 3 / 4;
  const int y1 = top + (row_h - field_h) / 2;
  for (int i = 0; i < n; ++i) {
    l.vertical[i] = RowCell(width, n, i, y1, field_h);
    l.horizontal[i] = RowCell(width, n, i, y1 + row_h, field_h);
  }
  return l;
}

void DrawSharpness(Program& p) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int th = LegendHeight(h);
  const SharpnessLayout l = SharpnessGeometry(w, h);
  FillBox(p, 0, 0, w - 1, h - 1, kSharpnessGround);
  Legend(p, w / 2, 2 * th, Tr(p, kSharpnessTitle), kTextLevel);
  for (size_t i = 0; i < kSharpnessPitches.size(); ++i) {
    DrawGrating(p, l.vertical[i], kSharpnessPitches[i], true);
    DrawGrating(p, l.horizontal[i], kSharpnessPitches[i], false);
  }
  Legend(p, w / 2, h - 3 * th, Tr(p, kSharpnessHint), kTextLevel);
}

void ShowSharpness(Program& p) { ShowStill(p, GreyLevels(), DrawSharpness); }

}  // namespace rastex
