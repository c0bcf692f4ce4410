// Safe-area frames for televisions that overscan: the whole picture, the action-safe and
// title-safe areas, and the 4:3 cut of a wide picture. The legend sits in the middle, inside
// every frame, where no frame line runs.
#include <cmath>

#include "patterns/flat_panel.h"

namespace rastex {
namespace {

constexpr int kLegendWhite = 255;

}  // namespace

Box SafeFrameBox(const SafeFrame& frame, int width, int height) {
  int w = width, h = height;
  if (frame.share > 0) {
    w = static_cast<int>(std::lround(width * frame.share));
    h = static_cast<int>(std::lround(height * frame.share));
  } else if (width * 3 >= height * 4) {
    w = static_cast<int>(std::lround(height * 4.0 / 3.0));
  } else {
    h = static_cast<int>(std::lround(width * 3.0 / 4.0));
  }
  const int x1 = (width - w) / 2, y1 = (height - h) / 2;
  return {x1, y1, x1 + w - 1, y1 + h - 1};
}

Levels SafeAreaLevels() {
  Levels levels = GreyLevels();
  for (const SafeFrame& f : kSafeFrames) levels[f.colour] = f.rgb;
  return levels;
}

void DrawSafeArea(Program& p) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int th = LegendHeight(h);
  FillBox(p, 0, 0, w - 1, h - 1, 0);
  p.gd.SetLineStyle(0, 0, 1);
  for (const SafeFrame& f : kSafeFrames) {
    const Box b = SafeFrameBox(f, w, h);
    p.gd.SetColor(f.colour);
    p.gd.Rectangle(b.x1, b.y1, b.x2, b.y2);
  }
  const int lines = static_cast<int>(kSafeFrames.size()) + 1;
  int y = h / 2 - lines * th;
  Legend(p, w / 2, y, "Sicherer Bereich", kLegendWhite);
  for (const SafeFrame& f : kSafeFrames) {
    y += 2 * th;
    Legend(p, w / 2, y, f.share > 0 || w * 3 != h * 4 ? f.label : "4:3 = ganzes Bild", f.colour);
  }
}

void ShowSafeArea(Program& p) { ShowStill(p, SafeAreaLevels(), DrawSafeArea); }

}  // namespace rastex
