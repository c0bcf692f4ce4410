// The further flat-panel checks at 640x480 and 1920x1080: every measured pixel by value and
// place, the 8-bit colour each shows, and the DAC as before once they end.
#include "patterns/panel_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "support/sized_canvas.h"

namespace rastex::testing {
namespace {

using Colour = std::array<int, 3>;

// Carries just the size. Every TEST_P below runs once for each Size in the instantiation further
// down, and each builds its own SizedCanvas, so no pixels or palette pass from one page or test to
// the next.
class PanelChecksTest : public ::testing::TestWithParam<Size> {};

// Inversion pages by a 4x4 corner of each, written out: M magenta (R and B lit), G green.
TEST_P(PanelChecksTest, InversionPagesLightAlternateSubpixelsInEachPhase) {
  // One page's expected picture. The pixel at (x, y) is looked up as tile[y % 4][x % 4], so the
  // pattern must be in step with the screen's top left corner, not merely repeat.
  struct Page {
    const char* name;
    std::array<const char*, 4> tile;  // rows, repeating every 4 pixels both ways
  };
  // The pages come in pairs, and a phase 2 tile is the exact complement of the tile before it:
  // where one has M the other has G. Over the two pages each subpixel is therefore lit once and
  // dark once. The order must match the order in which the screen shows its pages.
  const Page pages[] = {
      {"dot 1x1", {"MGMG", "GMGM", "MGMG", "GMGM"}},
      {"dot 1x1 phase 2", {"GMGM", "MGMG", "GMGM", "MGMG"}},
      {"dot 1x2", {"MGMG", "MGMG", "GMGM", "GMGM"}},
      {"dot 1x2 phase 2", {"GMGM", "GMGM", "MGMG", "MGMG"}},
      {"columns", {"MGMG", "MGMG", "MGMG", "MGMG"}},
      {"columns phase 2", {"GMGM", "GMGM", "GMGM", "GMGM"}},
      {"pairs 2x1", {"MMGG", "GGMM", "MMGG", "GGMM"}},
      {"pairs 2x1 phase 2", {"GGMM", "MMGG", "GGMM", "MMGG"}},
  };
  for (int page = 0; page < 8; ++page) {
    SCOPED_TRACE(pages[page].name);
    // A fresh canvas for each page: Keys(page) brings the screen from its first page to this one,
    // and RunUntilWaiting stops it there with the picture still up to be read.
    SizedCanvas c(GetParam(), Keys(page));
    ASSERT_TRUE(c.RunUntilWaiting(ShowInversion));
    const Box strip = LegendStrip(c.width(), c.height());
    EXPECT_EQ(strip.y2, c.height() - 1);
    EXPECT_LE(strip.height(), c.height() / 20);
    // The rows of the legend strip are left out, since the legend covers the pattern there. Being
    // at most a twentieth of the height, it hides at most 24 of 480 rows.
    for (int y = 0; y < strip.y1; ++y) {
      for (int x = 0; x < c.width(); ++x) {
        // Pixel value 1 is magenta and 2 is green. On "dot 1x2" the pixel (5, 2) reads row 2,
        // "GMGM", at column 5 % 4 = 1, which is M, so 1 is wanted.
        const int want = pages[page].tile[y % 4][x % 4] == 'M' ? 1 : 2;
        ASSERT_EQ(c.At(x, y), want) << x << ", " << y;
      }
    }
    // At reads the pixel's value, Shown the colour that value has on the display. The first page
    // of each pair starts with M and the second with G, so between them the pairs check both
    // palette entries.
    EXPECT_EQ(c.Shown(0, 0),
              (pages[page].tile[0][0] == 'M' ? Colour{255, 0, 255} : Colour{0, 255, 0}));
    EXPECT_EQ(c.Shown(0, strip.y1), (Colour{0, 0, 0})) << "the strip's ground";
  }
}

// Each page is one grey with nine thin crosses in another grey. The crosses are checked at their
// centres and tips, the field right beside them and in full-width bands away from them.
TEST_P(PanelChecksTest, UniformityFieldsAreOneGreyWithAThreeByThreeGridOfMarks) {
  const std::array<std::array<int, 2>, 5> fields = {
      {{13, 45}, {26, 58}, {64, 96}, {128, 96}, {191, 159}}};  // value, mark
  const int w = GetParam().width, h = GetParam().height;
  for (int page = 0; page < 5; ++page) {
    SCOPED_TRACE(fields[page][0]);
    SizedCanvas c(GetParam(), Keys(page));
    ASSERT_TRUE(c.RunUntilWaiting(ShowUniformity));
    const int value = fields[page][0], mark = fields[page][1];
    const int arm = UniformityArm(h);
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const MarkCentre m = UniformityMark(w, h, i, j);
        // The centres lie at one, three and five sixths of each side, in whole-number division:
        // 106, 320 and 533 across a width of 640, and 80, 240 and 400 down a height of 480.
        EXPECT_EQ(m.x, w * (2 * i + 1) / 6);
        EXPECT_EQ(m.y, h * (2 * j + 1) / 6);
        for (int d : {-arm, 0, arm}) {
          EXPECT_EQ(c.At(m.x + d, m.y), mark);
          EXPECT_EQ(c.At(m.x, m.y + d), mark);
        }
        // One pixel past the arm's tip and one pixel diagonally from the centre must already be
        // field. This pins the arm's length and catches a cross drawn thicker than one pixel to
        // the right and below.
        EXPECT_EQ(c.At(m.x + arm + 1, m.y), value);
        EXPECT_EQ(c.At(m.x + 1, m.y + 1), value);
      }
    }
    // Above, between and below the rows of marks nothing but the field; the field's name sits
    // under the middle mark, so the band between the second and third rows is not checked.
    const int top = UniformityMark(w, h, 0, 0).y, middle = UniformityMark(w, h, 0, 1).y;
    const int bottom = UniformityMark(w, h, 0, 2).y;
    EXPECT_TRUE(Uniform(c, {0, 0, w - 1, top - arm - 1}, value));
    EXPECT_TRUE(Uniform(c, {0, top + arm + 1, w - 1, middle - arm - 1}, value));
    EXPECT_TRUE(Uniform(c, {0, bottom + arm + 1, w - 1, h - 1}, value));
    EXPECT_EQ(c.Shown(0, 0), (Colour{value, value, value}));
  }
}

