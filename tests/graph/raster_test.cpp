// Rasteriser: exact pixels for small cases, and properties (symmetry, exact cover, clipping)
// where a picture would be too large to spell out.
#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "graph_fixture.h"

namespace rastex {
namespace {

// Draws through a GraphicsDevice on a fake card and compares the frame with spelled-out rows, or
// with rules computed separately from the drawing code. Each test opens a tiny mode first, then
// sets colours, styles or a viewport, draws, and reads the result back through Picture, InkBox,
// Frame or GetPixel. Tests that loop over unrelated cases assign a new card and reopen the device
// for each one, because ink, colour, line style and write mode would otherwise carry over into the
// next case. Tests that stay on one device clear up by drawing again in XOR or in colour 0.
struct PictureCase {
  const char* name;
  // Runs right after the device is opened, so it can count on a black frame, colour 15, a thin
  // solid line and copy mode unless it changes them itself.
  std::function<void(GraphicsDevice&)> draw;
  std::vector<std::string> expected;  // 12 x 10
};

class PictureTest : public DeviceTest {};

TEST_F(PictureTest, SmallCasesDrawExactlyTheirPixels) {
  const std::vector<PictureCase> cases = {
      {"horizontal thin",
       [](GraphicsDevice& g) { g.Line(2, 4, 8, 4); },
       {
           "............",
           "............",
           "............",
           "............",
           "..FFFFFFF...",
           "............",
           "............",
           "............",
           "............",
           "............",
       }},
      {"horizontal thick",
       [](GraphicsDevice& g) {
         // Thickness 3 adds one row on each side, so row 4 becomes rows 3 to 5, while the ends
         // stay at x 2 and 8. The end points are given right to left to show that direction does
         // not matter.
         g.SetLineStyle(0, 0, 3);
         g.Line(8, 4, 2, 4);
       },
       {
           "............",
           "............",
           "............",
           "..FFFFFFF...",
           "..FFFFFFF...",
           "..FFFFFFF...",
           "............",
           "............",
           "............",
           "............",
       }},
      {"vertical thin",
       [](GraphicsDevice& g) { g.Line(5, 1, 5, 8); },
       {
           "............",
           ".....F......",
           ".....F......",
           ".....F......",
           ".....F......",
           ".....F......",
           ".....F......",
           ".....F......",
           ".....F......",
           "............",
       }},
      {"vertical thick",
       [](GraphicsDevice& g) {
         g.SetLineStyle(0, 0, 3);
         g.Line(5, 1, 5, 8);
       },
       {
           "............",
           "....FFF.....",
           "....FFF.....",
           "....FFF.....",
           "....FFF.....",
           "....FFF.....",
           "....FFF.....",
           "....FFF.....",
           "....FFF.....",
           "............",
       }},
      {"diagonal thin",
       [](GraphicsDevice& g) { g.Line(1, 1, 8, 8); },
       {
           "............",
           ".F..........",
           "..F.........",
           "...F........",
           "....F.......",
           ".....F......",
           "......F.....",
           ".......F....",
           "........F...",
           "............",
       }},
      {"diagonal thick",
       [](GraphicsDevice& g) {
         // A diagonal is widened in y, not at right angles to itself: column 2 gets rows 1 to 3
         // and column 7 gets rows 6 to 8.
         g.SetLineStyle(0, 0, 3);
         g.Line(2, 2, 7, 7);
       },
       {
           "............",
           "..F.........",
           "..FF........",
           "..FFF.......",
           "...FFF......",
           "....FFF.....",
           ".....FFF....",
           "......FF....",
           ".......F....",
           "............",
       }},
      {"shallow, same pixels both ways",
       [](GraphicsDevice& g) {
         // At x 5 the exact height is 2 + 4 * 3 / 8 = 3.5, a tie that goes to row 4. It must go
         // the same way from the other end, or the XOR pass would leave an F in one row and a 3 in
         // the other.
         g.Line(1, 2, 9, 5);
         g.SetWriteMode(1);
         g.SetColor(3);
         g.Line(9, 5, 1, 2);  // XOR with 15 ^ 3 = C on every pixel the first line drew
       },
       {
           "............",
           "............",
           ".CC.........",
           "...CC.......",
           ".....CCC....",
           "........CC..",
           "............",
           "............",
           "............",
           "............",
       }},
      {"dotted starts with a dot",
       [](GraphicsDevice& g) {
         // The pattern is two pixels on, two off, and has to begin with the drawn part: an arc
         // only a pixel or two long could vanish if it began with a gap.
         g.SetLineStyle(1, 0, 1);
         g.Line(0, 0, 11, 0);
       },
       {
           "FF..FF..FF..",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
       }},
      {"rectangle corners",
       [](GraphicsDevice& g) { g.Rectangle(7, 6, 2, 2); },
       {
           "............",
           "............",
           "..FFFFFF....",
           "..F....F....",
           "..F....F....",
           "..F....F....",
           "..FFFFFF....",
           "............",
           "............",
           "............",
       }},
      {"XOR rectangle drawn twice leaves nothing",
       [](GraphicsDevice& g) {
         g.SetWriteMode(1);
         g.Rectangle(1, 1, 9, 7);
         g.Rectangle(1, 1, 9, 7);
       },
       {
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
       }},
      {"bar inclusive, no outline",
       [](GraphicsDevice& g) {
         // Colour 9 is set only to show that Bar ignores it: the edge pixels are 2, the fill
         // colour, like the middle. The corners are passed in reverse, so Bar also has to order
         // them.
         g.SetColor(9);
         g.SetFillStyle(1, 2);
         g.Bar(6, 5, 3, 2);
       },
       {
           "............",
           "............",
           "...2222.....",
           "...2222.....",
           "...2222.....",
           "...2222.....",
           "............",
           "............",
           "............",
           "............",
       }},
      {"fill poly: filled, then outlined in the current colour",
       [](GraphicsDevice& g) {
         g.SetFillStyle(1, 2);
         // The first point is not repeated at the end; FillPoly itself must draw the closing edge
         // from (1, 4) back to (1, 1).
         const std::vector<PointType> square = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
         g.FillPoly(square);
       },
       {
           "............",
           ".FFFFF......",
           ".F222F......",
           ".F222F......",
           ".FFFFF......",
           "............",
           "............",
           "............",
           "............",
           "............",
       }},
      {"circle radius 1 and 2 at 1:1",
       [](GraphicsDevice& g) {
         // With a 1:1 ratio the vertical radius equals the horizontal one, so the expected shapes
         // look the same when rows and columns are exchanged.
         g.SetAspectRatio(1, 1);
         g.Circle(2, 2, 1);
         g.Circle(7, 6, 2);
       },
       {
           "............",
           "..F.........",
           ".F.F........",
           "..F.........",
           "......FFF...",
           ".....F...F..",
           ".....F...F..",
           ".....F...F..",
           "......FFF...",
           "............",
       }},
      {"arc 0 to 90 is the upper-right quadrant",
       [](GraphicsDevice& g) {
         // Angles start at 3 o'clock and run counterclockwise on screen, so the arc goes from (6,
         // 6) up to (2, 2), although y grows downwards.
         g.SetAspectRatio(1, 1);
         g.Arc(2, 6, 0, 90, 4);
       },
       {
           "............",
           "............",
           "..FF........",
           "....FF......",
           ".....F......",
           "......F.....",
           "......F.....",
           "............",
           "............",
           "............",
       }},
      {"put pixel and viewport-relative get pixel",
       [](GraphicsDevice& g) {
         // Viewport (1, 1) is screen (4, 3). GetPixel must apply the same shift to find the 7
         // there; that 7 then serves as x, which puts the second pixel at screen (10, 2).
         g.SetViewPort(3, 2, 11, 9, true);
         g.PutPixel(1, 1, 7);
         g.PutPixel(g.GetPixel(1, 1), 0, 0x1A);  // colour 0x1A, pixel at viewport x 7
       },
       {
           "............",
           "............",
           "..........#.",
           "....7.......",
           "............",
           "............",
           "............",
           "............",
           "............",
           "............",
       }},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The new card has to be in place before OpenTiny, which then sets the mode on it. Opening
    // also brings back the default drawing settings that an earlier case changed.
    card_ = FakeVideoCard();
    OpenTiny(0);
    c.draw(gd_);
    EXPECT_EQ(Picture(), c.expected);
  }
}

// The 16-colour driver keeps colours to 4 bits; XOR flips only those.
TEST_F(DeviceTest, SixteenColourDriverMasksColoursAndXorFlipsLowBits) {
  static constexpr DriverImage kTiny16{"TINY16", 16, kTinyModes};
  // The installed name and the image name differ in case, and opening the returned number must
  // still find the image.
  const int number = gd_.InstallUserDriver("tiny16", nullptr);
  ASSERT_GE(gd_.RegisterDriverImage(kTiny16), 0);
  Open(number, 0);
  EXPECT_EQ(gd_.GetMaxColor(), 15);
  // 0x1C keeps only its low four bits, which leaves 0xC.
  gd_.SetColor(0x1C);
  gd_.Line(0, 0, 11, 0);
  EXPECT_EQ(gd_.GetPixel(5, 0), 0xC);
  gd_.SetFillStyle(1, 6);
  gd_.Bar(0, 1, 11, 1);
  gd_.SetWriteMode(1);
  // 0xF3 is cut down to 3 before the XOR, so 6 becomes 5. Without the cut the high bits would
  // reach the pixel as 0xF5.
  gd_.SetColor(0xF3);
  gd_.Line(0, 1, 11, 1);
  EXPECT_EQ(gd_.GetPixel(5, 1), 6 ^ 3);
}

// XOR twice restores whatever was there, for every line shape and both thicknesses.
TEST_F(DeviceTest, XorLinesTwiceRestoreTheFrame) {
  OpenTiny(2);
  gd_.SetFillStyle(8, 9);
  // The patterned ground holds both 9 and 0, so the lines cross two different values and a plain
  // repaint could not restore them.
  gd_.Bar(0, 0, 255, 255);
  const std::vector<std::string> before = Picture();
  const std::array<std::array<int, 4>, 5> lines = {{{10, 10, 200, 10},
                                                    {10, 10, 10, 200},
                                                    {10, 10, 200, 200},
                                                    {250, 3, 4, 90},
                                                    {30, 240, 60, 5}}};
  gd_.SetWriteMode(1);
  // The XOR turns 0 into 0x5A and 9 into 0x53. Both are above 15 and print as '#', so a drawn line
  // is sure to change the picture.
  gd_.SetColor(0x5A);
  for (int thickness : {1, 3}) {
    gd_.SetLineStyle(0, 0, thickness);
    for (const auto& l : lines) {
      gd_.Line(l[0], l[1], l[2], l[3]);
      EXPECT_NE(Picture(), before);
      // The way back swaps the end points, so the frame is restored only if a line covers the same
      // pixels in both directions.
      gd_.Line(l[2], l[3], l[0], l[1]);
      EXPECT_EQ(Picture(), before) << "thickness " << thickness << " from " << l[0] << "," << l[1];
    }
  }
}

// Even-odd test that shares no code with the rasteriser: it counts the edges crossed by a ray
// going right from (x, y), and an odd count means inside. For the triangle below and the point
// (100, 100), the left edge is met at x 45.8, behind the point, and the right edge at 172.5, ahead
// of it, so the count is one.
bool InsidePolygon(const std::vector<PointType>& poly, double x, double y) {
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge is included.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
    // The comparison of the two heights is half open, so a corner shared by two edges is not
    // counted twice for a ray passing through it. It also skips horizontal edges, which keeps yj -
    // yi from being zero in the division.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// The fill covers every pixel whose centre lies inside and nothing outside; the outline is the
// only ink beyond the interior.
TEST_F(DeviceTest, FillPolyCoversExactlyTheInterior) {
  const std::vector<std::vector<PointType>> polygons = {
      {{20, 30}, {200, 60}, {90, 220}},                                    // triangle
      {{10, 10}, {240, 10}, {240, 240}, {130, 60}, {20, 240}, {70, 100}},  // concave
      {{128, 5},
       {150, 100},
       {250, 128},
       {150, 150},
       {128, 250},
       {100, 150},
       {5, 128},
       {100, 100}},  // star
  };
  for (const auto& poly : polygons) {
    SCOPED_TRACE(poly.size());
    card_ = FakeVideoCard();
    OpenTiny(2);
    gd_.SetColor(15);
    gd_.DrawPoly(poly);
    // Adds the edge from the last point back to the first, as the lists do not repeat their first
    // point. The outline can then be compared with the one FillPoly draws.
    gd_.Line(poly.back().x, poly.back().y, poly.front().x, poly.front().y);
    const std::vector<std::string> outline = Picture();
    // Removes the reference outline so that what is read below comes from FillPoly alone. The
    // drawing colour must still be 15 afterwards, since FillPoly outlines with it.
    gd_.ClearDevice();
    gd_.SetFillStyle(1, 2);
    gd_.FillPoly(poly);
    const Surface& s = *gd_.Frame();
    int errors = 0;
    // Both loops stop after five wrong pixels, so a broken fill does not flood the log with up to
    // 65536 messages.
    for (int y = 0; y < 256 && errors < 5; ++y) {
      for (int x = 0; x < 256 && errors < 5; ++x) {
        // The outline is tested first because it is drawn over the fill: a pixel on an edge must
        // be 15 even when its centre also lies inside.
        const int expected = outline[y][x] != '.' ? 15 : InsidePolygon(poly, x, y) ? 2 : 0;
        if (s.At(x, y) != expected) {
          ++errors;
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{s.At(x, y)} << ", not "
                        << expected;
        }
      }
    }
  }
}

TEST_F(DeviceTest, CirclesAreSymmetricAndOnTheirRadiusAtOneToOne) {
  for (int r : {1, 5, 100}) {
    SCOPED_TRACE(r);
    card_ = FakeVideoCard();
    OpenTiny(2);
    gd_.SetAspectRatio(1, 1);
    gd_.Circle(128, 128, r);
    const Surface& s = *gd_.Frame();
    int count = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        if (s.At(x, y) == 0) continue;
        ++count;
        const int dx = x - 128, dy = y - 128;
        // A pixel is rounded to the nearest row or column, which moves it off the true circle by
        // about half a pixel; 0.75 allows for that but not for a whole step.
        EXPECT_NEAR(std::hypot(dx, dy), r, 0.75) << x << "," << y;
        EXPECT_NE(s.At(128 - dx, y), 0) << "mirror in x of " << x << "," << y;
        EXPECT_NE(s.At(x, 128 - dy), 0) << "mirror in y of " << x << "," << y;
        // Swapping dx and dy holds only at a 1:1 ratio, where the circle is also symmetric about
        // its diagonals.
        EXPECT_NE(s.At(128 + dy, 128 + dx), 0) << "transpose of " << x << "," << y;
      }
    }
    // Closed: every column within the radius has ink above and below the centre.
    for (int dx = -r; dx <= r; ++dx) {
      bool above = false;
      // Row 128 itself counts, because in the outermost column the only ink may be on the centre
      // row, as with radius 1. Ink below the centre then follows from the mirror check above.
      for (int y = 0; y <= 128; ++y) above |= s.At(128 + dx, y) != 0;
      EXPECT_TRUE(above) << "column " << dx;
    }
    // Radius 1 gives exactly four pixels. Larger circles need more than 4 * r, so a lower count
    // means gaps.
    EXPECT_GE(count, 4 * r);
  }
}

TEST_F(DeviceTest, AspectRatioStretchesTheVerticalRadius) {
  OpenTiny(2);
  // The vertical radius becomes 20 * 2 / 1 = 40. The box is measured between its extreme pixels,
  // so its sides are twice the radii, 40 and 80, without an extra 1.
  gd_.SetAspectRatio(2, 1);
  gd_.Circle(128, 128, 20);
  const Box b = InkBox();
  EXPECT_EQ(b.x2 - b.x1, 40);
  EXPECT_EQ(b.y2 - b.y1, 80);
}

TEST_F(DeviceTest, ArcsStayInTheirAngleRange) {
  struct ArcCase {
    int start, end;
    std::function<bool(int dx, int dy)> allowed;  // dy positive upwards
  };
  const std::vector<ArcCase> cases = {
      {0, 90, [](int dx, int dy) { return dx >= 0 && dy >= 0; }},
      {90, 180, [](int dx, int dy) { return dx <= 0 && dy >= 0; }},
      {180, 360, [](int, int dy) { return dy <= 0; }},
      {270, 450, [](int dx, int) { return dx >= 0; }},  // through 3 o'clock
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
    card_ = FakeVideoCard();
    OpenTiny(2);
    gd_.SetAspectRatio(1, 1);
    gd_.Arc(128, 128, c.start, c.end, 60);
    const Surface& s = *gd_.Frame();
    int count = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        if (s.At(x, y) == 0) continue;
        ++count;
        // Screen y grows downwards, so it is flipped here to match the angles. Pixels on an axis
        // are allowed, since an arc can begin and end there.
        EXPECT_TRUE(c.allowed(x - 128, 128 - y)) << x << "," << y;
      }
    }
    // A full quarter of radius 60 has roughly 85 pixels, so 60 for every 90 degrees catches an arc
    // that is cut short or missing.
    EXPECT_GE(count, 60 * (c.end - c.start) / 90);
  }
}

