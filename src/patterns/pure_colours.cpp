// Pure colour fields: the whole screen in one primary, secondary, black, white or mid grey, for
// dead and stuck subpixels, uniformity and backlight bleed. No legend: nothing may cover a pixel.
#include "frame/display_plan.h"
#include "frame/input.h"
#include "patterns/flat_panel.h"

namespace rastex {

Levels PureColourLevels() {
  Levels levels{};
  for (size_t i = 0; i < kPureColours.size(); ++i) levels[i] = kPureColours[i].rgb;
  return levels;
}

void DrawPureColour(Program& p, int index) {
  FillBox(p, 0, 0, ScreenWidth(p) - 1, ScreenHeight(p) - 1, index);
}

void ShowPureColours(Program& p) {
  const DacPalette saved = BeginLevels(p, PureColourLevels());
  for (int i = TakePageOnView(p); i < static_cast<int>(kPureColours.size()); ++i) {
    DrawPureColour(p, i);
    if (WaitEvent(p).display_changed) {
      NotePageOnView(p, i);
      break;
    }
  }
  EndLevels(p, saved);
  p.gd.ClearDevice();
}

}  // namespace rastex
