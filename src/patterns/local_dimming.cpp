// Local dimming: a small white box on black. A backlight of zones lights more than the box, so
// a halo (blooming) spreads around it, and where the zones are large the halo moves in steps
// as the box does. The box moves only when a key says so: nothing here flashes on its own.
#include <algorithm>

#include "frame/display_plan.h"
#include "frame/input.h"
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

constexpr int kWhite = 255;

struct DimmingKey {
  uint16_t key;  // 0: match the character
  uint8_t ch;
  int dx, dy, dsize;
};
constexpr std::array<DimmingKey, 6> kDimmingKeys = {{
    {0x4D00, 0, +1, 0, 0},  // right
    {0x4B00, 0, -1, 0, 0},  // left
    {0x4800, 0, 0, -1, 0},  // up
    {0x5000, 0, 0, +1, 0},  // down
    {0, '+', 0, 0, +1},
    {0, '-', 0, 0, -1},
}};

// The box's place and size as the one number a page on view is noted as (0: as it starts).
int DimmingPage(const DimmingState& s) {
  return 1 + s.column + kDimmingGrid * (s.row + kDimmingGrid * s.size);
}

DimmingState DimmingOfPage(int page) {
  if (page <= 0) return {};
  const int n = page - 1;
  return {n % kDimmingGrid, n / kDimmingGrid % kDimmingGrid, n / (kDimmingGrid * kDimmingGrid)};
}

}  // namespace

Box DimmingBox(int width, int height, const DimmingState& s) {
  const int side = std::max(2, height / kDimmingSizes[s.size]);
  const int cx = width * (2 * s.column + 1) / (2 * kDimmingGrid);
  const int cy = height * (2 * s.row + 1) / (2 * kDimmingGrid);
  const int x1 = std::clamp(cx - side / 2, 0, width - side);
  const int y1 = std::clamp(cy - side / 2, 0, height - side);
  return {x1, y1, x1 + side - 1, y1 + side - 1};
}

bool NextDimming(DimmingState& s, const InputEvent& event) {
  if (event.buttons != 0) return false;
  for (const DimmingKey& k : kDimmingKeys) {
    const bool match = k.key != 0 ? event.key == k.key : event.ch == k.ch;
    if (!match) continue;
    s.column = std::clamp(s.column + k.dx, 0, kDimmingGrid - 1);
    s.row = std::clamp(s.row + k.dy, 0, kDimmingGrid - 1);
    s.size = std::clamp(s.size + k.dsize, 0, static_cast<int>(kDimmingSizes.size()) - 1);
    return true;
  }
  return false;
}

void DrawDimming(Program& p, const DimmingState& s) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  FillBox(p, 0, 0, w - 1, h - 1, 0);
  const Box b = DimmingBox(w, h, s);
  FillBox(p, b.x1, b.y1, b.x2, b.y2, kWhite);
}

void ShowDimming(Program& p) {
  const DacPalette saved = BeginLevels(p, GreyLevels());
  DimmingState s = DimmingOfPage(TakePageOnView(p));
  for (bool going = true; going;) {
    DrawDimming(p, s);
    const InputEvent event = WaitEvent(p);
    if (event.display_changed) NotePageOnView(p, DimmingPage(s));
    going = NextDimming(s, event);
  }
  EndLevels(p, saved);
  p.gd.ClearDevice();
}

}  // namespace rastex
