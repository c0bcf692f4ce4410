#include "platform/graph/drawing_state_scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "graph/graph_fixture.h"

namespace rastex {
namespace {

struct SettingChange {
  const char* part;
  std::function<void(GraphicsDevice&)> change;
};

const SettingChange kChanges[] = {
    {"viewport", [](GraphicsDevice& gd) { gd.SetViewPort(2, 3, 9, 8, false); }},
    {"colour", [](GraphicsDevice& gd) { gd.SetColor(4); }},
    {"background colour", [](GraphicsDevice& gd) { gd.SetBkColor(5); }},
    {"line style", [](GraphicsDevice& gd) { gd.SetLineStyle(4, 0xA5A5, 3); }},
    {"write mode", [](GraphicsDevice& gd) { gd.SetWriteMode(1); }},
    {"fill style", [](GraphicsDevice& gd) { gd.SetFillStyle(7, 3); }},
    {"fill pattern",
     [](GraphicsDevice& gd) {
       gd.SetFillPattern({1, 2, 3, 4, 5, 6, 7, 8}, 2);
     }},
    {"text style", [](GraphicsDevice& gd) { gd.SetTextStyle(0, 1, 6); }},
    {"justification", [](GraphicsDevice& gd) { gd.SetTextJustify(2, 0); }},
    {"character size", [](GraphicsDevice& gd) { gd.SetUserCharSize(3, 7, 5, 2); }},
};

class DrawingStateScopeTest : public DeviceTest {
 protected:
  void SetUp() override {
    OpenTiny(1);
    // Settings other than the defaults, so that a reset to the defaults is not taken for a
    // restore.
    gd_.SetViewPort(1, 1, 14, 14, true);
    gd_.SetColor(9);
    gd_.SetFillStyle(3, 6);
    gd_.SetTextJustify(1, 1);
  }
};

TEST_F(DrawingStateScopeTest, EachPartChangedInsideIsPutBackAfter) {
  for (const SettingChange& c : kChanges) {
    SCOPED_TRACE(c.part);
    const DrawingSettings before = gd_.GetDrawingSettings();
    {
      DrawingStateScope scope(gd_);
      c.change(gd_);
      ASSERT_EQ(gd_.GraphResult(), grOk);
      ASSERT_NE(gd_.GetDrawingSettings(), before) << "the change changed nothing";
    }
    EXPECT_EQ(gd_.GetDrawingSettings(), before);
  }
}

// A screen may end by a halt, which unwinds; the current position is the screen's own.
TEST_F(DrawingStateScopeTest, PutBackWhenLeftByAnExceptionAndTheCurrentPositionKept) {
  const DrawingSettings before = gd_.GetDrawingSettings();
  try {
    DrawingStateScope scope(gd_);
    for (const SettingChange& c : kChanges) c.change(gd_);
    gd_.MoveTo(5, 6);
    throw std::runtime_error("halt");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(gd_.GetDrawingSettings(), before);
  EXPECT_EQ(gd_.GetX(), 5);
  EXPECT_EQ(gd_.GetY(), 6);
}

// Drawing after the scope uses what was put back: a pixel-level check that the device, not
// only its answers, has the settings again.
TEST_F(DrawingStateScopeTest, DrawingAfterTheScopeUsesTheSettingsPutBack) {
  {
    DrawingStateScope scope(gd_);
    gd_.SetViewPort(0, 0, 15, 15, true);
    gd_.SetWriteMode(1);
    gd_.SetColor(2);
  }
  gd_.PutPixel(0, 0, 9);  // at (1, 1) of the screen, in the viewport put back
  gd_.Line(0, 2, 3, 2);   // colour 9, copied: drawn twice it stays
  gd_.Line(0, 2, 3, 2);
  const std::vector<std::string> picture = Picture();
  EXPECT_EQ(picture[1].substr(0, 3), ".9.");
  EXPECT_EQ(picture[3].substr(0, 6), ".9999.");
}

TEST_F(DrawingStateScopeTest, PutBackOnADeviceClosedMeanwhile) {
  const DrawingSettings before = gd_.GetDrawingSettings();
  {
    DrawingStateScope scope(gd_);
    gd_.SetColor(3);
    gd_.CloseGraph();
  }
  EXPECT_FALSE(gd_.IsGraphicsOpen());
  EXPECT_EQ(gd_.GetDrawingSettings(), before);
}

}  // namespace
}  // namespace rastex
