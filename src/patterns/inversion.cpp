// Inversion ("pixel walk"): a panel drives neighbouring subpixels with opposite polarity and
// flips it every frame. When the lit subpixels of a pattern all share one polarity, the flips
// no longer cancel: the field flickers, shimmers or drags streaks across the screen. Each
// pattern matches one inversion scheme; its second phase lights the other subpixels.
#include <string>

#include "frame/texts.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

constexpr int kStripGround = 0;
constexpr int kStripText = 3;

const InversionPattern& PatternOf(int page) { return kInversionPatterns[page / kInversionPhases]; }

// The row's line pattern, bit 15 for the line's first pixel, which is column 0.
uint16_t RowBits(int page, int y) {
  uint16_t bits = 0;
  for (int x = 0; x < 16; ++x) {
    if (InversionColour(page, x, y) == kInversionMagenta)
      bits |= static_cast<uint16_t>(1 << (15 - x));
  }
  return bits;
}

Levels InversionLevels(int) {
  Levels levels{};
  levels[kInversionMagenta] = {255, 0, 255};
  levels[kInversionGreen] = {0, 255, 0};
  levels[kStripText] = {255, 255, 255};
  return levels;
}

void DrawInversion(Program& p, int page) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const Box strip = LegendStrip(w, h);
  FillBox(p, 0, 0, w - 1, strip.y1 - 1, kInversionGreen);
  p.gd.SetColor(kInversionMagenta);
  for (int y = 0; y < strip.y1; ++y) {
    p.gd.SetLineStyle(4, RowBits(page, y), 1);
    p.gd.Line(0, y, w - 1, y);
  }
  p.gd.SetLineStyle(0, 0, 1);
  DrawLegendStrip(
      p,
      FillIn(Tr(p, "{}, Phase {}: Flimmern, Schlieren? Taste: weiter"),
             {Tr(p, PatternOf(page).name), std::to_string(page % kInversionPhases + 1)}),
      kStripGround, kStripText);
}

}  // namespace

int InversionColour(int page, int x, int y) {
  const InversionPattern& pattern = PatternOf(page);
  const int band = pattern.cell_height > 0 ? y / pattern.cell_height : 0;
  const int cell = x / pattern.cell_width + band + page % kInversionPhases;
  return cell % 2 == 0 ? kInversionMagenta : kInversionGreen;
}

void ShowInversion(Program& p) {
  ShowSeries(p, Series{static_cast<int>(kInversionPatterns.size()) * kInversionPhases,
                       InversionLevels, DrawInversion});
}

}  // namespace rastex
