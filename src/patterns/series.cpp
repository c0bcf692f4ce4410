// What the panel checks share: page-by-page series on their own DAC loads, the instruction band
// at the foot of the screen, and ramps between two colours.
#include "frame/input.h"
#include "patterns/panel_checks.h"

namespace rastex {

void ShowSeries(Program& p, const Series& series) {
  const DacPalette saved = BeginLevels(p, series.levels(0));
  for (int page = 0; page < series.pages; ++page) {
    LoadLevels(p, series.levels(page));
    series.draw(p, page);
    WaitEvent(p);
  }
  EndLevels(p, saved);
  p.gd.ClearDevice();
}

Box LegendStrip(int width, int height) {
  const int th = LegendHeight(height);
  return {0, height - 2 * th, width - 1, height - 1};
}

void DrawLegendStrip(Program& p, const std::string& text, int ground, int colour) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const Box b = LegendStrip(w, h);
  FillBox(p, b.x1, b.y1, b.x2, b.y2, ground);
  Legend(p, w / 2, b.y1 + LegendHeight(h) / 2, text, colour);
}

uint8_t RampLevel(uint8_t from, uint8_t to, int v) {
  return static_cast<uint8_t>((from * (255 - v) + to * v + 127) / 255);
}

Levels RampLevels(Rgb8 from, Rgb8 to) {
  Levels levels{};
  for (int v = 0; v < 256; ++v) {
    levels[v] = {RampLevel(from.r, to.r, v), RampLevel(from.g, to.g, v),
                 RampLevel(from.b, to.b, v)};
  }
  return levels;
}

}  // namespace rastex