// A one-degree dotted arc, as the star field draws its stars, always leaves a dot, and drawing
// it again in colour 0 removes it.
TEST_F(DeviceTest, OneDegreeDottedArcShowsADotAndErasesCleanly) {
  OpenTiny(2);
  gd_.SetAspectRatio(1, 1);
  gd_.SetLineStyle(1, 0, 1);
  // One degree is about 0.05 pixels long at radius 3 and 2.1 at radius 120, so an arc may shrink
  // to a single pixel. At radius 400 it lies beyond even the corners, about 181 pixels away, so
  // only the erasing is checked.
  for (int radius : {3, 10, 50, 120, 400}) {
    for (int angle = 0; angle < 360; angle += 7) {
      gd_.SetColor(15);
      gd_.Arc(128, 128, angle, angle + 1, radius);
      const Box b = InkBox();
      if (radius < 128) {
        EXPECT_FALSE(b.empty()) << "radius " << radius << " angle " << angle;
      }
      gd_.SetColor(0);
      // The same arguments must put the dots on the same pixels again. The frame is then black for
      // the next angle, which is why the device is not reopened in this loop.
      gd_.Arc(128, 128, angle, angle + 1, radius);
      EXPECT_TRUE(InkBox().empty()) << "radius " << radius << " angle " << angle;
    }
  }
}

