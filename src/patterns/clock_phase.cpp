// Clock and phase of an analog input: one-pixel detail across the whole width. A wrong clock
// shows as broad vertical bands, a wrong phase as shimmer or smear; the pitch widens the lines
// and squares step by step for inputs that cannot hold one pixel yet.
#include <algorithm>
#include <array>
#include <string>

#include "frame/display_plan.h"
#include "frame/input.h"
#include "frame/texts.h"
#include "patterns/flat_panel.h"
#include "platform/pc/keyboard.h"

namespace rastex {
namespace {

constexpr int kLit = 255;
constexpr int kXorWrite = 1;
constexpr int kCopyWrite = 0;

struct PitchKey {
  uint16_t key;  // 0: match the character
  uint8_t ch;
  int step;
};
constexpr std::array<PitchKey, 6> kPitchKeys = {{
    {pc::kKeyRight, 0, +1},
    {pc::kKeyUp, 0, +1},
    {pc::kKeyLeft, 0, -1},
    {pc::kKeyDown, 0, -1},
    {0, '+', +1},
    {0, '-', -1},
}};

}  // namespace

ClockPhaseLayout ClockPhaseGeometry(int width, int height) {
  const int th = LegendHeight(height);
  const int legend_top = height - 2 * th;
  const int split = legend_top / 2;
  return {{0, 0, width - 1, split - 1},
          {0, split, width - 1, legend_top - 1},
          {0, legend_top, width - 1, height - 1}};
}

void DrawClockPhase(Program& p, int pitch) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const ClockPhaseLayout g = ClockPhaseGeometry(w, h);
  FillBox(p, 0, 0, w - 1, h - 1, 0);
  p.gd.SetColor(kLit);
  p.gd.SetLineStyle(0, 0, 1);
  // Columns over both fields, then every other band of `pitch` rows of the lower field turned
  // over: the squares of a checkerboard.
  for (int x = 0; x < w; ++x) {
    if ((x / pitch) % 2 == 0) p.gd.Line(x, g.lines.y1, x, g.checker.y2);
  }
  p.gd.SetWriteMode(kXorWrite);
  for (int y = g.checker.y1; y <= g.checker.y2; ++y) {
    if (((y - g.checker.y1) / pitch) % 2 == 1) p.gd.Line(0, y, w - 1, y);
  }
  p.gd.SetWriteMode(kCopyWrite);
  const int th = LegendHeight(h);
  Legend(
      p, w / 2, g.legend.y1 + th / 2,
      FillIn(Tr(p, "Takt und Phase: Abstand {} Pixel   Pfeiltasten: 1 bis 8   andere Taste: Ende"),
             {std::to_string(pitch)}),
      kLit);
}

int NextPitch(int pitch, const InputEvent& event) {
  if (event.buttons != 0) return 0;
  for (const PitchKey& k : kPitchKeys) {
    const bool match = k.key != 0 ? event.key == k.key : event.ch == k.ch;
    if (match) return std::clamp(pitch + k.step, kMinPitch, kMaxPitch);
  }
  return 0;
}

void ShowClockPhase(Program& p) {
  const DacPalette saved = BeginLevels(p, GreyLevels());
  for (int pitch = std::max(kMinPitch, TakePageOnView(p)); pitch != 0;) {
    DrawClockPhase(p, pitch);
    const InputEvent event = WaitEvent(p);
    if (event.display_changed) NotePageOnView(p, pitch);
    pitch = NextPitch(pitch, event);
  }
  EndLevels(p, saved);
  p.gd.ClearDevice();
}

}  // namespace rastex