// Two halves to a page: 32 patches just above black on a surround of 0, and 32 just below white on
// a surround of 255. The pixel values are the same on all three pages, and the palette decides
// which primary they light.
TEST_P(PanelChecksTest, ChannelStepsRiseOneLevelAPatchInOnePrimaryOnly) {
  const Colour tints[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const ChannelStepLayout l = ChannelStepGeometry(GetParam().width, GetParam().height);
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    SizedCanvas c(GetParam(), Keys(page));
    ASSERT_TRUE(c.RunUntilWaiting(ShowChannelSteps));
    for (int half = 0; half < 2; ++half) {
      const int surround = half == 0 ? 0 : 255;
      EXPECT_EQ(c.At(0, l.surround[half].y1 + l.surround[half].height() / 2), surround);
      for (int k = 0; k < 32; ++k) {
        // The dark half runs from 1 to 32 and the bright half from 223 to 254. No patch equals its
        // surround, and the nearest ones, 1 on 0 and 254 on 255, differ from it by a single level.
        const int want = half == 0 ? 1 + k : 223 + k;
        const Box& b = l.patches[half][k];
        ASSERT_TRUE(Uniform(c, b, want)) << half << "/" << k;
        // The column right of each patch must be surround, so neighbouring patches cannot merge
        // into one step.
        EXPECT_EQ(c.At(b.x2 + 1, b.y1), surround);
        EXPECT_GE(b.y1, l.surround[half].y1);
        EXPECT_LE(b.y2, l.surround[half].y2);
        const Colour t = tints[page];
        // The tint keeps one channel and zeroes the other two: level 254 on the second page must
        // show as 0, 254, 0.
        EXPECT_EQ(c.Shown(b.x1, b.y1), (Colour{t[0] * want, t[1] * want, t[2] * want}));
      }
    }
  }
}

