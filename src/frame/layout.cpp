#include "frame/layout.h"

namespace rastex {

void ComputeLayout(Program& p) {
  Layout& l = p.layout;
  l.screen_max_x = static_cast<int16_t>(p.gd.GetMaxX());
  l.screen_max_y = static_cast<int16_t>(p.gd.GetMaxY());
  p.gd.SetAspectRatio(1, 1);
  const double max_x = static_cast<uint16_t>(l.screen_max_x);
  const double max_y = static_cast<uint16_t>(l.screen_max_y);
  l.grid_rows = 12;
  if (p.frame.current_mode == 6) {
    // At 1280x1024 both units come from the largest coordinate, not the pixel count.
    l.grid_columns = 15;
    l.column_width = max_x / 15;
    l.layout_unit = max_y / 12;
  } else {
    l.grid_columns = 16;
    l.column_width = (max_x + 1) / 16;
    l.layout_unit = (max_y + 1) / 12;
  }
}

int16_t ScaleToPixels(const Program& p, double v) {
  const auto t = static_cast<int32_t>(v * p.layout.layout_unit);
  return static_cast<int16_t>(t > 0 ? t - 1 : t);
}

}  // namespace rastex
