// The grid: square cells of one layout unit, a two-pixel frame and six circles. The test card
// draws the same lines as its grid layer.
#include "patterns/grid.h"

#include "frame/layout.h"
#include "frame/screen.h"

namespace rastex {
namespace {

// One circle in layout units: its centre placed with the part of the screen it belongs to.
struct UnitCircle {
  Side side_x;
  double x;
  Side side_y;
  double y;
  double radius;
};

constexpr UnitCircle kCircles[] = {
    {Side::kMiddle, 8, Side::kMiddle, 6, 5},  // large, around the centre
    {Side::kMiddle, 8, Side::kMiddle, 6, 1},  // small, in the centre
    {Side::kNear, 2, Side::kNear, 2, 1},      // top left
    {Side::kFar, 14, Side::kNear, 2, 1},      // top right
    {Side::kNear, 2, Side::kFar, 10, 1},      // bottom left
    {Side::kFar, 14, Side::kFar, 10, 1},      // bottom right
};

// At 1280x1024 the grid is 15 units wide; its small circles are smaller than the test card's,
// and the whole grid sits (2, 1) pixels further right and down.
constexpr UnitCircle kCirclesWide[] = {
    {Side::kMiddle, 7.5, Side::kMiddle, 6, 5},    // large, around the centre
    {Side::kMiddle, 7.5, Side::kMiddle, 6, 0.7},  // small, in the centre
    {Side::kNear, 2, Side::kNear, 2, 0.7},        // top left
    {Side::kFar, 13, Side::kNear, 2, 0.7},        // top right
    {Side::kNear, 2, Side::kFar, 10, 0.7},        // bottom left
    {Side::kFar, 13, Side::kFar, 10, 0.7},        // bottom right
};

}  // namespace

void DrawGridLines(Program& p, int colour) {
  GraphicsDevice& gd = p.gd;
  const Layout& l = p.layout;
  FullViewport(p);
  gd.SetLineStyle(0, 0, 1);
  gd.SetFillStyle(1, 15);
  gd.SetColor(15);
  FrameViewport(p);
  gd.SetColor(colour);
  for (int i = l.first_line_x; i <= l.last_line_x; ++i) {
    const int x = GridLineX(p, i);
    gd.Line(x, 0, x, l.screen_max_y);
  }
  for (int i = l.first_line_y; i <= l.last_line_y; ++i) {
    const int y = GridLineY(p, i);
    gd.Line(0, y, l.screen_max_x, y);
  }
  // The frame again: it paints over the last lines on the screen edges and blacks out the
  // pixel of every line that lies one pixel from the border.
  gd.SetColor(15);
  FullViewport(p);
  FrameViewport(p);
}

void DrawGridCircles(Program& p, int colour) {
  GraphicsDevice& gd = p.gd;
  const Units u(p);
  const int dx = p.layout.wide ? 2 : 0;
  const int dy = p.layout.wide ? 1 : 0;
  gd.SetColor(colour);
  const auto& circles = p.layout.wide ? kCirclesWide : kCircles;
  for (const UnitCircle& c : circles) {
    gd.Circle(u.X(c.side_x, c.x) + dx, u.Y(c.side_y, c.y) + dy, u(c.radius));
  }
}

}  // namespace rastex
