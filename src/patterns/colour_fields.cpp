// Colour fields: the whole screen in one colour at a time, for judging colour purity, with five
// black circles that show the linearity once more.
#include "patterns/colour_fields.h"

#include <iterator>

#include "frame/display_plan.h"
#include "frame/input.h"
#include "frame/layout.h"

namespace rastex {
namespace {

struct FieldStep {
  int colour;
  uint32_t pause_ms;  // before the wait, so a click that started the pattern ends no field
};

constexpr FieldStep kFieldSteps[] = {
    {15, 0},    // white
    {12, 300},  // light red
    {10, 300},  // light green
    {9, 300},   // light blue
};

// A centre in layout units; the corner circles keep to their corners (see layout.h).
struct UnitPoint {
  Side side_x;
  double x;
  Side side_y;
  double y;
};

constexpr double kCircleRadius = 0.9;

constexpr UnitPoint kCircleCentres[] = {
    {Side::kMiddle, 8, Side::kMiddle, 6},  // centre
    {Side::kNear, 1, Side::kNear, 1},      // top left
    {Side::kFar, 15, Side::kNear, 1},      // top right
    {Side::kNear, 1, Side::kFar, 11},      // bottom left
    {Side::kFar, 15, Side::kFar, 11},      // bottom right
};
// At 1280x1024 the layout is 15 units wide, so the centre and the right circles move in.
constexpr UnitPoint kCircleCentresWide[] = {
    {Side::kMiddle, 7.5, Side::kMiddle, 6}, {Side::kNear, 1, Side::kNear, 1},
    {Side::kFar, 14, Side::kNear, 1},       {Side::kNear, 1, Side::kFar, 11},
    {Side::kFar, 14, Side::kFar, 11},
};

}  // namespace

void DrawLinearityCircles(Program& p) {
  GraphicsDevice& gd = p.gd;
  gd.SetColor(0);
  gd.SetLineStyle(0, 0, 1);
  const Units u(p);
  const auto& centres = p.layout.wide ? kCircleCentresWide : kCircleCentres;
  for (const UnitPoint& c : centres) {
    gd.Circle(u.X(c.side_x, c.x), u.Y(c.side_y, c.y), u(kCircleRadius));
  }
  gd.SetColor(15);
}

void DrawColourField(Program& p, int colour) {
  // Each field repaints the whole screen over the one before.
  p.gd.SetFillStyle(1, colour);
  p.gd.Bar(0, 0, p.layout.screen_max_x, p.layout.screen_max_y);
  DrawLinearityCircles(p);
}

void ShowColourFields(Program& p) {
  for (int i = TakePageOnView(p); i < static_cast<int>(std::size(kFieldSteps)); ++i) {
    const FieldStep& step = kFieldSteps[i];
    DrawColourField(p, step.colour);
    if (step.pause_ms > 0) Pause(p, step.pause_ms);
    WaitAnyInput(p);
    if (p.input.display_change_taken) {
      NotePageOnView(p, i);
      break;
    }
  }
  p.gd.ClearDevice();
}

}  // namespace rastex
