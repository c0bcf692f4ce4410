#include "patterns/detail_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern_canvas.h"

namespace rastex::testing {
namespace {

// The library's predefined fill styles the fields use.
constexpr FillPatternType kStyle6 = {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B};
constexpr FillPatternType kStyle7 = {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};
constexpr FillPatternType kStyle8 = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
constexpr FillPatternType kStyle11 = {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00};

TEST(PatternTableTest, EntriesDrawTheirPictures) {
  // Each entry by the rule that describes its picture, over one 8x8 tile.
  struct Rule {
    int entry;
    bool (*lit)(int x, int y);
  };
  const Rule rules[] = {
      {0, [](int x, int y) { return (x + y) % 2 == 0; }},
      {1, [](int x, int y) { return (x / 2 + y) % 2 == 0; }},
      {2, [](int x, int) { return x % 2 == 0; }},
      {3, [](int x, int) { return x % 2 == 1; }},
      {4, [](int x, int) { return x % 4 < 2; }},
      {5, [](int x, int) { return x % 4 >= 2; }},
      {6, [](int, int y) { return y % 2 == 1; }},
      {7, [](int, int y) { return y % 2 == 0; }},
      {8, [](int, int y) { return y % 4 < 2; }},
      {9, [](int, int y) { return y % 4 >= 2; }},
      {10, [](int x, int y) { return (x / 2 + y / 2) % 2 == 1; }},
      {11, [](int x, int) { return x % 8 != 2 && x % 8 != 5; }},
      {12, [](int x, int y) { return (x + 2 * y) % 3 == 0; }},
      {14, [](int x, int y) { return x % 8 != 3 && y % 8 != 3; }},
  };
  for (const Rule& r : rules) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(PatternLit(kPatternTable[r.entry], x, y), r.lit(x, y))
            << "entry " << r.entry << " at (" << x << ", " << y << ")";
      }
    }
  }
  // Entry 13: dark plus signs of 5 x 5 pixels centred at (3, 3) of each tile.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool dark = (x == 3 && y >= 1 && y <= 5) || (y == 3 && x >= 1 && x <= 5);
      EXPECT_EQ(PatternLit(kPatternTable[13], x, y), !dark) << "(" << x << ", " << y << ")";
    }
  }
}

struct PatternRegion {
  const FillPatternType* pattern;
  int x1, y1, x2, y2;
};

std::string Describe(const PatternRegion& r) {
  return "region " + std::to_string(r.x1) + ".." + std::to_string(r.x2) + " x " +
         std::to_string(r.y1) + ".." + std::to_string(r.y2);
}

const FillPatternType* Entry(int i) { return &kPatternTable[i]; }

// A row (at = y) or a column (at = x) from one coordinate to another.
struct Span {
  int at, from, to;
};

struct CentralBlockCase {
  Resolution res;
  std::vector<PatternRegion> cells;  // pattern cells of strip and columns, as they end up
  Span bars;                         // a row through the coarse and fine bars
  int coarse_bars, fine_bars;
  Span slants;      // a row across the slanted lines, inside their section
  Span under;       // a column through the lines below the strip's left end
  Span rising;      // a column through the left field's rising lines
  Span left_edge;   // the left field's right outline
  Span right_edge;  // the right field's left outline
};

class CentralBlockTest : public ::testing::TestWithParam<CentralBlockCase> {};

std::vector<int> OddFromTo(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; i += 2) v.push_back(i);
  return v;
}