TEST_P(PanelChecksTest, VideoRangeBarsBelowBlackAndAboveWhiteOnTheirGrounds) {
  struct Half {
    int ground;
    std::array<int, 5> bars;
  };
  // Each ground is a limit of the 8-bit video range, with bars on both sides of it: 0, 8 and 12
  // lie below black at 16, while 240, 245 and 255 lie above white at 235. The remaining bars are
  // inside the range.
  const Half halves[] = {{16, {0, 8, 12, 20, 24}}, {235, {225, 230, 240, 245, 255}}};
  SizedCanvas c(GetParam());
  ASSERT_TRUE(c.RunUntilWaiting(ShowVideoRange));
  const VideoRangeLayout l = VideoRangeGeometry(c.width(), c.height());
  for (int half = 0; half < 2; ++half) {
    const Half& want = halves[half];
    // The ground is read at the left edge and, in the next check, at the right edge in the bars'
    // own first row, so it has to reach both sides of the screen.
    EXPECT_EQ(c.At(0, l.bars[half][0].y1), want.ground);
    EXPECT_EQ(c.Shown(c.width() - 1, l.bars[half][0].y1),
              (Colour{want.ground, want.ground, want.ground}));
    for (int k = 0; k < 5; ++k) {
      const Box& b = l.bars[half][k];
      EXPECT_TRUE(Uniform(c, b, want.bars[k])) << half << "/" << k;
      EXPECT_EQ(c.Shown(b.x1, b.y1), (Colour{want.bars[k], want.bars[k], want.bars[k]}));
      // The pixels just left of the top left corner and just right of the bottom right corner must
      // be ground, so a bar is no wider than its box and does not touch its neighbour.
      EXPECT_EQ(c.At(b.x1 - 1, b.y1), want.ground);
      EXPECT_EQ(c.At(b.x2 + 1, b.y2), want.ground);
    }
  }
}

TEST_P(PanelChecksTest, BandingRampsShowAll256LevelsAcrossTheWholeScreen) {
  struct Ramp {
    Colour at0, at128, at255;
  };
  // Single-colour ramps rise from black. In the last two, one end falls as the other rises, so
  // level v of the fifth is 255 - v red and v blue: at 128 that is 127 and 128.
  const Ramp ramps[] = {
      {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}, {{0, 0, 0}, {128, 0, 0}, {255, 0, 0}},
      {{0, 0, 0}, {0, 128, 0}, {0, 255, 0}},         {{0, 0, 0}, {0, 0, 128}, {0, 0, 255}},
      {{255, 0, 0}, {127, 0, 128}, {0, 0, 255}},     {{0, 255, 0}, {128, 127, 128}, {255, 0, 255}},
  };
  for (int page = 0; page < 6; ++page) {
    SCOPED_TRACE(kBandingRamps[page].name);
    SizedCanvas c(GetParam(), Keys(page));
    ASSERT_TRUE(c.RunUntilWaiting(ShowBanding));
    std::vector<int> widths;
    // Runs returns the levels from left to right and puts the width of each run into widths. Pixel
    // values go from 0 to 255 on every page, so the six ramps differ in the palette alone.
    const std::vector<int> levels = Runs(c, {0, 0, c.width() - 1, c.height() - 1}, &widths);
    ASSERT_EQ(levels.size(), 256u);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(levels[v], v);
    const auto [narrow, wide] = std::minmax_element(widths.begin(), widths.end());
    // Few widths divide by 256, so the runs may differ by one pixel: 640 / 256 is 2.5, giving runs
    // of 2 and 3, and 1920 / 256 is 7.5, giving runs of 7 and 8.
    EXPECT_LE(*wide - *narrow, 1);
    // The widths of levels 0 to 127 added together give the first column of level 128. It has to
    // be summed because the runs are not all equally wide.
    const int x128 = std::accumulate(widths.begin(), widths.begin() + 128, 0);
    EXPECT_EQ(c.Shown(0, 0), ramps[page].at0);
    EXPECT_EQ(c.Shown(x128, 0), ramps[page].at128);
    EXPECT_EQ(c.Shown(c.width() - 1, 0), ramps[page].at255);
  }
}

