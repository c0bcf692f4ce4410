// The buffer a fullscreen surface needs for one frame pixel to be one panel pixel, at whole and
// fractional scales, and the scaling left to the compositor where it offers no fractional scale.
// (No compositor of this system offers wp_fractional_scale_v1 headless, so 1.5 is checked here.)
#include "platform/wayland/surface_plan.h"

#include <gtest/gtest.h>

namespace rastex::wayland {
namespace {

struct PlanCase {
  const char* what;
  SurfaceScaleFacts facts;
  SurfacePlan want;
};

TEST(SurfacePlanTest, OneBufferPixelIsOnePanelPixelWhereTheCompositorAllows) {
  const PlanCase cases[] = {
      {"scale 1", {1920, 1080, 1, 0, true, 1920, 1080}, {1920, 1080, 1, false, 1.0}},
      {"scale 2 by buffer scale", {960, 540, 2, 0, true, 1920, 1080}, {1920, 1080, 2, false, 1.0}},
      {"scale 3 turned panel", {360, 640, 3, 0, false, 1080, 1920}, {1080, 1920, 3, false, 1.0}},
      {"fractional 1.5 with a viewport",
       {1280, 720, 2, 180, true, 1920, 1080},
       {1920, 1080, 1, true, 1.0}},
      {"fractional 1.25 rounds to the panel",
       {2048, 1152, 2, 150, true, 2560, 1440},
       {2560, 1440, 1, true, 1.0}},
      {"fractional 1.75 of an odd size",
       {1097, 617, 2, 210, true, 1920, 1080},
       {1920, 1080, 1, true, 1.0}},
      {"fractional scale without a viewporter: the whole scale, scaled down by the desktop",
       {1280, 720, 2, 180, false, 1920, 1080},
       {2560, 1440, 2, false, 0.75}},
      {"1.5 without the fractional protocol",
       {1280, 720, 2, 0, true, 1920, 1080},
       {2560, 1440, 2, false, 0.75}},
      {"a buffer scale the compositor cannot take (scale 2 on an old compositor)",
       {960, 540, 1, 0, false, 1920, 1080},
       {960, 540, 1, false, 2.0}},
      {"panel not yet known", {800, 600, 1, 0, false, 0, 0}, {800, 600, 1, false, 1.0}},
  };
  for (const PlanCase& c : cases) {
    const SurfacePlan got = PlanSurface(c.facts);
    EXPECT_EQ(got.buffer_width, c.want.buffer_width) << c.what;
    EXPECT_EQ(got.buffer_height, c.want.buffer_height) << c.what;
    EXPECT_EQ(got.buffer_scale, c.want.buffer_scale) << c.what;
    EXPECT_EQ(got.viewport, c.want.viewport) << c.what;
    EXPECT_DOUBLE_EQ(got.desktop_scale, c.want.desktop_scale) << c.what;
    EXPECT_EQ(got.exact(), c.want.desktop_scale == 1.0) << c.what;
  }
}

}  // namespace
}  // namespace rastex::wayland