TEST_F(DeviceTest, PredefinedFillPatternsRepeatTheirRowsOnA16By16Bar) {
  struct PatternCase {
    int style;
    FillPatternType rows;
  };
  const std::vector<PatternCase> cases = {
      {1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {6, {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B}},
      {7, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
      {8, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
      {11, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.style);
    card_ = FakeVideoCard();
    OpenTiny(1);
    gd_.SetFillStyle(1, 4);
    gd_.Bar(0, 0, 15, 15);  // something under the pattern: clear bits must become 0
    gd_.SetFillStyle(c.style, 14);
    gd_.Bar(0, 0, 15, 15);
    EXPECT_EQ(gd_.GetFillSettings().pattern, c.style);
    EXPECT_EQ(gd_.GetFillSettings().color, 14);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // The highest bit is the leftmost pixel: 0xA5 is 10100101, so x 0, 2, 5 and 7 are set, and
        // again 8 further on.
        const bool set = (c.rows[y % 8] >> (7 - x % 8)) & 1;
        ASSERT_EQ(gd_.GetPixel(x, y), set ? 14 : 0) << x << "," << y;
      }
    }
  }
}

// The styles without documented rows: each tiles with period 8, differs from the others, and
// style 0 paints the background colour.
TEST_F(DeviceTest, EveryFillStyleTilesWithPeriodEight) {
  std::set<std::vector<std::string>> seen;
  for (int style = 0; style <= 11; ++style) {
    SCOPED_TRACE(style);
    card_ = FakeVideoCard();
    OpenTiny(1);
    gd_.SetFillStyle(1, 4);
    gd_.Bar(0, 0, 15, 15);
    gd_.SetFillStyle(style, 14);
    gd_.Bar(0, 0, 15, 15);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Compares the upper-left tile with the one 8 pixels right and 8 down.
        EXPECT_EQ(gd_.GetPixel(x, y), gd_.GetPixel(x + 8, y + 8));
        // A 4 here would mean that the clear bits of the pattern let the bar underneath show
        // through.
        EXPECT_TRUE(gd_.GetPixel(x, y) == 0 || gd_.GetPixel(x, y) == 14);
      }
    }
    // insert reports false when an equal picture is already in the set, so two styles with the
    // same tiling fail here.
    EXPECT_TRUE(seen.insert(Picture()).second) << "same tiling as an earlier style";
  }
}