TEST_P(PanelChecksTest, ViewingAngleTilesCoverTheScreenInCheckeredPairs) {
  SizedCanvas c(GetParam());
  ASSERT_TRUE(c.RunUntilWaiting(ShowViewingAngle));
  const int w = c.width(), h = c.height();
  const int n = AngleTileColumns(w, h);
  // The column count has to be whole, so the tile's width may differ from a ninth of the height by
  // up to half of that ninth.
  EXPECT_NEAR(static_cast<double>(w) / n, h / 9.0, h / 9.0 / 2) << "tiles near square";
  for (int j = 0; j < kAngleTileRows; ++j) {
    for (int i = 0; i < n; ++i) {
      const Box b = AngleTile(w, h, i, j);
      const AngleRow& row = kAngleRows[j % 5];
      const Rgb8 want = (i + j) % 2 == 0 ? row.a : row.b;
      // Each of the five tone pairs owns two pixel values, from 1 and 2 up to 9 and 10, and the
      // rows below the fifth use the pairs again. Tile (0, 1) is 1 + 2 * 1 + 1 = 4, the second
      // tone of the second pair.
      ASSERT_TRUE(Uniform(c, b, 1 + 2 * (j % 5) + (i + j) % 2)) << i << ", " << j;
      EXPECT_EQ(c.Shown(b.x1, b.y1), (Colour{want.r, want.g, want.b}));
    }
  }
  // The last tile must end exactly on the last column and, in the next check, the last row, so
  // that rounding in the division leaves no bare strip at the right or bottom.
  EXPECT_EQ(AngleTile(w, h, n - 1, kAngleTileRows - 1).x2, w - 1);
  EXPECT_EQ(AngleTile(w, h, n - 1, kAngleTileRows - 1).y2, h - 1);
  // A literal colour, because the loop above takes its expected tones from kAngleRows, the table
  // the screen's colours are compared with, and would not notice a changed entry.
  EXPECT_EQ(c.Shown(0, h / 9 + 1), (Colour{180, 130, 100})) << "second row, second tone";
}

TEST_P(PanelChecksTest, LowContrastGratingsAlternate126And130On128) {
  SizedCanvas c(GetParam());
  ASSERT_TRUE(c.RunUntilWaiting(ShowSharpness));
  const SharpnessLayout l = SharpnessGeometry(c.width(), c.height());
  const int pitches[] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(pitches[i]);
    for (const bool vertical : {true, false}) {
      const Box& b = vertical ? l.vertical[i] : l.horizontal[i];
      for (int y = b.y1; y <= b.y2; ++y) {
        for (int x = b.x1; x <= b.x2; ++x) {
          const int along = vertical ? x - b.x1 : y - b.y1;
          // A bar is as wide as the pitch, and 126 comes first. At pitch 2 the offsets 0 and 1
          // give 126, 2 and 3 give 130, and 4 gives 126 again. The ground of 128 lies midway
          // between the two.
          ASSERT_EQ(c.At(x, y), (along / pitches[i]) % 2 == 0 ? 126 : 130) << x << ", " << y;
        }
      }
      EXPECT_EQ(c.At(b.x1 - 1, b.y1), 128);
      EXPECT_EQ(c.At(b.x1, b.y2 + 1), 128);
    }
  }
  const Box& fine = l.vertical[0];
  EXPECT_EQ(c.Shown(fine.x1, fine.y1), (Colour{126, 126, 126}));
  EXPECT_EQ(c.Shown(fine.x1 + 1, fine.y1), (Colour{130, 130, 130}));
}

TEST_P(PanelChecksTest, SubpixelFieldsHoldSingleLinesTriplesAndFineText) {
  SizedCanvas c(GetParam());
  ASSERT_TRUE(c.RunUntilWaiting(ShowSubpixels));
  const SubpixelLayout l = SubpixelGeometry(c.width(), c.height());
  const Colour colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    for (const bool vertical : {true, false}) {
      const Box& b = vertical ? l.vertical[k] : l.horizontal[k];
      for (int y = b.y1; y <= b.y2; ++y) {
        for (int x = b.x1; x <= b.x2; ++x) {
          const int along = vertical ? x - b.x1 : y - b.y1;
          // One lit line, then three dark ones, starting on the field's first column or row.
          // Values 1 to 4 are red, green, blue and white, in the order of colours above, and 0 is
          // black.
          ASSERT_EQ(c.At(x, y), along % 4 == 0 ? k + 1 : 0) << x << ", " << y;
        }
      }
      EXPECT_EQ(c.Shown(b.x1, b.y1), colours[k]);
    }
  }
  // Three adjacent single-colour columns, then three black ones, with the second field in reverse
  // order. Offset 7 falls on 7 % 6 = 1, so it is green in both fields.
  const std::array<const char*, 2> triples = {"RGB___", "BGR___"};
  for (int order = 0; order < 2; ++order) {
    const Box& b = l.triples[order];
    for (int x = b.x1; x <= b.x2; ++x) {
      const char want = triples[order][(x - b.x1) % 6];
      const int colour = want == 'R' ? 1 : want == 'G' ? 2 : want == 'B' ? 3 : 0;
      ASSERT_TRUE(Uniform(c, {x, b.y1, x, b.y2}, colour)) << order << " at " << x;
    }
  }
  // Each text field: its own two colours, both present.
  const std::array<std::array<int, 2>, 5> text = {{{4, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 4}}};
  // Each pair holds the ink first and the ground second; the last field is black ink on white. A
  // blank field would pass the two-colour test, so the ink is counted, and the corner pixel shows
  // that ink and ground are not exchanged.
  for (int k = 0; k < 5; ++k) {
    const Box& b = l.text[k];
    int ink = 0;
    for (int y = b.y1; y <= b.y2; ++y) {
      for (int x = b.x1; x <= b.x2; ++x) {
        const int v = c.At(x, y);
        ASSERT_TRUE(v == text[k][0] || v == text[k][1]) << k << " at " << x << ", " << y;
        ink += v == text[k][0];
      }
    }
    EXPECT_GT(ink, 0) << k;
    EXPECT_EQ(c.At(b.x1, b.y1), text[k][1]);
  }
}

