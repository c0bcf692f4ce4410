// Colour fields: the whole screen in one colour at a time, for judging colour purity, with five
// black circles that show the linearity once more.
#include "patterns/colour_fields.h"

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

struct UnitPoint {
  double x;
  double y;
};

constexpr double kCircleRadius = 0.9;

// Centre, top left, top right, bottom left, bottom right.
constexpr UnitPoint kCircleCentres[] = {{8, 6}, {1, 1}, {15, 1}, {1, 11}, {15, 11}};
// At 1280x1024 the layout is 15 units wide, so the centre and the right circles move in.
constexpr UnitPoint kCircleCentresMode6[] = {{7.5, 6}, {1, 1}, {14, 1}, {1, 11}, {14, 11}};

}  // namespace

void DrawLinearityCircles(Program& p) {
  GraphicsDevice& gd = p.gd;
  gd.SetColor(0);
  gd.SetLineStyle(0, 0, 1);
  const auto& centres = p.frame.current_mode == 6 ? kCircleCentresMode6 : kCircleCentres;
  const int radius = ScaleToPixels(p, kCircleRadius);
  for (const UnitPoint& c : centres) {
    gd.Circle(ScaleToPixels(p, c.x), ScaleToPixels(p, c.y), radius);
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
  for (const FieldStep& step : kFieldSteps) {
    DrawColourField(p, step.colour);
    if (step.pause_ms > 0) Pause(p, step.pause_ms);
    WaitAnyInput(p);
  }
  p.gd.ClearDevice();
}

}  // namespace rastex