TEST_F(DeviceTest, UserPatternIsAnchoredToTheScreenInsideAViewport) {
  OpenTiny(1);
  const FillPatternType rows = {0x80, 0xC0, 0x01, 0x03, 0xF0, 0x0F, 0xAA, 0x55};
  gd_.SetFillStyle(1, 9);
  gd_.Bar(0, 0, 15, 15);
  // The corner (3, 5) is not a multiple of 8 on purpose. Screen (3, 5) must use bit 4 of 0x0F and
  // come out 0; a pattern counted from the viewport corner would use the top bit of 0x80 and give
  // 12.
  gd_.SetViewPort(3, 5, 13, 14, true);
  gd_.SetFillPattern(rows, 12);
  // A user pattern reads back as number 12, one past the predefined styles; the colour just
  // happens to be 12 too.
  EXPECT_EQ(gd_.GetFillSettings().pattern, 12);
  EXPECT_EQ(gd_.GetFillPattern(), rows);
  gd_.Bar(0, 0, 20, 20);  // clipped to the viewport
  const Surface& s = *gd_.Frame();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool in_view = x >= 3 && x <= 13 && y >= 5 && y <= 14;
      const bool set = (rows[y % 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(s.At(x, y), in_view ? (set ? 12 : 0) : 9) << x << "," << y;
    }
  }
}