TEST_P(PanelChecksTest, ChannelGammaFieldsAndTheSrgbField) {
  const Colour tints[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The solid level to be matched against rows alternating between 255 and 0, which give half the
  // light. For a gamma of 2.2 that is 255 * 0.5^(1/2.2), or 186, the third entry.
  const int gamma[] = {174, 180, 186, 191, 195};
  const GammaLayout g = GammaGeometry(GetParam().width, GetParam().height);
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    SizedCanvas c(GetParam(), Keys(page));
    ASSERT_TRUE(c.RunUntilWaiting(ShowChannelGamma));
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(Uniform(c, g.solid[i], gamma[i]));
      const Colour t = tints[page];
      EXPECT_EQ(c.Shown(g.solid[i].x1, g.solid[i].y1),
                (Colour{t[0] * gamma[i], t[1] * gamma[i], t[2] * gamma[i]}));
      EXPECT_EQ(c.At(g.lines[i].x1, g.lines[i].y1), 255);
      EXPECT_EQ(c.At(g.lines[i].x1, g.lines[i].y1 + 1), 0);
    }
  }
  // sRGB: 1.055 * L^(1/2.4) - 0.055 at a quarter, half and three quarters of the light.
  struct Step {
    double light;
    int lit, value;
  };
  // lit is the number of white rows in every four, so light = lit / 4. For a quarter, 1.055 *
  // 0.25^(1/2.4) - 0.055 is about 0.537, and times 255 that rounds to 137.
  const Step steps[] = {{0.25, 1, 137}, {0.5, 2, 188}, {0.75, 3, 225}};
  // The sRGB field is the fourth page of the same screen, after the three primaries.
  SizedCanvas c(GetParam(), Keys(3));
  ASSERT_TRUE(c.RunUntilWaiting(ShowChannelGamma));
  const SrgbLayout s = SrgbGeometry(c.width(), c.height());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(steps[i].light);
    EXPECT_EQ(SrgbEncode(steps[i].light), steps[i].value);
    EXPECT_TRUE(Uniform(c, s.solid[i], steps[i].value));
    EXPECT_EQ(c.Shown(s.solid[i].x1, s.solid[i].y1),
              (Colour{steps[i].value, steps[i].value, steps[i].value}));
    const Box& f = s.lines[i];
    for (int y = f.y1; y <= f.y2; ++y) {
      const int want = (y - f.y1) % 4 < steps[i].lit ? 255 : 0;
      // Each row is checked up to the pixel just left of the solid field, so the lines must meet
      // it without a gap that would spoil the comparison by eye.
      ASSERT_TRUE(Uniform(c, {f.x1, y, s.solid[i].x1 - 1, y}, want)) << y;
    }
  }
  // The input is small enough to tell the two branches apart: 12.92 * 0.001 * 255 is 3.3 and gives
  // 3, while the power formula would give about 1.
  EXPECT_EQ(SrgbEncode(0.001), 3) << "the linear toe: 12.92 * L";
}