TEST_P(CentralBlockTest, FieldsSitAtTheirPlaces) {
  const CentralBlockCase& c = GetParam();
  PatternCanvas canvas(c.res.mode);
  canvas.gd().SetColor(15);
  DrawCentralBlock(canvas.program());

  for (const PatternRegion& r : c.cells) {
    EXPECT_TRUE(ShowsPattern(canvas, *r.pattern, r.x1, r.y1, r.x2, r.y2)) << Describe(r);
  }
  // Coarse bars 4 lit and 4 dark, then fine bars 2 and 2.
  const auto runs = LitRunsInRow(canvas, c.bars.at, c.bars.from, c.bars.to);
  ASSERT_EQ(runs.size(), static_cast<size_t>(c.coarse_bars + c.fine_bars));
  for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
    const bool coarse = i < c.coarse_bars;
    const int start = c.bars.from + (coarse ? 8 * i : 8 * c.coarse_bars + 4 * (i - c.coarse_bars));
    EXPECT_EQ(runs[i].first, start) << "bar " << i;
    EXPECT_EQ(runs[i].second, start + (coarse ? 3 : 1)) << "bar " << i;
  }
  // Slanted lines one lit, one dark.
  const auto slants = LitRunsInRow(canvas, c.slants.at, c.slants.from, c.slants.to);
  EXPECT_EQ(slants.size(), static_cast<size_t>((c.slants.to - c.slants.from + 1) / 2));
  for (const auto& [first, last] : slants) EXPECT_EQ(first, last) << "slanted line at " << first;
  // Horizontal lines every second row.
  EXPECT_EQ(LitInColumn(canvas, c.under.at, c.under.from, c.under.to),
            OddFromTo(c.under.from | 1, c.under.to - 1));
  EXPECT_EQ(LitInColumn(canvas, c.rising.at, c.rising.from, c.rising.to),
            OddFromTo(c.rising.from | 1, c.rising.to - 1));
  EXPECT_TRUE(Filled(canvas, 15, c.left_edge.at, c.left_edge.from, c.left_edge.at, c.left_edge.to));
  // The right field's cells start one pixel inside its outline.
  EXPECT_TRUE(
      Filled(canvas, 15, c.right_edge.at, c.right_edge.from, c.right_edge.at, c.right_edge.to));
}

const CentralBlockCase kCentralBlockCases[] = {
    {.res = kResolutions[0],
     .cells =
         {
             {Entry(1), 279, 120, 318, 159},
             {Entry(0), 319, 120, 358, 159},
             {&kStyle6, 359, 120, 398, 159},
             {Entry(14), 399, 120, 438, 159},
             {Entry(6), 439, 120, 478, 157},
             {Entry(11), 160, 199, 199, 238},
             {&kStyle7, 160, 239, 199, 278},
             {Entry(12), 160, 279, 199, 318},
             {Entry(10), 440, 159, 478, 198},
             {&kStyle8, 440, 199, 478, 238},
             {&kStyle11, 440, 239, 478, 278},
             {Entry(13), 440, 279, 478, 318},
         },
     .bars = {125, 159, 236},
     .coarse_bars = 5,
     .fine_bars = 10,
     .slants = {139, 238, 277},
     .under = {159, 160, 198},
     .rising = {161, 159, 198},
     .left_edge = {200, 158, 318},
     .right_edge = {439, 159, 319}},
    {.res = kResolutions[3],
     .cells =
         {
             {Entry(1), 554, 257, 638, 341},
             {Entry(0), 639, 257, 723, 341},
             {&kStyle6, 724, 257, 808, 341},
             {Entry(14), 809, 257, 893, 341},
             {Entry(6), 894, 257, 978, 339},
             {Entry(11), 300, 427, 384, 511},
             {&kStyle7, 300, 512, 384, 596},
             {Entry(12), 300, 597, 384, 681},  // one row below the field's box
             {Entry(10), 895, 341, 978, 425},
             {&kStyle8, 895, 426, 978, 510},
             {&kStyle11, 895, 511, 978, 595},
             {Entry(13), 895, 596, 978, 680},
         },
     .bars = {262, 298, 467},
     .coarse_bars = 11,
     .fine_bars = 21,
     .slants = {298, 469, 552},
     .under = {299, 342, 426},
     .rising = {301, 341, 426},
     .left_edge = {385, 340, 680},
     .right_edge = {894, 341, 681}},
};

INSTANTIATE_TEST_SUITE_P(TwoResolutions, CentralBlockTest, ::testing::ValuesIn(kCentralBlockCases),
                         [](const ::testing::TestParamInfo<CentralBlockCase>& info) {
                           std::string name = info.param.res.name;
                           for (char& ch : name) ch = ch == 'x' ? '_' : ch;
                           return name;
                         });

// The corner fields over the four resolutions. h is ColumnWidth / 2 rounded.
struct CornerCase {
  Resolution res;
  int h;
};

class CornerFieldTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerFieldTest, TopLeftCellsAndTheirMirrors) {
  const auto [res, h] = GetParam();
  PatternCanvas canvas(res.mode);
  for (int corner = 0; corner < 4; ++corner) DrawCornerField(canvas.program(), corner);
  const int mx = canvas.MaxX();
  const int my = canvas.MaxY();

  // The top-left cells as they end up: vertically the first line cell shares a row with the
  // corner cell (and is covered there), horizontally the second covers the first's last column.
  const PatternRegion line_cells[] = {
      {Entry(6), 2, 3 + h, 2 + h, 2 + 2 * h},
      {Entry(8), 2, 3 + 2 * h, 2 + h, 3 + 3 * h},
      {Entry(2), 3 + h, 2, 2 + 2 * h, 2 + h},
      {Entry(4), 3 + 2 * h, 2, 3 + 3 * h, 2 + h},
  };
  for (const PatternRegion& r : line_cells) {
    EXPECT_TRUE(ShowsPattern(canvas, *r.pattern, r.x1, r.y1, r.x2, r.y2)) << Describe(r);
    // The other corners mirror the line cells exactly across the screen's centre lines.
    for (int y = r.y1; y <= r.y2; ++y) {
      for (int x = r.x1; x <= r.x2; ++x) {
        ASSERT_EQ(canvas.At(mx - x, y), canvas.At(x, y)) << "mirror of (" << x << ", " << y << ")";
        ASSERT_EQ(canvas.At(x, my - y), canvas.At(x, y)) << "mirror of (" << x << ", " << y << ")";
        ASSERT_EQ(canvas.At(mx - x, my - y), canvas.At(x, y))
            << "mirror of (" << x << ", " << y << ")";
      }
    }
  }
  // The checkerboard corner cells are not mirrored: all four are lit where x + y is even.
  const int far_x = mx - h - 2;
  const int far_y = my - h - 2;
  EXPECT_TRUE(ShowsPattern(canvas, kPatternTable[0], 2, 2, 2 + h, 2 + h));
  EXPECT_TRUE(ShowsPattern(canvas, kPatternTable[0], far_x, 2, far_x + h, 2 + h));
  EXPECT_TRUE(ShowsPattern(canvas, kPatternTable[0], 2, far_y, 2 + h, far_y + h));
  EXPECT_TRUE(ShowsPattern(canvas, kPatternTable[0], far_x, far_y, far_x + h, far_y + h));
  // Nothing outside the L shapes, and the viewport is the whole screen again.
  EXPECT_TRUE(Filled(canvas, 0, 3 + h, 3 + h, mx - 3 - h, my - 3 - h));
  EXPECT_TRUE(Filled(canvas, 0, 0, 0, mx, 1));
  EXPECT_TRUE(Filled(canvas, 0, 0, 0, 1, my));
  const ViewPortType vp = canvas.gd().GetViewSettings();
  EXPECT_EQ(vp.x1, 0);
  EXPECT_EQ(vp.y1, 0);
  EXPECT_EQ(vp.x2, mx);
  EXPECT_EQ(vp.y2, my);
}

INSTANTIATE_TEST_SUITE_P(FourResolutions, CornerFieldTest,
                         ::testing::Values(CornerCase{kResolutions[0], 20},
                                           CornerCase{kResolutions[1], 25},
                                           CornerCase{kResolutions[2], 32},
                                           CornerCase{kResolutions[3], 43}),
                         [](const ::testing::TestParamInfo<CornerCase>& info) {
                           std::string name = info.param.res.name;
                           for (char& ch : name) ch = ch == 'x' ? '_' : ch;
                           return name;
                         });

TEST(CornerFieldTest, TopRightAndBottomLeftCellsAt640x480) {
  PatternCanvas canvas(2);
  DrawCornerField(canvas.program(), 1);
  DrawCornerField(canvas.program(), 2);
  const PatternRegion cells[] = {
      {Entry(0), 617, 2, 637, 22},  {Entry(6), 617, 23, 637, 42}, {Entry(8), 617, 43, 637, 63},
      {Entry(3), 597, 2, 616, 22},  {Entry(5), 576, 2, 596, 22},  {Entry(0), 2, 457, 22, 477},
      {Entry(7), 2, 437, 22, 456},  {Entry(9), 2, 416, 22, 436},  {Entry(2), 23, 457, 42, 477},
      {Entry(4), 43, 457, 63, 477},
  };
  for (const PatternRegion& r : cells) {
    EXPECT_TRUE(ShowsPattern(canvas, *r.pattern, r.x1, r.y1, r.x2, r.y2)) << Describe(r);
  }
  // The wider repeat of the corner cell clears the column beside it.
  EXPECT_TRUE(Filled(canvas, 0, 638, 2, 638, 22));
}

