// Video levels: a picture in the 16..235 range of television, black on 16 and white on 235,
// with bars below black and above white. A chain that passes full range shows every bar; one
// that takes the signal for limited range clips them away, and one that expands it twice
// crushes the darkest and brightest bars together with the ground.
#include <string>

#include "frame/texts.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

constexpr int kTextLevel = 128;
constexpr int kBars = 5;

constexpr std::array<const char*, 2> kRangeTitles = {
    N_("Schwarz = 16: Balken 0 8 12 darunter, 20 24 darüber"),
    N_("Weiß = 235: Balken 225 230 darunter, 240 245 255 darüber"),
};
constexpr std::array<const char*, 2> kRangeHints = {
    N_("Alle Balken sichtbar: voller Bereich (0-255)"),
    N_("0 8 12 und 240 245 255 fehlen: begrenzt (16-235)"),
};

}  // namespace

VideoRangeLayout VideoRangeGeometry(int width, int height) {
  VideoRangeLayout l;
  const int half_h = height / 2;
  const int bar_h = half_h / 2;
  for (int half = 0; half < 2; ++half) {
    const int top = half * half_h;
    l.half[half] = {0, top, width - 1, half == 0 ? half_h - 1 : height - 1};
    for (int k = 0; k < kBars; ++k) {
      l.bars[half][k] = RowCell(width, kBars, k, top + (half_h - bar_h) / 2, bar_h);
    }
  }
  return l;
}

void DrawVideoRange(Program& p) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int th = LegendHeight(h);
  const VideoRangeLayout l = VideoRangeGeometry(w, h);
  for (int half = 0; half < 2; ++half) {
    const Box& s = l.half[half];
    FillBox(p, s.x1, s.y1, s.x2, s.y2, kRangeHalves[half].ground);
    Legend(p, w / 2, s.y1 + th, Tr(p, kRangeTitles[half]), kTextLevel);
    DrawNumberedPatches(p, l.bars[half], kRangeHalves[half].bars, th, kTextLevel);
  }
  for (int line = 0; line < 2; ++line) {
    Legend(p, w / 2, h - 4 * th + line * (th + th / 2), Tr(p, kRangeHints[line]), kTextLevel);
  }
}

void ShowVideoRange(Program& p) { ShowStill(p, GreyLevels(), DrawVideoRange); }

}  // namespace rastex
