// Uniformity: one grey over the whole screen, dark enough to show clouding, glow at the corners
// and the dirty-screen smear of a panel that moves. The faint marks of a 3x3 grid give the eye
// the same spots to compare; nothing else covers the field.
#include <string>

#include "frame/texts.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

Levels UniformityLevels(int) { return GreyLevels(); }

void DrawMark(Program& p, MarkCentre c, int arm) {
  p.gd.Line(c.x - arm, c.y, c.x + arm, c.y);
  p.gd.Line(c.x, c.y - arm, c.x, c.y + arm);
}

void DrawUniformity(Program& p, int page) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const UniformityField& f = kUniformityFields[page];
  FillBox(p, 0, 0, w - 1, h - 1, f.value);
  p.gd.SetColor(f.mark);
  p.gd.SetLineStyle(0, 0, 1);
  const int arm = UniformityArm(h);
  for (int j = 0; j < kUniformityGrid; ++j) {
    for (int i = 0; i < kUniformityGrid; ++i) DrawMark(p, UniformityMark(w, h, i, j), arm);
  }
  const MarkCentre centre = UniformityMark(w, h, 1, 1);
  Legend(p, centre.x, centre.y + 2 * arm, FillIn(Tr(p, "Grau {}"), {f.label}), f.mark);
}

}  // namespace

MarkCentre UniformityMark(int width, int height, int i, int j) {
  const int n2 = 2 * kUniformityGrid;
  return {width * (2 * i + 1) / n2, height * (2 * j + 1) / n2};
}

int UniformityArm(int height) { return LegendHeight(height); }

void ShowUniformity(Program& p) {
  ShowSeries(p,
             Series{static_cast<int>(kUniformityFields.size()), UniformityLevels, DrawUniformity});
}

}  // namespace rastex