TEST_F(DeviceTest, ViewportsClipAndShiftEveryPrimitive) {
  OpenTiny(2);
  gd_.SetFillStyle(1, 1);
  // Fills the whole screen with 1 so that any pixel drawn outside the viewport stands out,
  // including one drawn in colour 0.
  gd_.Bar(0, 0, 255, 255);
  gd_.SetViewPort(40, 50, 99, 119, true);
  EXPECT_EQ(gd_.GetViewSettings().x1, 40);
  gd_.ClearViewPort();
  gd_.SetAspectRatio(1, 1);
  gd_.SetColor(15);
  gd_.SetFillStyle(1, 2);
  // The viewport is 60 by 70 pixels, so this triangle sticks out on the left, on the right and
  // below.
  const std::vector<PointType> tri = {{-30, 60}, {100, 60}, {50, 200}};
  gd_.FillPoly(tri);
  gd_.Line(-100, 10, 300, 10);
  gd_.Line(30, -100, 30, 300);
  gd_.SetLineStyle(0, 0, 3);
  gd_.Line(-50, -50, 300, 300);
  gd_.Circle(0, 0, 25);
  gd_.SetTextStyle(kDefaultFont, 0, 3);
  gd_.OutTextXY(50, 0, "XXXX");
  // This is screen (39, 49), on the screen but just outside the viewport corner, so clipping to
  // the screen alone would let it through.
  gd_.PutPixel(-1, -1, 15);
  const Surface& s = *gd_.Frame();
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const bool in_view = x >= 40 && x <= 99 && y >= 50 && y <= 119;
      if (!in_view) {
        ASSERT_EQ(s.At(x, y), 1) << "outside the viewport at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(s.At(40, 60), 15);   // horizontal line at viewport y 10, left edge
  EXPECT_EQ(s.At(99, 60), 15);   // and right edge
  EXPECT_EQ(s.At(70, 50), 15);   // vertical line at viewport x 30, top edge
  EXPECT_EQ(s.At(70, 119), 15);  // bottom edge
  EXPECT_EQ(s.At(40, 50), 15);   // the diagonal enters at the corner
  EXPECT_EQ(s.At(60, 51), 0);    // cleared by ClearViewPort, untouched since

  // Without clipping only the screen bounds apply.
  gd_.SetViewPort(40, 50, 99, 119, false);
  gd_.SetLineStyle(0, 0, 1);
  // The shift by the viewport corner stays: y 100 becomes screen row 150, below the viewport, and
  // x runs from 30 until the screen cuts it at 255.
  gd_.Line(-10, 100, 300, 100);
  EXPECT_EQ(s.At(30, 150), 15);
  EXPECT_EQ(s.At(255, 150), 15);
}

TEST_F(DeviceTest, ImagesRoundTripInTheLineImageLayout) {
  OpenTiny(2);
  for (int y = 0; y < 6; ++y) {
    // The values run from 1 to 85 with no repeats and no zero, so a shifted row or column, or a
    // pixel left undrawn, is noticed.
    for (int x = 0; x < 5; ++x) gd_.PutPixel(10 + x, 20 + y, 16 * y + x + 1);
  }
  ASSERT_EQ(gd_.ImageSize(10, 20, 14, 25), 4u + 5 * 6);
  std::vector<uint8_t> image(gd_.ImageSize(10, 20, 14, 25));
  gd_.GetImage(10, 20, 14, 25, image);
  EXPECT_EQ(image[0], 4);  // width - 1, little-endian word
  EXPECT_EQ(image[1], 0);
  EXPECT_EQ(image[2], 5);  // height - 1
  EXPECT_EQ(image[3], 0);
  EXPECT_EQ(image[4], 1);
  // Skips the four header bytes and one row of five, then takes the third pixel: 16 * 1 + 2 + 1 =
  // 19.
  EXPECT_EQ(image[4 + 5 + 2], 16 + 3);
  gd_.PutImage(100, 100, image, 0);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 5; ++x) ASSERT_EQ(gd_.GetPixel(100 + x, 100 + y), 16 * y + x + 1);
  }
  gd_.PutImage(100, 100, image, 1);  // XOR with itself
  EXPECT_EQ(gd_.GetPixel(102, 103), 0);

  // A one-line image as the picture reader builds it: width - 1, 0, then the pixels.
  const std::vector<uint8_t> line = {2, 0, 0, 0, 7, 8, 9};
  gd_.PutImage(50, 60, line, 0);
  EXPECT_EQ(gd_.GetPixel(50, 60), 7);
  EXPECT_EQ(gd_.GetPixel(52, 60), 9);
  // The pixel after the third stays black, as the stored 2 means a width of 3.
  EXPECT_EQ(gd_.GetPixel(53, 60), 0);
}

