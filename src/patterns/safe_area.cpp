// Safe-area frames for televisions that overscan: the whole picture, the action-safe and
// title-safe areas, and the 4:3 and 14:9 cuts of a wide picture. The legend sits in the middle,
// inside every frame, where no frame line runs.
#include <cmath>

#include "frame/texts.h"
#include "patterns/flat_panel.h"

namespace rastex {
namespace {

constexpr int kLegendWhite = 255;

}  // namespace

// Equal margins on both sides, so that a frame is centred to the pixel.
Box SafeFrameBox(const SafeFrame& frame, int width, int height) {
  double w = width, h = height;
  if (frame.share > 0) {
    w = width * frame.share;
    h = height * frame.share;
  } else if (int64_t{width} * frame.aspect_h >= int64_t{height} * frame.aspect_w) {
    w = height * static_cast<double>(frame.aspect_w) / frame.aspect_h;
  } else {
    h = width * static_cast<double>(frame.aspect_h) / frame.aspect_w;
  }
  const int x1 = static_cast<int>(std::lround((width - w) / 2));
  const int y1 = static_cast<int>(std::lround((height - h) / 2));
  return {x1, y1, width - 1 - x1, height - 1 - y1};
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
  Legend(p, w / 2, y, Tr(p, "Sicherer Bereich"), kLegendWhite);
  for (const SafeFrame& f : kSafeFrames) {
    y += 2 * th;
    const bool whole =
        f.share == 0 && SafeFrameBox(f, w, h).width() == w && SafeFrameBox(f, w, h).height() == h;
    Legend(p, w / 2, y,
           whole ? FillIn(Tr(p, "{} = ganzes Bild"), {Tr(p, f.label)}) : Tr(p, f.label), f.colour);
  }
}

void ShowSafeArea(Program& p) { ShowStill(p, SafeAreaLevels(), DrawSafeArea); }

}  // namespace rastex
