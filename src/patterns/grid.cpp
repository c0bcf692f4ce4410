// The grid: square cells of one layout unit, a two-pixel frame and six circles. The test card
// draws the same lines as its grid layer.
#include "patterns/grid.h"

#include "frame/layout.h"
#include "frame/screen.h"

namespace rastex {
namespace {

// At 1280x1024 the 15 x 12 units of 85.25 pixels cover 1278.75 x 1023 pixels; these offsets
// move the grid so that its last lines land on the right and bottom screen edges.
struct GridOffset {
  int dx;
  int dy;
};

GridOffset OffsetFor(const Program& p) {
  return p.frame.current_mode == 6 ? GridOffset{2, 1} : GridOffset{0, 0};
}

// One circle in layout units; each term is scaled by itself.
struct UnitCircle {
  double x;
  double y;
  double radius;
};

constexpr UnitCircle kCircles[] = {
    {8, 6, 5},    // large, around the centre
    {8, 6, 1},    // small, in the centre
    {2, 2, 1},    // top left
    {14, 2, 1},   // top right
    {2, 10, 1},   // bottom left
    {14, 10, 1},  // bottom right
};

// At 1280x1024 the grid is 15 units wide; its small circles are smaller than the test card's.
constexpr UnitCircle kCirclesMode6[] = {
    {7.5, 6, 5},    // large, around the centre
    {7.5, 6, 0.7},  // small, in the centre
    {2, 2, 0.7},    // top left
    {13, 2, 0.7},   // top right
    {2, 10, 0.7},   // bottom left
    {13, 10, 0.7},  // bottom right
};

}  // namespace

void DrawGridLines(Program& p, int colour) {
  GraphicsDevice& gd = p.gd;
  const Layout& l = p.layout;
  const GridOffset offset = OffsetFor(p);
  FullViewport(p);
  gd.SetLineStyle(0, 0, 1);
  gd.SetFillStyle(1, 15);
  gd.SetColor(15);
  FrameViewport(p);
  gd.SetColor(colour);
  for (int i = 1; i <= l.grid_columns; ++i) {
    const int x = ScaleToPixels(p, i) + offset.dx;
    gd.Line(x, 0, x, l.screen_max_y);
  }
  for (int i = 1; i <= l.grid_rows; ++i) {
    const int y = ScaleToPixels(p, i) + offset.dy;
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
  const GridOffset offset = OffsetFor(p);
  gd.SetColor(colour);
  const auto& circles = p.frame.current_mode == 6 ? kCirclesMode6 : kCircles;
  for (const UnitCircle& c : circles) {
    gd.Circle(ScaleToPixels(p, c.x) + offset.dx, ScaleToPixels(p, c.y) + offset.dy,
              ScaleToPixels(p, c.radius));
  }
}

}  // namespace rastex