TEST_P(PanelChecksTest, ChromaBandsAlternateTextAndGroundColumns) {
  SizedCanvas c(GetParam());
  ASSERT_TRUE(c.RunUntilWaiting(ShowChroma));
  const int w = c.width(), h = c.height();
  EXPECT_EQ(ChromaBand(w, h, 5).y2, h - 1);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const Box band = ChromaBand(w, h, k);
    const Box cols = ChromaColumns(w, h, k);
    ASSERT_GE(cols.y1, band.y1);
    ASSERT_LE(cols.y2, band.y2);
    for (int x = cols.x1; x <= cols.x2; ++x) {
      // Text and ground colours alternate column by column, starting with text. Band k owns values
      // 1 + 2k and 2 + 2k, so the last band uses 11 and 12.
      ASSERT_TRUE(
          Uniform(c, {x, cols.y1, x, cols.y2}, (x - cols.x1) % 2 == 0 ? 1 + 2 * k : 2 + 2 * k));
    }
    const Rgb8 text = kChromaPairs[k].text, ground = kChromaPairs[k].ground;
    EXPECT_EQ(c.Shown(cols.x1, cols.y1), (Colour{text.r, text.g, text.b}));
    EXPECT_EQ(c.Shown(cols.x1 + 1, cols.y1), (Colour{ground.r, ground.g, ground.b}));
    // The text rows above the columns: only the band's two colours.
    for (int y = band.y1; y < cols.y1; ++y) {
      for (int x = 0; x < w; x += 3) {
        const int v = c.At(x, y);
        ASSERT_TRUE(v == 1 + 2 * k || v == 2 + 2 * k) << x << ", " << y;
      }
    }
  }
}

TEST_P(PanelChecksTest, DimmingBoxIsWhiteOnBlackAndMovesOnlyByKeys) {
  const int w = GetParam().width, h = GetParam().height;
  struct Move {
    const char* keys;
    int column, row, size;
  };
  // The box starts in the middle cell, column 2 and row 2, at size 1. The runs of three equal keys
  // press once more than there is room for: three times Up from row 2 must stay at row 0, and
  // three times minus must stay at size 0.
  const Move moves[] = {
      {"", 2, 2, 1},
      {"Right", 3, 2, 1},
      {"Up Up Up", 2, 0, 1},
      {"Left Left Left", 0, 2, 1},
      {"Down Right +", 3, 3, 2},
      {"- - -", 2, 2, 0},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.keys);
    SizedCanvas c(GetParam(), m.keys);
    ASSERT_TRUE(c.RunUntilWaiting(ShowDimming));
    const Box b = DimmingBox(w, h, {m.column, m.row, m.size});
    // The side is the screen's height divided by the entry for the size, so sizes 0, 1 and 2 give
    // 24, 48 and 96 pixels at a height of 480.
    constexpr int kSides[] = {20, 10, 5};
    EXPECT_EQ(b.width(), h / kSides[m.size]);
    EXPECT_EQ(b.width(), b.height());
    // Centres lie at odd tenths of the screen, so column 3 of a 640 wide screen is centred on 640
    // * 7 / 10 = 448. The tolerance of one pixel allows for whole-number box edges.
    EXPECT_NEAR(b.x1 + b.width() / 2.0, w * (2 * m.column + 1) / 10.0, 1.0);
    EXPECT_NEAR(b.y1 + b.height() / 2.0, h * (2 * m.row + 1) / 10.0, 1.0);
    EXPECT_TRUE(Uniform(c, b, 255));
    EXPECT_EQ(c.Shown(b.x1, b.y1), (Colour{255, 255, 255}));
    // Only the box is lit: the rows above and below it and the columns beside it are black.
    if (b.y1 > 0) {
      EXPECT_TRUE(Uniform(c, {0, 0, w - 1, b.y1 - 1}, 0));
    }
    // Guarded because a box can reach the edge: at 480 high, size 2 in row 4 spans 96 rows about
    // 432 and ends on the last one, leaving no rows below to check.
    if (b.y2 < h - 1) {
      EXPECT_TRUE(Uniform(c, {0, b.y2 + 1, w - 1, h - 1}, 0));
    }
    // No guard is needed across: at 640x480 even the largest box in column 0 starts near 64 - 48 =
    // 16, so black columns remain on both sides.
    EXPECT_TRUE(Uniform(c, {0, b.y1, b.x1 - 1, b.y2}, 0));
    EXPECT_TRUE(Uniform(c, {b.x2 + 1, b.y1, w - 1, b.y2}, 0));
  }
}

// One scripted run of a screen. It serves both the endings that return to the caller and the exits
// by x; name is there for the failure trace.
struct Ending {
  const char* name;
  void (*show)(Program&);
  const char* keys;  // that end it, the last one a click
};

