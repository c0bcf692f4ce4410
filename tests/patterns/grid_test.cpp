#include "patterns/grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern_canvas.h"

namespace rastex::testing {
namespace {

struct Circle {
  int x, y, r;
};

struct GridCase {
  const char* name;
  int mode;
  Depth depth;
  // Lines inside the frame; the last ones on the screen edges are painted over by the frame.
  std::vector<int> vertical;
  std::vector<int> horizontal;
  std::vector<Circle> circles;
};

std::vector<int> Steps(int first, int step, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; i += step) v.push_back(i);
  return v;
}

const GridCase kGridCases[] = {
    {"640x480",
     2,
     Depth::k256,
     Steps(39, 40, 599),
     Steps(39, 40, 439),
     {{319, 239, 199}, {319, 239, 39}, {79, 79, 39}, {559, 79, 39}, {79, 399, 39}, {559, 399, 39}}},
    {"800x600",
     3,
     Depth::k256,
     Steps(49, 50, 749),
     Steps(49, 50, 549),
     {{399, 299, 249}, {399, 299, 49}, {99, 99, 49}, {699, 99, 49}, {99, 499, 49}, {699, 499, 49}}},
    {"1024x768",
     4,
     Depth::k256,
     Steps(63, 64, 959),
     Steps(63, 64, 703),
     {{511, 383, 319},
      {511, 383, 63},
      {127, 127, 63},
      {895, 127, 63},
      {127, 639, 63},
      {895, 639, 63}}},
    {"1280x1024",
     6,
     Depth::k256,
     {86, 171, 256, 342, 427, 512, 597, 683, 768, 853, 938, 1024, 1109, 1194},
     {85, 170, 255, 341, 426, 511, 596, 682, 767, 852, 937},
     {{640, 511, 425},
      {640, 511, 58},
      {171, 170, 58},
      {1109, 170, 58},
      {171, 852, 58},
      {1109, 852, 58}}},
    // 640x350 of the 16-colour driver is no classic size: square cells of the 29 pixels that
    // fit 12 rows, the 16 x 12 composition centred, the grid carried on to the side edges and
    // the corner circles on the second line from each edge.
    {"640x350_16colours",
     2,
     Depth::k16,
     Steps(29, 29, 609),
     Steps(29, 29, 319),
     {{319, 174, 144}, {319, 174, 28}, {58, 58, 28}, {580, 58, 28}, {58, 290, 28}, {580, 290, 28}}},
};

class GridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridTest, LinesAndFrame) {
  const GridCase& c = GetParam();
  PatternCanvas canvas(c.mode, c.depth);
  const int mx = canvas.MaxX();
  const int my = canvas.MaxY();
  constexpr int kLineColour = 7;
  DrawGridLines(canvas.program(), kLineColour);

  // A row and a column between the frame and the first lines cross every line once.
  EXPECT_EQ(LitInRow(canvas, c.horizontal[0] / 2, 2, mx - 2), c.vertical);
  EXPECT_EQ(LitInColumn(canvas, c.vertical[0] / 2, 2, my - 2), c.horizontal);
  EXPECT_EQ(canvas.At(c.vertical.back(), my / 3 + 1), kLineColour);
  EXPECT_EQ(canvas.At(mx / 3 + 1, c.horizontal.back()), kLineColour);
  // The frame is white outside and black inside whatever colour the lines have; the inner
  // rectangle blacks out the lines' pixels next to the border.
  EXPECT_TRUE(Filled(canvas, 15, 0, 0, mx, 0));
  EXPECT_TRUE(Filled(canvas, 15, 0, my, mx, my));
  EXPECT_TRUE(Filled(canvas, 15, 0, 0, 0, my));
  EXPECT_TRUE(Filled(canvas, 15, mx, 0, mx, my));
  EXPECT_TRUE(Filled(canvas, 0, 1, 1, mx - 1, 1));
  EXPECT_TRUE(Filled(canvas, 0, 1, my - 1, mx - 1, my - 1));
  EXPECT_TRUE(Filled(canvas, 0, 1, 1, 1, my - 1));
  EXPECT_TRUE(Filled(canvas, 0, mx - 1, 1, mx - 1, my - 1));
  // What the grid leaves behind for the next drawing.
  const LineSettingsType line = canvas.gd().GetLineSettings();
  EXPECT_EQ(line.line_style, 0);
  EXPECT_EQ(line.thickness, 1);
  EXPECT_EQ(canvas.gd().GetFillSettings().pattern, 1);
  EXPECT_EQ(canvas.gd().GetFillSettings().color, 15);
  EXPECT_EQ(canvas.gd().GetColor(), 15);
}

TEST_P(GridTest, CirclesAtTheirCentres) {
  const GridCase& c = GetParam();
  PatternCanvas canvas(c.mode, c.depth);
  DrawGridCircles(canvas.program(), 15);
  for (const Circle& k : c.circles) {
    SCOPED_TRACE("circle (" + std::to_string(k.x) + ", " + std::to_string(k.y) + ") radius " +
                 std::to_string(k.r));
    // Round: the same radius in pixels on both axes.
    EXPECT_EQ(canvas.At(k.x + k.r, k.y), 15);
    EXPECT_EQ(canvas.At(k.x - k.r, k.y), 15);
    EXPECT_EQ(canvas.At(k.x, k.y + k.r), 15);
    EXPECT_EQ(canvas.At(k.x, k.y - k.r), 15);
    EXPECT_EQ(canvas.At(k.x + k.r + 1, k.y), 0);
    EXPECT_EQ(canvas.At(k.x + k.r - 1, k.y), 0);
    EXPECT_EQ(canvas.At(k.x, k.y - k.r - 1), 0);
    EXPECT_EQ(canvas.At(k.x, k.y - k.r + 1), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, GridTest, ::testing::ValuesIn(kGridCases),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) ch = ch == 'x' ? '_' : ch;
                           return name;
                         });

}  // namespace
}  // namespace rastex::testing