TEST_F(DeviceTest, PutImageDrawsOnlyWhatLiesOnScreen) {
  OpenTiny(0);                                // 12 x 10
  std::vector<uint8_t> image = {3, 0, 2, 0};  // 4 x 3
  for (int i = 0; i < 12; ++i) image.push_back(static_cast<uint8_t>(i + 1));
  // Two columns and one row fall off the top left. The rows are 1234, 5678 and 9ABC, so only 78
  // and BC remain; skipped pixels must still be counted in the source.
  gd_.PutImage(-2, -1, image, 0);
  gd_.PutImage(10, 8, image, 0);
  gd_.PutImage(20, 20, image, 0);    // entirely off
  gd_.PutImage(-10, -10, image, 0);  // entirely off
  // Six pixel bytes make one row of four and half of the next. The incomplete row is left out
  // altogether, not drawn in part.
  const std::vector<uint8_t> truncated = {3, 0, 2, 0, 0xD, 0xD, 0xD, 0xD, 0xD, 0xD};
  gd_.PutImage(5, 3, truncated, 0);  // holds only one whole row of its three
  const std::vector<std::string> expected = {
      "78..........", "BC..........", "............", ".....DDDD...", "............",
      "............", "............", "............", "..........12", "..........56",
  };
  EXPECT_EQ(Picture(), expected);
}

