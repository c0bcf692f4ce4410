// What the panel checks share: page-by-page series on their own DAC loads, the instruction band
// at the foot of the screen, and ramps between two colours.
#include <string>

#include "frame/display_plan.h"
#include "frame/input.h"
#include "patterns/panel_checks.h"

namespace rastex {

// Runs a series by loading a page's levels before drawing it, then waiting for an event. A display
// change notes the page and leaves the loop, so that the next run can take it up again. The
// palette saved before the first load goes back at the end on either way out.
void ShowSeries(Program& p, const Series& series) {
  const DacPalette saved = BeginLevels(p, series.levels(0));
  for (int page = TakePageOnView(p); page < series.pages; ++page) {
    LoadLevels(p, series.levels(page));
    series.draw(p, page);
    if (WaitEvent(p).display_changed) {
      NotePageOnView(p, page);
      break;
    }
  }
  EndLevels(p, saved);
  p.gd.ClearDevice();
}

Box LegendStrip(int width, int height) {
  const int th = LegendHeight(height);
  return {0, height - 2 * th, width - 1, height - 1};
}

void DrawLegendStrip(Program& p, const std::string& text, int ground, int colour) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  const Box b = LegendStrip(w, h);
  FillBox(p, b.x1, b.y1, b.x2, b.y2, ground);
  Legend(p, w / 2, b.y1 + LegendHeight(h) / 2, text, colour);
}

Box RowCell(int width, int cells, int index, int y1, int height) {
  const int cell = width / cells;
  // For width 1000 and 32 cells, a cell is 31 and its field 23; 8 spare pixels give 4 at the left,
  // plus 4 inside the cell, so x1 is 8.
  const int field_w = cell * 3 / 4;
  const int x1 = (width - cells * cell) / 2 + (cell - field_w) / 2 + index * cell;
  return {x1, y1, x1 + field_w - 1, y1 + height - 1};
}

void DrawNumberedPatches(Program& p, std::span<const Box> patches, std::span<const int> values,
                         int gap, int text_colour) {
  for (size_t k = 0; k < patches.size(); ++k) {
    const Box& b = patches[k];
    // The value doubles as colour index; `values` must be at least as long as `patches`.
    FillBox(p, b.x1, b.y1, b.x2, b.y2, values[k]);
    Legend(p, b.x1 + b.width() / 2, b.y2 + gap, std::to_string(values[k]), text_colour);
  }
}

uint8_t RampLevel(uint8_t from, uint8_t to, int v) {
  // Adding 127 before dividing rounds to the nearest; both ends stay exact, and falling ramps
  // never go negative.
  return static_cast<uint8_t>((from * (255 - v) + to * v + 127) / 255);
}

Levels RampLevels(Rgb8 from, Rgb8 to) {
  Levels levels{};
  for (int v = 0; v < 256; ++v) {
    levels[v] = {RampLevel(from.r, to.r, v), RampLevel(from.g, to.g, v),
                 RampLevel(from.b, to.b, v)};
  }
  return levels;
}

}  // namespace rastex
