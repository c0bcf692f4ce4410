/*
 * Checks the grid that places everything on screen, and the scaling from grid units to pixels. One
 * group of tests opens the menu in a driver mode and reads rig.p.layout; the other calls
 * ComputeLayout with nothing but the largest coordinates. The last test joins them by requiring
 * equal layouts for the same size. ScaleToPixels works on the layout held in rig.p, so the menu
 * must be open before it is called.
 */
#include "frame/layout.h"

#include <gtest/gtest.h>

#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::ProgramRig;

struct GridCase {
  int16_t mode;
  int width, height;
  int16_t columns;
  double column_width, layout_unit;
};

// The first three modes divide the pixel count, 640 / 16 = 40, and not 639 / 16. Mode 6 divides
// 1279 by 15 columns and 1023 by 12 rows, so its cells are not quite square.
const GridCase kGrids[] = {
    {2, 640, 480, 16, 40, 40},
    {3, 800, 600, 16, 50, 50},
    {4, 1024, 768, 16, 64, 64},
    {6, 1280, 1024, 15, 1279.0 / 15, 85.25},  // from the largest coordinate, not the count
};

TEST(LayoutTest, GridOfEveryModeOfTheFullColourDriver) {
  for (const GridCase& g : kGrids) {
    SCOPED_TRACE(::testing::Message() << "mode " << g.mode);
    ProgramRig rig;
    rig.OpenMenu(g.mode);
    const Layout& l = rig.p.layout;
    EXPECT_EQ(l.screen_max_x, g.width - 1);
    EXPECT_EQ(l.screen_max_y, g.height - 1);
    EXPECT_EQ(l.grid_columns, g.columns);
    EXPECT_EQ(l.grid_rows, 12);
    EXPECT_DOUBLE_EQ(l.column_width, g.column_width);
    EXPECT_DOUBLE_EQ(l.layout_unit, g.layout_unit);
    int xasp = 0, yasp = 0;
    rig.gd.GetAspectRatio(xasp, yasp);
    EXPECT_EQ(xasp, yasp);  // circles come out round
  }
}

struct ScaleCase {
  int16_t mode;
  double v;
  int16_t pixels;
};

const ScaleCase kScales[] = {
    {2, 0.0, 0},  {2, 1.0, 39},    {2, 0.5, 19},    {2, 12.0, 479}, {2, 16.0, 639}, {2, 0.7, 27},
    {2, 0.01, 0}, {2, 0.03, 0},    {2, -0.5, -20},  {2, 5.5, 219},  {3, 0.0, 0},    {3, 12.0, 599},
    {3, 1.0, 49}, {3, 0.31, 14},   {4, 0.0, 0},     {4, 12.0, 767}, {4, 1.0, 63},   {4, 10.5, 671},
    {6, 0.0, 0},  {6, 12.0, 1022}, {6, 15.0, 1277}, {6, 1.0, 84},   {6, 0.5, 41},
};

TEST(LayoutTest, ScaleToPixelsTruncatesAndTakesOneOffPositiveValues) {
  for (const GridCase& g : kGrids) {
    ProgramRig rig;
    rig.OpenMenu(g.mode);
    for (const ScaleCase& c : kScales) {
      if (c.mode != g.mode) continue;
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " v " << c.v);
      EXPECT_EQ(ScaleToPixels(rig.p, c.v), c.pixels);
    }
  }
}

// Each call takes its own pixel off: 199 + 19 = 218, but 5.5 * 40 - 1 = 219. Positions must
// therefore be added in grid units before scaling, or edges that should meet end up a pixel apart.
TEST(LayoutTest, ScalingIsNotAdditive) {
  ProgramRig rig;
  rig.OpenMenu(2);
  EXPECT_EQ(ScaleToPixels(rig.p, 5.0) + ScaleToPixels(rig.p, 0.5), 218);
  EXPECT_EQ(ScaleToPixels(rig.p, 5.5), 219);
}

TEST(LayoutTest, ARoundTripThroughTheLargestModeRestoresEveryValue) {
  ProgramRig rig;
  rig.OpenMenu(2);
  const Layout before = rig.p.layout;
  // Goes to the 15-column grid and back, so any value left over from mode 6 would show up in the
  // comparison.
  for (int16_t mode : {6, 2}) {
    rig.gd.CloseGraph();
    rig.p.frame.current_mode = mode;
    int driver = rig.p.frame.current_driver, m = mode;
    rig.gd.InitGraph(driver, m, "");
    ASSERT_EQ(rig.gd.GraphResult(), grOk);
    ComputeLayout(rig.p);
  }
  EXPECT_EQ(rig.p.layout.screen_max_x, before.screen_max_x);
  EXPECT_EQ(rig.p.layout.screen_max_y, before.screen_max_y);
  EXPECT_EQ(rig.p.layout.grid_columns, before.grid_columns);
  EXPECT_DOUBLE_EQ(rig.p.layout.column_width, before.column_width);
  EXPECT_DOUBLE_EQ(rig.p.layout.layout_unit, before.layout_unit);
}

}  // namespace
}  // namespace rastex