TEST_F(DeviceTest, ClearDeviceAndClearViewPortUseColourZeroAndResetThePosition) {
  OpenTiny(0);
  gd_.SetFillStyle(1, 5);
  gd_.Bar(0, 0, 11, 9);
  gd_.SetViewPort(2, 2, 5, 4, true);
  // Moves away from the origin first, so that the reset to 0, 0 can be seen.
  gd_.MoveTo(3, 3);
  gd_.ClearViewPort();
  EXPECT_EQ(gd_.GetX(), 0);
  EXPECT_EQ(gd_.GetY(), 0);
  EXPECT_EQ(Picture()[3], "55....555555");
  // The viewport is still set, yet the whole screen has to become black.
  gd_.ClearDevice();
  EXPECT_TRUE(InkBox().empty());
}

TEST_F(DeviceTest, EveryDrawingOperationTouchesTheFrameOnce) {
  OpenTiny(1);
  // Several of these consist of parts, such as four sides, or a fill and its outline. The frame's
  // counter must still go up by just one for the whole call.
  const std::vector<std::function<void()>> ops = {
      [&] { gd_.PutPixel(1, 1, 3); },
      [&] { gd_.Line(0, 0, 5, 5); },
      [&] { gd_.Rectangle(0, 0, 5, 5); },
      [&] { gd_.Circle(8, 8, 3); },
      [&] { gd_.Arc(8, 8, 0, 90, 3); },
      [&] { gd_.Bar(0, 0, 3, 3); },
      [&] {
        gd_.FillPoly(std::vector<PointType>{{0, 0}, {5, 0}, {0, 5}});
      },
      [&] { gd_.OutTextXY(0, 0, "A"); },
      [&] { gd_.ClearViewPort(); },
      [&] { gd_.ClearDevice(); },
      [&] {
        gd_.PutImage(0, 0, std::vector<uint8_t>{0, 0, 0, 0, 9}, 0);
      },
  };
  for (size_t i = 0; i < ops.size(); ++i) {
    const uint64_t before = gd_.Frame()->generation();
    ops[i]();
    EXPECT_EQ(gd_.Frame()->generation(), before + 1) << "operation " << i;
  }
}

}  // namespace
}  // namespace rastex

