// Near black and near white in one primary at a time: 32 steps above black and below full
// level, so a tint near black (one channel crushed, another lifted) shows as steps that vanish
// in one colour only.
#include <string>

#include "frame/texts.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

constexpr int kTextLevel = 128;
constexpr int kRows = kChannelSteps / kChannelStepsPerRow;

struct ChannelHalf {
  int surround;
  const char* title;  // {}: the channel's name
};
constexpr std::array<ChannelHalf, 2> kHalves = {{
    {0, N_("{} nahe Schwarz: 1 bis 32 auf 0")},
    {255, N_("{} nahe Weiß: 223 bis 254 auf 255")},
}};

Levels ChannelLevels(int page) { return TintLevels(kRampTints[page + 1].rgb); }

void DrawChannelSteps(Program& p, int page) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const int th = LegendHeight(h);
  const ChannelStepLayout l = ChannelStepGeometry(w, h);
  for (int half = 0; half < 2; ++half) {
    const Box& s = l.surround[half];
    FillBox(p, s.x1, s.y1, s.x2, s.y2, kHalves[half].surround);
    Legend(p, w / 2, s.y1 + th,
           FillIn(Tr(p, kHalves[half].title), {Tr(p, kRampTints[page + 1].name)}), kTextLevel);
    std::array<int, kChannelSteps> values;
    for (int k = 0; k < kChannelSteps; ++k) values[k] = ChannelStepValue(half, k);
    DrawNumberedPatches(p, l.patches[half], values, th / 2, kTextLevel);
  }
}

}  // namespace

int ChannelStepValue(int half, int step) {
  return half == 0 ? step + 1 : 255 - kChannelSteps + step;
}

ChannelStepLayout ChannelStepGeometry(int width, int height) {
  ChannelStepLayout l;
  const int th = LegendHeight(height);
  const int half_h = height / 2;
  const int patch_h = (half_h - 9 * th) / kRows;
  for (int half = 0; half < 2; ++half) {
    const int top = half * half_h;
    l.surround[half] = {0, top, width - 1, half == 0 ? half_h - 1 : height - 1};
    for (int k = 0; k < kChannelSteps; ++k) {
      const int row = k / kChannelStepsPerRow, column = k % kChannelStepsPerRow;
      const int y1 = top + 3 * th + row * (patch_h + 3 * th);
      l.patches[half][k] = RowCell(width, kChannelStepsPerRow, column, y1, patch_h);
    }
  }
  return l;
}

void ShowChannelSteps(Program& p) { ShowSeries(p, Series{3, ChannelLevels, DrawChannelSteps}); }

}  // namespace rastex