namespace rastex {
namespace {

// The pure rule: the classic four as they always were, every other size square cells of the
// whole unit that fits 16 x 12, centred, edge elements counted from the grid lines nearest
// the edges.
struct FittedCase {
  int width, height;
  // classic is kNone for a size outside the four. In these rows reference is the largest classic
  // size whose unit does not exceed the row's: unit 67 gives 1024x768 with its 64.
  ClassicSize classic, reference;
  double unit;
  int centre_x, centre_y;
  int left_x, right_x, top_y, bottom_y;
};

// In the portrait row 1080 / 16 is 67 whole pixels and 1920 / 12 would allow 160, so the unit is
// 67. That leaves (1080 - 1072) / 2 = 4 at the sides and (1920 - 804) / 2 = 558 above and below.
// Eight more cells of 67 fit into 558, so the top moves up to 558 - 536 = 22 and the bottom down
// by 536 to 1094. No cell fits into 4, so the sides stay.
const FittedCase kFitted[] = {
    {640, 480, ClassicSize::k640x480, ClassicSize::k640x480, 40, 0, 0, 0, 0, 0, 0},
    {800, 600, ClassicSize::k800x600, ClassicSize::k800x600, 50, 0, 0, 0, 0, 0, 0},
    {1024, 768, ClassicSize::k1024x768, ClassicSize::k1024x768, 64, 0, 0, 0, 0, 0, 0},
    {1280, 1024, ClassicSize::k1280x1024, ClassicSize::k1280x1024, 85.25, 0, 0, 0, 0, 0, 0},
    // 240 pixels to either side: the grid goes on 2 2/3 cells; edge elements count from the
    // first line a cell or more from the edge (149), so they move out by 2 cells.
    {1920, 1080, ClassicSize::kNone, ClassicSize::k1280x1024, 90, 240, 0, 60, 420, 0, 0},
    {1366, 768, ClassicSize::kNone, ClassicSize::k1024x768, 64, 171, 0, 43, 299, 0, 0},
    {1080, 1920, ClassicSize::kNone, ClassicSize::k1024x768, 67, 4, 558, 4, 4, 22, 1094},
    {800, 480, ClassicSize::kNone, ClassicSize::k640x480, 40, 80, 0, 0, 160, 0, 0},
    {7680, 4320, ClassicSize::kNone, ClassicSize::k1280x1024, 360, 960, 0, 240, 1680, 0, 0},
};

TEST(ComputeLayoutTest, PlacesTheCompositionAtAnySize) {
  for (const FittedCase& c : kFitted) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    // Takes the largest coordinates, not the counts, so 7680 is passed as 7679.
    const Layout l =
        ComputeLayout(static_cast<int16_t>(c.width - 1), static_cast<int16_t>(c.height - 1));
    EXPECT_EQ(l.classic, c.classic);
    EXPECT_EQ(l.reference, c.reference);
    EXPECT_DOUBLE_EQ(l.layout_unit, c.unit);
    // True at 1280x1024 alone, not at the larger sizes that merely use it as their reference.
    EXPECT_EQ(l.wide, c.classic == ClassicSize::k1280x1024);
    EXPECT_EQ(l.centre_x, c.centre_x);
    EXPECT_EQ(l.centre_y, c.centre_y);
    EXPECT_EQ(l.left_x, c.left_x);
    EXPECT_EQ(l.right_x, c.right_x);
    EXPECT_EQ(l.top_y, c.top_y);
    EXPECT_EQ(l.bottom_y, c.bottom_y);
    // Text keeps the reference's size at the classic sizes and grows with the unit elsewhere.
    if (c.classic != ClassicSize::kNone) {
      EXPECT_EQ(l.text_num, l.text_den);
    }
    // The text scale is the fraction text_num / text_den, and it never drops below 1.
    EXPECT_GE(l.text_num, l.text_den);
  }
}

TEST(ComputeLayoutTest, TheClassicSizesKeepTheirGridWhateverModeOpenedThem) {
  for (const GridCase& g : kGrids) {
    SCOPED_TRACE(::testing::Message() << "mode " << g.mode);
    ProgramRig rig;
    rig.OpenMenu(g.mode);
    // Compares whole layouts, so a field set differently on one of the two paths fails here.
    EXPECT_EQ(ComputeLayout(static_cast<int16_t>(g.width - 1), static_cast<int16_t>(g.height - 1)),
              rig.p.layout);
  }
}

}  // namespace
}  // namespace rastex