namespace rastex {
namespace {

// Each outline pixel is plotted once: an XOR outline on black equals the copied one (a pixel
// plotted twice would cancel out and leave a hole).
TEST_F(DeviceTest, XorOutlinesPlotEachPixelOnce) {
  struct Case {
    int xasp, yasp, r;
    bool arc;
  };
  // By the ratio rule tested above, 3:2 makes the circle taller and 2:3 flatter. Unequal radii
  // matter because the mirrored parts then meet at other places than on a round circle.
  const std::vector<Case> cases = {{1, 1, 1, false},   {1, 1, 5, false},  {1, 1, 37, false},
                                   {1, 1, 100, false}, {3, 2, 40, false}, {2, 3, 60, false},
                                   {1, 1, 50, true},   {4, 3, 50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.r) + (c.arc ? " arc" : " circle"));
    std::array<std::vector<std::string>, 2> pictures;
    // The mode is also the index into pictures: 0 copies and 1 applies XOR. Each gets its own
    // black frame, since XOR over the first picture would erase it.
    for (int mode : {0, 1}) {
      card_ = FakeVideoCard();
      OpenTiny(2);
      gd_.SetAspectRatio(c.xasp, c.yasp);
      gd_.SetWriteMode(mode);
      if (c.arc) {
        // The range crosses the axes at 90, 180 and 270 degrees, where neighbouring quarters share
        // a pixel that could be plotted twice.
        gd_.Arc(128, 128, 30, 300, c.r);
      } else {
        gd_.Circle(128, 128, c.r);
      }
      pictures[mode] = Picture();
    }
    EXPECT_EQ(pictures[0], pictures[1]);
  }
}

}  // namespace
}  // namespace rastex

namespace rastex {
namespace {

// Out-of-range arguments draw what falls on screen, or nothing, and never write outside the
// frame (the sanitizer build checks the memory side).
TEST_F(DeviceTest, ExtremeArgumentsAreHarmless) {
  OpenTiny(1);
  gd_.SetViewPort(2, 2, 13, 13, true);
  // The two ends are 2000000000 apart, which still fits in a 32-bit int, but a product of such
  // distances does not.
  gd_.Line(-1000000000, 5, 1000000000, 5);
  gd_.Line(5, -1000000000, 7, 1000000000);
  gd_.SetLineStyle(0, 0, 3);
  gd_.Line(-1000000000, -1000000000, 1000000000, 1000000000);
  gd_.Circle(5, 5, 2000000000);
  // The range covers 1720 degrees, more than four turns, and begins below zero.
  gd_.Arc(5, 5, -720, 1000, 100000);
  // With this ratio the vertical radius of the next circle would be 50000 * 1000000, far more than
  // a 32-bit int can hold.
  gd_.SetAspectRatio(1000000, 1);
  gd_.Circle(5, 5, 50000);
  gd_.Bar(1000000000, 1000000000, -1000000000, -1000000000);
  // One point, and then two, enclose no area, so the fill has to cope with having no interior.
  gd_.FillPoly(std::vector<PointType>{{3, 3}});
  gd_.FillPoly(std::vector<PointType>{{3, 3}, {1000000, -1000000}});
  // The header claims 65536 by 65536 pixels, and their product does not fit in 32 bits. No pixel
  // bytes follow, so not even one row is complete.
  gd_.PutImage(0, 0, std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}, 0);  // header only
  gd_.PutImage(0, 0, std::vector<uint8_t>{1, 0}, 0);                    // not even that
  // The area of 11 by 11 pixels needs 4 + 121 bytes, while this holds the header and two more. The
  // first byte must still be the width less one, 10.
  std::vector<uint8_t> small(6);
  gd_.GetImage(0, 0, 10, 10, small);  // buffer too small: fills what it holds
  EXPECT_EQ(small[0], 10);
  gd_.SetTextStyle(kDefaultFont, 0, 10);
  gd_.OutTextXY(-1000000, 1000000, "clipped away");
  const Surface& s = *gd_.Frame();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The viewport covers 2 to 13 both ways, so the two-pixel border around it must still be
      // black after all these calls.
      if (x < 2 || x > 13 || y < 2 || y > 13) {
        ASSERT_EQ(s.At(x, y), 0) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(s.At(9, 7), 15);  // the horizontal line at viewport y 5
}

}  // namespace
}  // namespace rastex