// A screen of n pages gets n - 1 Spaces and then the input that ends it, so eight inversion pages
// take seven. On the dimming screen the arrows and plus move or resize the box, and it takes a
// click or another key to end it.
TEST_P(PanelChecksTest, EachEndsOnItsLastPageAndLeavesTheDacAsItFoundIt) {
  const Ending endings[] = {
      {"inversion", ShowInversion, "Space Space Space Space Space Space Space click:5,5"},
      {"uniformity", ShowUniformity, "Space Space Space Space click:5,5"},
      {"channel steps", ShowChannelSteps, "Space Space click:5,5"},
      {"video range", ShowVideoRange, "click:5,5"},
      {"banding", ShowBanding, "Space Space Space Space Space click:5,5"},
      {"viewing angle", ShowViewingAngle, "click:5,5"},
      {"sharpness", ShowSharpness, "click:5,5"},
      {"subpixels", ShowSubpixels, "click:5,5"},
      {"channel gamma", ShowChannelGamma, "Space Space Space click:5,5"},
      {"dimming", ShowDimming, "Right Up + click:5,5"},
      {"dimming by a key", ShowDimming, "Left Space"},
      {"chroma", ShowChroma, "click:5,5"},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    ExpectEndsRestored(GetParam(), e.keys, e.show);
  }
}

