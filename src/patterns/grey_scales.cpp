// Grey steps and ramps for gamma and banding, and near-black and near-white steps for brightness
// and contrast. Every level is a colour index of its own on an 8-bit DAC, so what the panel
// shows is the value the legend names.
#include <algorithm>
#include <string>

#include "frame/display_plan.h"
#include "frame/input.h"
#include "frame/texts.h"
#include "patterns/flat_panel.h"

namespace rastex {
namespace {

constexpr int kTextColour = 255;  // full level of the page's tint
constexpr int kLevelTextGrey = 128;
constexpr int kRampTickEvery = 16;

// `count` cells of equal width `cell` centred on a screen `width` wide; the x of cell 0.
int CentredStart(int width, int count, int cell) { return (width - count * cell) / 2; }

// Room is left at the sides for the numbers under the outer steps.
Box Wedge(int width, int steps, int y1, int height, int margin) {
  const int step = (width - 2 * margin) / steps;
  const int x1 = CentredStart(width, steps, step);
  return {x1, y1, x1 + steps * step - 1, y1 + height - 1};
}

// The numbers under a row of cells; with `stagger` the odd ones go one line lower, so narrow
// cells keep their numbers apart.
void CellNumbers(Program& p, const Box& row, int cells, bool stagger, int (*value)(int, int)) {
  const int th = LegendHeight(ScreenHeight(p));
  const int cell = row.width() / cells;
  for (int k = 0; k < cells; ++k) {
    const int y = row.y2 + th / 2 + 1 + (stagger && k % 2 == 1 ? th + th / 2 : 0);
    Legend(p, row.x1 + k * cell + cell / 2, y, std::to_string(value(cells, k)), kTextColour);
  }
}

void DrawWedge(Program& p, const Box& box, int steps) {
  const int step = box.width() / steps;
  for (int k = 0; k < steps; ++k) {
    FillBox(p, box.x1 + k * step, box.y1, box.x1 + (k + 1) * step - 1, box.y2,
            WedgeValue(steps, k));
  }
}

void DrawRamp(Program& p, const GreyScaleLayout& g) {
  const int th = LegendHeight(ScreenHeight(p));
  const int w = g.ramp_level_width;
  for (int v = 0; v < 256; ++v) {
    FillBox(p, g.ramp.x1 + v * w, g.ramp.y1, g.ramp.x1 + (v + 1) * w - 1, g.ramp.y2, v);
  }
  p.gd.SetColor(kTextColour);
  p.gd.SetLineStyle(0, 0, 1);
  for (int v = 0; v <= 256; v += kRampTickEvery) {
    const int level = v == 256 ? 255 : v;
    const int x = g.ramp.x1 + level * w + w / 2;
    p.gd.Line(x, g.ramp.y2 + 2, x, g.ramp.y2 + th / 2);
    const bool lower = (v / kRampTickEvery) % 2 == 1 && v != 256;
    Legend(p, x, g.ramp.y2 + th / 2 + 2 + (lower ? th + th / 2 : 0), std::to_string(level),
           kTextColour);
  }
}

}  // namespace

int WedgeValue(int steps, int step) { return (step * 255 + (steps - 1) / 2) / (steps - 1); }

GreyScaleLayout GreyScaleGeometry(int width, int height) {
  const int th = LegendHeight(height);
  const int wedge_height = height / 5;
  GreyScaleLayout g;
  g.wedge16 = Wedge(width, 16, 3 * th, wedge_height, 2 * th);
  g.wedge32 = Wedge(width, 32, g.wedge16.y2 + 1 + 3 * th, wedge_height, 2 * th);
  g.ramp_level_width = std::max(1, (width - 4 * th) / 256);
  const int x1 = CentredStart(width, 256, g.ramp_level_width);
  g.ramp = {x1, g.wedge32.y2 + 1 + 4 * th, x1 + 256 * g.ramp_level_width - 1, height - 5 * th - 1};
  return g;
}

void DrawGreyScalePage(Program& p, int page) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int th = LegendHeight(h);
  const GreyScaleLayout g = GreyScaleGeometry(w, h);
  FillBox(p, 0, 0, w - 1, h - 1, 0);
  Legend(p, w / 2, th,
         FillIn(Tr(p, "Graustufen {}: 16 Stufen, 32 Stufen, Verlauf mit allen 256 Werten"),
                {Tr(p, kRampTints[page].name)}),
         kTextColour);
  DrawWedge(p, g.wedge16, 16);
  CellNumbers(p, g.wedge16, 16, false, WedgeValue);
  DrawWedge(p, g.wedge32, 32);
  CellNumbers(p, g.wedge32, 32, true, WedgeValue);
  DrawRamp(p, g);
}

void ShowGreyScales(Program& p) {
  const DacPalette saved = BeginLevels(p, TintLevels(kRampTints[0].rgb));
  for (int page = TakePageOnView(p); page < static_cast<int>(kRampTints.size()); ++page) {
    LoadLevels(p, TintLevels(kRampTints[static_cast<size_t>(page)].rgb));
    DrawGreyScalePage(p, page);
    if (WaitEvent(p).display_changed) {
      NotePageOnView(p, page);
      break;
    }
  }
  EndLevels(p, saved);
  p.gd.ClearDevice();
}

// --- Near black and near white ------------------------------------------------------------------

LevelLayout LevelGeometry(int width, int height) {
  LevelLayout l;
  const int half = height / 2;
  const int cell = width / (kLevelSteps + 1);
  const int patch_w = cell * 3 / 4;
  const int patch_h = height / 6;
  const int x0 = CentredStart(width, kLevelSteps, cell) + (cell - patch_w) / 2;
  for (int row = 0; row < 2; ++row) {
    const int top = row == 0 ? 0 : half;
    const int bottom = row == 0 ? half - 1 : height - 1;
    l.surround[row] = {0, top, width - 1, bottom};
    const int y1 = top + (bottom - top + 1 - patch_h) / 2;
    for (int k = 0; k < kLevelSteps; ++k) {
      const int x1 = x0 + k * cell;
      l.patches[row][k] = {x1, y1, x1 + patch_w - 1, y1 + patch_h - 1};
    }
  }
  return l;
}

void DrawBlackWhiteLevels(Program& p) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int th = LegendHeight(h);
  const LevelLayout l = LevelGeometry(w, h);
  for (int row = 0; row < 2; ++row) {
    const LevelRow& r = kLevelRows[row];
    const Box& s = l.surround[row];
    FillBox(p, s.x1, s.y1, s.x2, s.y2, r.surround);
    Legend(p, w / 2, s.y1 + th, Tr(p, r.title), kLevelTextGrey);
    for (int k = 0; k < kLevelSteps; ++k) {
      const Box& b = l.patches[row][k];
      FillBox(p, b.x1, b.y1, b.x2, b.y2, r.first + k);
      Legend(p, b.x1 + b.width() / 2, b.y2 + th, std::to_string(r.first + k), kLevelTextGrey);
    }
  }
}

void ShowBlackWhiteLevels(Program& p) { ShowStill(p, GreyLevels(), DrawBlackWhiteLevels); }

}  // namespace rastex