struct SquaresCase {
  Resolution res;
  int a;  // side of a square
  int near, far_x, far_y;
};

class CornerSquaresTest : public ::testing::TestWithParam<SquaresCase> {};

TEST_P(CornerSquaresTest, ThreeSquaresInEachCorner) {
  const SquaresCase& c = GetParam();
  PatternCanvas canvas(c.res.mode);
  canvas.gd().SetFillStyle(1, 7);
  canvas.gd().Bar(0, 0, canvas.MaxX(), canvas.MaxY());
  DrawCornerSquares(canvas.program());
  const int s = c.a - 1;
  struct Corner {
    int x0, y0, dx, dy;
  };
  const Corner corners[] = {{c.near, c.near, 1, 1},
                            {c.far_x, c.near, -1, 1},
                            {c.far_x, c.far_y, -1, -1},
                            {c.near, c.far_y, 1, -1}};
  for (const Corner& k : corners) {
    const int x1 = k.x0 + k.dx * c.a;
    const int y1 = k.y0 + k.dy * c.a;
    EXPECT_TRUE(Filled(canvas, 9, k.x0, k.y0, k.x0 + s, k.y0 + s));
    EXPECT_TRUE(Filled(canvas, 10, x1, k.y0, x1 + s, k.y0 + s));
    EXPECT_TRUE(Filled(canvas, 12, k.x0, y1, k.x0 + s, y1 + s));
    // The fourth square of the block keeps what lay below.
    EXPECT_TRUE(Filled(canvas, 7, x1, y1, x1 + s, y1 + s));
    // And the squares end where they should.
    EXPECT_EQ(canvas.At(k.dx > 0 ? k.x0 - 1 : k.x0 + s + 1, k.y0), 7);
    EXPECT_EQ(canvas.At(k.x0, k.dy > 0 ? k.y0 - 1 : k.y0 + s + 1), 7);
  }
}

INSTANTIATE_TEST_SUITE_P(FourResolutions, CornerSquaresTest,
                         ::testing::Values(SquaresCase{kResolutions[0], 20, 24, 596, 436},
                                           SquaresCase{kResolutions[1], 25, 29, 746, 546},
                                           SquaresCase{kResolutions[2], 32, 36, 956, 700},
                                           SquaresCase{kResolutions[3], 42, 47, 1191, 935}),
                         [](const ::testing::TestParamInfo<SquaresCase>& info) {
                           std::string name = info.param.res.name;
                           for (char& ch : name) ch = ch == 'x' ? '_' : ch;
                           return name;
                         });

TEST(CentralBlockTest, FieldsAreTheSameOnAWhiteCard) {
  PatternCanvas black(2);
  PatternCanvas white(2);
  white.gd().SetFillStyle(1, 15);
  white.gd().Bar(0, 0, white.MaxX(), white.MaxY());
  for (PatternCanvas* c : {&black, &white}) {
    c->gd().SetColor(15);
    DrawCentralBlock(c->program());
  }
  // The boxes of the grating strip and the two columns, and a corner field. (The strip's lines
  // below its left end lie on the card itself where they show left of the column.)
  for (int y = 119; y <= 319; ++y) {
    for (int x = 159; x <= 479; ++x) {
      const bool in_box = y <= 159 || (x >= 160 && x <= 200 && y <= 318) || x >= 439;
      if (in_box) {
        ASSERT_EQ(white.At(x, y), black.At(x, y)) << "(" << x << ", " << y << ")";
      }
    }
  }
  for (int y = 2; y <= 63; ++y) {
    for (int x = 2; x <= 22; ++x) ASSERT_EQ(white.At(x, y), black.At(x, y));
  }
}

}  // namespace
}  // namespace rastex::testing