// x is tried on first, middle and last pages, and on the dimming screen after a move, since there
// the keys go through a handler of their own.
TEST_P(PanelChecksTest, XEndsTheProgramFromEveryWait) {
  const Ending exits[] = {
      {"inversion", ShowInversion, "Space Space x"},
      {"uniformity", ShowUniformity, "x"},
      {"channel steps", ShowChannelSteps, "Space x"},
      {"video range", ShowVideoRange, "x"},
      {"banding", ShowBanding, "Space x"},
      {"viewing angle", ShowViewingAngle, "x"},
      {"sharpness", ShowSharpness, "x"},
      {"subpixels", ShowSubpixels, "x"},
      {"channel gamma", ShowChannelGamma, "Space Space Space x"},
      {"dimming", ShowDimming, "Right x"},
      {"chroma", ShowChroma, "x"},
  };
  for (const Ending& e : exits) {
    SCOPED_TRACE(e.name);
    ExpectHaltsWithZero(GetParam(), e.keys, e.show);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelChecksTest,
                         ::testing::Values(Size{640, 480}, Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           // GoogleTest wants unique parameter names made of letters, digits and
                           // underscores, so the sizes become 640_480 and 1920_1080.
                           return std::to_string(info.param.width) + "_" +
                                  std::to_string(info.param.height);
                         });

// At every size the program offers, either way up, each layout stays on the screen and its
// fields keep apart.
TEST(PanelChecksGeometryTest, LayoutsFitFrom640x480To7680x4320) {
  const Size sizes[] = {{640, 480},   {1080, 1920}, {3440, 1440},
                        {5120, 1440}, {7680, 4320}, {1440, 2560}};
  const auto inside = [](const Box& b, Size s) {
    // Box ends are inclusive, so x2 must be below the width. The last two conditions also reject a
    // box turned inside out, which a layout short of room could produce.
    return b.x1 >= 0 && b.y1 >= 0 && b.x2 < s.width && b.y2 < s.height && b.x1 <= b.x2 &&
           b.y1 <= b.y2;
  };
  const auto apart = [](const Box& a, const Box& b) {
    // With inclusive ends, boxes that share a column or row overlap, while boxes that merely touch
    // are apart: an x2 of 9 is clear of an x1 of 10 but not of an x1 of 9.
    return a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1;
  };
  for (const Size s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    std::vector<Box> boxes;
    const ChannelStepLayout steps = ChannelStepGeometry(s.width, s.height);
    // Fields of all the layouts go into one list for the check against the screen. They belong to
    // different screens and may cover the same place, so overlap is checked on separate lists
    // further down.
    for (const auto& half : steps.patches) boxes.insert(boxes.end(), half.begin(), half.end());
    const VideoRangeLayout range = VideoRangeGeometry(s.width, s.height);
    for (const auto& half : range.bars) boxes.insert(boxes.end(), half.begin(), half.end());
    const SharpnessLayout sharp = SharpnessGeometry(s.width, s.height);
    boxes.insert(boxes.end(), sharp.vertical.begin(), sharp.vertical.end());
    boxes.insert(boxes.end(), sharp.horizontal.begin(), sharp.horizontal.end());
    const SubpixelLayout sub = SubpixelGeometry(s.width, s.height);
    for (const auto* group : {&sub.vertical, &sub.horizontal}) {
      boxes.insert(boxes.end(), group->begin(), group->end());
    }
    boxes.insert(boxes.end(), sub.triples.begin(), sub.triples.end());
    boxes.insert(boxes.end(), sub.text.begin(), sub.text.end());
    const SrgbLayout srgb = SrgbGeometry(s.width, s.height);
    boxes.insert(boxes.end(), srgb.lines.begin(), srgb.lines.end());
    for (size_t a = 0; a < boxes.size(); ++a) {
      EXPECT_TRUE(inside(boxes[a], s)) << "box " << a;
    }
    // Within each layout, no two fields overlap.
    const auto no_overlap = [&](const std::vector<Box>& group) {
      // Starting b after a compares each pair once and keeps a box from being compared with
      // itself.
      for (size_t a = 0; a < group.size(); ++a) {
        for (size_t b = a + 1; b < group.size(); ++b) {
          EXPECT_TRUE(apart(group[a], group[b])) << a << " and " << b;
        }
      }
    };
    std::vector<Box> patches;
    for (const auto& half : steps.patches) patches.insert(patches.end(), half.begin(), half.end());
    no_overlap(patches);
    std::vector<Box> subs(sub.vertical.begin(), sub.vertical.end());
    subs.insert(subs.end(), sub.horizontal.begin(), sub.horizontal.end());
    subs.insert(subs.end(), sub.triples.begin(), sub.triples.end());
    subs.insert(subs.end(), sub.text.begin(), sub.text.end());
    no_overlap(subs);
    for (int size = 0; size < 3; ++size) {
      for (int col = 0; col < kDimmingGrid; ++col) {
        // Using col for both column and row walks the diagonal, which visits each column and each
        // row. Upright screens are the hard case: at 1080x1920 a side of 1920 / 5 = 384 about a
        // centre at 108 would run off the left edge.
        EXPECT_TRUE(inside(DimmingBox(s.width, s.height, {col, col, size}), s));
      }
    }
    EXPECT_EQ(AngleTile(s.width, s.height, AngleTileColumns(s.width, s.height) - 1, 8).x2,
              s.width - 1);
  }
}

// One input given to a fresh DimmingState: goes_on is the result wanted from NextDimming, and
// after is the state it must leave behind.
struct DimmingKeyCase {
  uint16_t key;
  uint8_t ch;
  uint16_t buttons;
  bool goes_on;
  DimmingState after;
};

TEST(DimmingKeysTest, ArrowsMoveAndPlusMinusSizeWithinTheGridOtherInputEnds) {
  // Keys carry the scan code in the high byte and the character in the low byte, as the PC BIOS
  // reports them: 0x0D2B ends in 0x2B, '+', and arrows have a low byte of 0. Inputs that end the
  // screen, including the bare mouse button in the last case, must leave the state at its starting
  // 2, 2, 1.
  const DimmingKeyCase cases[] = {
      {0x4D00, 0, 0, true, {3, 2, 1}},    {0x4B00, 0, 0, true, {1, 2, 1}},
      {0x4800, 0, 0, true, {2, 1, 1}},    {0x5000, 0, 0, true, {2, 3, 1}},
      {0x0D2B, '+', 0, true, {2, 2, 2}},  {0x0C2D, '-', 0, true, {2, 2, 0}},
      {0x3920, ' ', 0, false, {2, 2, 1}}, {0x011B, 0x1B, 0, false, {2, 2, 1}},
      {0, 0, 1, false, {2, 2, 1}},
  };
  for (const DimmingKeyCase& t : cases) {
    DimmingState s;
    InputEvent e;
    e.key = t.key;
    e.ch = t.ch;
    e.buttons = t.buttons;
    EXPECT_EQ(NextDimming(s, e), t.goes_on) << std::hex << t.key;
    EXPECT_EQ(s.column, t.after.column);
    EXPECT_EQ(s.row, t.after.row);
    EXPECT_EQ(s.size, t.after.size);
  }
  // At the edges and the ends of the sizes it stays put.
  DimmingState edge{4, 0, 2};
  InputEvent right;
  right.key = 0x4D00;
  InputEvent up;
  up.key = 0x4800;
  // Just the character is set, with key left alone, so plus has to be recognised by ch.
  InputEvent plus;
  plus.ch = '+';
  // All three act on the same state, which is already at its limits. The result must still be
  // true: a press that cannot move or enlarge the box is not an input that ends the screen.
  for (const InputEvent& e : {right, up, plus}) EXPECT_TRUE(NextDimming(edge, e));
  EXPECT_EQ(edge.column, 4);
  EXPECT_EQ(edge.row, 0);
  EXPECT_EQ(edge.size, 2);
}

}  // namespace
}  // namespace rastex::testing
