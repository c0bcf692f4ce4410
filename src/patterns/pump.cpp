// The pump image: the screen switches between a bright frame and its inverse every 50 ms, so
// that a weak high-voltage supply shows as a picture that breathes.
#include "patterns/pump.h"

#include "frame/input.h"

namespace rastex {
namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int kBorderThickness = 3;

struct PumpColours {
  int background;
  int marks;  // border rectangle and centre square
};

// The centre square in plain truncated grid units (no ScaleToPixels adjustment): 6..10 columns
// by 4..8 rows. At 1280x1024 the grid is 15 columns wide, so the square lies right of centre.
void DrawPumpFrame(Program& p, PumpColours colours) {
  GraphicsDevice& gd = p.gd;
  const Layout& l = p.layout;
  gd.SetFillStyle(1, colours.background);
  gd.Bar(0, 0, l.screen_max_x, l.screen_max_y);
  gd.SetFillStyle(1, colours.marks);
  gd.SetColor(colours.marks);
  gd.Rectangle(2, 2, l.screen_max_x - 2, l.screen_max_y - 2);
  gd.Bar(l.centre_x + static_cast<int>(6 * l.column_width),
         l.centre_y + static_cast<int>(4 * l.layout_unit),
         l.centre_x + static_cast<int>(10 * l.column_width),
         l.centre_y + static_cast<int>(8 * l.layout_unit));
}

}  // namespace

void DrawPumpFrameBright(Program& p) { DrawPumpFrame(p, {15, 0}); }

void DrawPumpFrameDark(Program& p) { DrawPumpFrame(p, {0, 15}); }

void ShowPumpImage(Program& p) {
  GraphicsDevice& gd = p.gd;
  gd.SetLineStyle(0, 0, kBorderThickness);
  // Input is looked at only after a whole pair, so the loop always ends on the dark frame.
  do {
    DrawPumpFrameBright(p);
    Pause(p, kFrameMs);
    DrawPumpFrameDark(p);
    Pause(p, kFrameMs);
  } while (!InputPending(p));
  gd.SetLineStyle(0, 0, 1);
  gd.ClearDevice();
}

}  // namespace rastex
