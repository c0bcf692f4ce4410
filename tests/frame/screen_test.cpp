/*
 * Paints a patch in colour 4, outlines a viewport inside it and reads pixels back to see exactly
 * which ones changed. It then checks that FullViewport brings back the whole screen with clipping
 * on.
 */
#include "frame/screen.h"

#include <gtest/gtest.h>

#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

TEST(ViewportTest, FrameViewportOutlinesTheViewportWhiteThenBlack) {
  testing::ProgramRig rig;
  rig.OpenMenu(2);
  rig.gd.SetFillStyle(1, 4);
  // Has to be painted before SetViewPort, which would shift and clip it and leave nothing to
  // compare outside the frame.
  rig.gd.Bar(0, 0, 100, 100);
  rig.gd.SetViewPort(10, 20, 49, 39, true);
  FrameViewport(rig.p);
  const Surface& f = *rig.gd.Frame();
  for (int x = 10; x <= 49; ++x) {
    EXPECT_EQ(f.At(x, 20), 15) << x;
    EXPECT_EQ(f.At(x, 39), 15) << x;
  }
  for (int y = 20; y <= 39; ++y) {
    EXPECT_EQ(f.At(10, y), 15) << y;
    EXPECT_EQ(f.At(49, y), 15) << y;
  }
  // The black ring lies one pixel inside the white one.
  EXPECT_EQ(f.At(11, 21), 0);
  EXPECT_EQ(f.At(48, 38), 0);
  EXPECT_EQ(f.At(30, 21), 0);
  EXPECT_EQ(f.At(12, 22), 4) << "the inside is left alone";
  EXPECT_EQ(f.At(9, 20), 4) << "nothing outside the viewport";
  EXPECT_EQ(rig.gd.GetColor(), 15);

  FullViewport(rig.p);
  const ViewPortType v = rig.gd.GetViewSettings();
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y1, 0);
  EXPECT_EQ(v.x2, 639);
  EXPECT_EQ(v.y2, 479);
  EXPECT_TRUE(v.clip);
}

}  // namespace
}  // namespace rastex
