// The flat-panel patterns at 640x480 and 1920x1080: exact pixel values, an 8-bit DAC loaded
// with exact levels while they show, the legend off the measuring areas, and the DAC as before
// once they end.
#include "patterns/flat_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/sized_canvas.h"

namespace rastex::testing {
namespace {

// Runs each flat-panel pattern on a scripted canvas and compares the picture with values worked
// out in the test. Most tests share one path: the script feeds the keys, RunUntilWaiting runs the
// pattern until it waits for more input, and the standing picture is then read. Regions come from
// the patterns' own geometry functions, so one body serves both screen sizes. At gives a pixel's
// colour index and Shown the colour the DAC makes of it, which keeps drawing errors apart from
// palette errors. Separate tests cover the endings, the 6-bit DAC and the pitch keys.
class FlatPanelTest : public ::testing::TestWithParam<Size> {};

TEST_P(FlatPanelTest, PureColoursFillTheScreenOneByOneWithExactValues) {
  for (size_t i = 0; i < kPureColours.size(); ++i) {
    SCOPED_TRACE(kPureColours[i].name);
    // A fresh canvas per colour: i keys step past the i colours before it, so the pattern is
    // waiting on colour i when it is read.
    SizedCanvas c(GetParam(), Keys(static_cast<int>(i)));
    ASSERT_TRUE(c.RunUntilWaiting(ShowPureColours));
    // The colour index equals the position in kPureColours; the DAC entry behind it is checked
    // separately below.
    EXPECT_TRUE(Uniform(c, {0, 0, c.width() - 1, c.height() - 1}, static_cast<int>(i)));
    const Rgb8 want = kPureColours[i].rgb;
    EXPECT_EQ(c.Shown(c.width() / 2, c.height() / 2), (std::array<int, 3>{want.r, want.g, want.b}));
  }
  EXPECT_EQ(kPureColours.back().rgb.r, 128) << "50 % grey";
}

TEST_P(FlatPanelTest, GreyScalePagesHaveExactWedgesAndARampOfAll256Levels) {
  for (size_t page = 0; page < kRampTints.size(); ++page) {
    SCOPED_TRACE(kRampTints[page].name);
    SizedCanvas c(GetParam(), Keys(static_cast<int>(page)));
    ASSERT_TRUE(c.RunUntilWaiting(ShowGreyScales));
    const GreyScaleLayout g = GreyScaleGeometry(c.width(), c.height());
    std::vector<int> want16, want32;
    for (int k = 0; k < 16; ++k) want16.push_back(17 * k);
    // 255 does not divide evenly by 31, so these steps are rounded: k = 1 gives 8.23, so 8, and k
    // = 16 gives 131.6, so 132. The 16 steps need no rounding, as 15 * 17 is exactly 255.
    for (int k = 0; k < 32; ++k) want32.push_back(static_cast<int>(std::lround(k * 255.0 / 31)));
    EXPECT_EQ(Runs(c, g.wedge16), want16);
    EXPECT_EQ(Runs(c, g.wedge32), want32);
    std::vector<int> widths;
    const std::vector<int> ramp = Runs(c, g.ramp, &widths);
    ASSERT_EQ(ramp.size(), 256u);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(ramp[v], v) << "monotone, every level once";
    // All levels alike, each as wide as the screen allows beside the numbers at the ends.
    const int w = widths.front();
    EXPECT_TRUE(std::all_of(widths.begin(), widths.end(), [&](int x) { return x == w; }));
    // One more pixel per level would take 256 more columns, so a ramp that passes here could not
    // be a whole step wider within the space left by the legend.
    EXPECT_GT((w + 1) * 256, c.width() - 4 * LegendHeight(c.height()));
    EXPECT_GE(g.ramp.x1, LegendHeight(c.height()));
    // Colour index v shows level v of the page's primaries, exactly.
    const Rgb8 tint = kRampTints[page].rgb;
    for (int v : {0, 1, 127, 128, 254, 255}) {
      // First column of level v; this holds only because all levels were found to be equally wide
      // above.
      const int x = g.ramp.x1 + v * w, y = g.ramp.y1;
      EXPECT_EQ(c.Shown(x, y), (std::array<int, 3>{tint.r ? v : 0, tint.g ? v : 0, tint.b ? v : 0}))
          << v;
    }
  }
}

TEST_P(FlatPanelTest, NearBlackAndNearWhiteStepsOnTheirSurrounds) {
  SizedCanvas c(GetParam());
  ASSERT_TRUE(c.RunUntilWaiting(ShowBlackWhiteLevels));
  const LevelLayout l = LevelGeometry(c.width(), c.height());
  // The dark row starts at its surround's own value, 0 on 0, while the light row starts at 239 on
  // 255 and climbs towards it.
  const std::array<std::array<int, 2>, 2> rows = {{{0, 0}, {255, 239}}};  // surround, first
  for (int row = 0; row < 2; ++row) {
    const int surround = rows[row][0];
    for (int k = 0; k < kLevelSteps; ++k) {
      const Box& b = l.patches[row][k];
      EXPECT_TRUE(Uniform(c, b, rows[row][1] + k)) << row << "/" << k;
      // One pixel to the right of the patch at half its height, so patches that touch or overlap
      // fail here.
      EXPECT_EQ(c.At(b.x2 + 1, b.y1 + b.height() / 2), surround) << "between the steps";
      EXPECT_GE(b.y1, l.surround[row].y1);
      EXPECT_LE(b.y2, l.surround[row].y2);
    }
    EXPECT_EQ(c.At(0, l.surround[row].y1), surround);
    // Step 1 is read through the DAC as well: it must come out as exactly 1 in the dark row and
    // 240 in the light one.
    EXPECT_EQ(c.Shown(l.patches[row][1].x1, l.patches[row][1].y1)[0], rows[row][1] + 1);
  }
}

TEST_P(FlatPanelTest, GammaFieldsAlternateLinesBesideTheMatchingSolidValue) {
  SizedCanvas c(GetParam());
  ASSERT_TRUE(c.RunUntilWaiting(ShowGammaCheck));
  const GammaLayout g = GammaGeometry(c.width(), c.height());
  // For example, a gamma of 2.2 gives 255 * 0.7297 = 186.1, so 186. The literals guard against the
  // formula being wrong in both the test and GammaMatch.
  const int want[] = {174, 180, 186, 191, 195};  // round(255 * 0.5^(1/gamma))
  for (size_t i = 0; i < kGammas.size(); ++i) {
    SCOPED_TRACE(kGammas[i]);
    EXPECT_EQ(GammaMatch(kGammas[i]),
              static_cast<int>(std::lround(255 * std::pow(0.5, 1 / kGammas[i]))));
    EXPECT_EQ(GammaMatch(kGammas[i]), want[i]);
    EXPECT_TRUE(Uniform(c, g.solid[i], want[i]));
    EXPECT_EQ(c.Shown(g.solid[i].x1, g.solid[i].y1),
              (std::array<int, 3>{want[i], want[i], want[i]}));
    // Left of the solid field: whole rows of 0 or 255, alternating line by line.
    const Box& f = g.lines[i];
    ASSERT_LT(f.x1, g.solid[i].x1);
    ASSERT_TRUE(f.y1 <= g.solid[i].y1 && g.solid[i].y2 <= f.y2);
    // The first pixel of each row sets the value that the rest of the row must have. Rows beside
    // the solid field are checked only up to its left edge, rows above and below it across the
    // full width.
    for (int y = f.y1; y <= f.y2; ++y) {
      const int v = c.At(f.x1, y);
      ASSERT_TRUE(v == 0 || v == 255) << y;
      if (y > f.y1) {
        ASSERT_NE(v, c.At(f.x1, y - 1)) << y;
      }
      ASSERT_TRUE(Uniform(c, {f.x1, y, g.solid[i].x1 - 1, y}, v));
      if (y < g.solid[i].y1 || y > g.solid[i].y2) {
        ASSERT_TRUE(Uniform(c, {f.x1, y, f.x2, y}, v));
      }
    }
  }
}

TEST_P(FlatPanelTest, ClockAndPhaseLinesAndSquaresAtEveryPitch) {
  SizedCanvas c(GetParam());
  const ClockPhaseLayout g = ClockPhaseGeometry(c.width(), c.height());
  EXPECT_EQ(g.lines.y1, 0);
  EXPECT_EQ(g.checker.y1, g.lines.y2 + 1);
  EXPECT_EQ(g.legend.y1, g.checker.y2 + 1);
  EXPECT_LE(g.legend.height(), c.height() / 20) << "the lines and squares fill the screen";
  for (int pitch = kMinPitch; pitch <= kMaxPitch; ++pitch) {
    SCOPED_TRACE("pitch " + std::to_string(pitch));
    // Drawn directly, without the key loop, and onto the same canvas each time, so pixels left
    // over from the previous pitch would fail the scan below.
    DrawClockPhase(c.p(), pitch);
    for (int y = g.lines.y1; y <= g.checker.y2; ++y) {
      const bool checker = y >= g.checker.y1;
      const int band = checker ? (y - g.checker.y1) / pitch : 0;
      for (int x = 0; x < c.width(); ++x) {
        // The band stays 0 in the line area, which leaves plain vertical lines; in the checker it
        // flips the colours every pitch rows. At pitch 3, x = 4 is in column 1: black in band 0,
        // white in band 1.
        const int want = (x / pitch + band) % 2 == 0 ? 255 : 0;
        ASSERT_EQ(c.At(x, y), want) << x << ", " << y;
      }
    }
  }
}

TEST_P(FlatPanelTest, SafeAreaFramesAtTheirShares) {
  SizedCanvas c(GetParam());
  ASSERT_TRUE(c.RunUntilWaiting(ShowSafeArea));
  const int w = c.width(), h = c.height();
  // Scanned along a row and a column away from the legend in the middle.
  const int row = h / 4, column = w / 4;
  const auto first_in_row = [&](int colour) {
    for (int x = 0; x < w; ++x) {
      if (c.At(x, row) == colour) return x;
    }
    return -1;
  };
  const auto first_in_column = [&](int colour) {
    for (int y = 0; y < h; ++y) {
      if (c.At(column, y) == colour) return y;
    }
    return -1;
  };
  struct Want {
    int colour;
    double share;
    std::array<int, 3> rgb;
  };
  const Want wants[] = {
      {1, 1.0, {255, 255, 255}}, {2, 0.93, {255, 255, 0}}, {3, 0.90, {0, 255, 0}}};
  for (const Want& want : wants) {
    SCOPED_TRACE(want.share);
    // Half of what the share leaves over lies on each side: at width 640, 0.93 gives 22.4 and 0.90
    // gives 32. The tolerance of 1 absorbs the rounding to whole pixels.
    EXPECT_NEAR(first_in_row(want.colour), w * (1 - want.share) / 2, 1);
    EXPECT_NEAR(first_in_column(want.colour), h * (1 - want.share) / 2, 1);
    const int x = first_in_row(want.colour);
    EXPECT_EQ(c.Shown(x, row), want.rgb);
    // The right side mirrors the left.
    EXPECT_EQ(c.At(w - 1 - x, row), want.colour);
  }
  // The centre cuts: full height and centred on a wider screen, full width on a narrower one;
  // on a 4:3 screen the 4:3 cut is the whole picture.
  struct Cut {
    int colour;
    double aspect;
    std::array<int, 3> rgb;
  };
  for (const Cut& cut : {Cut{4, 4.0 / 3, {0, 255, 255}}, Cut{5, 14.0 / 9, {255, 0, 255}}}) {
    SCOPED_TRACE(cut.aspect);
    // Colours 4 and 5 belong to entries 0 and 1 of kSafeFrames.
    const Box b = SafeFrameBox(kSafeFrames[cut.colour - 4], w, h);
    // At 1920x1080 the 4:3 cut is 1440 wide and starts at 240, the 14:9 cut 1680 wide and starts
    // at 120. At 640x480 the 14:9 cut is 411.4 high and starts at 34.3. The margin of 1 keeps
    // fractions of a pixel from choosing a side.
    if (w > h * cut.aspect + 1) {
      EXPECT_NEAR(first_in_row(cut.colour), (w - h * cut.aspect) / 2, 1);
      EXPECT_EQ(c.At(w - 1 - first_in_row(cut.colour), row), cut.colour);
      EXPECT_EQ(c.Shown(first_in_row(cut.colour), row), cut.rgb);
      EXPECT_EQ(b.height(), h);
    } else if (w < h * cut.aspect - 1) {
      EXPECT_NEAR(first_in_column(cut.colour), (h - w / cut.aspect) / 2, 1);
      EXPECT_EQ(c.Shown(column, first_in_column(cut.colour)), cut.rgb);
      EXPECT_EQ(b.width(), w);
    } else {
      // Here the cut shares its edges with the full-screen frame, so the computed box is checked
      // instead of scanned pixels.
      EXPECT_EQ(b.x1, 0);
      EXPECT_EQ(b.x2, w - 1);
      EXPECT_EQ(b.height(), h);
    }
  }
}

struct Ending {
  const char* name;
  void (*show)(Program&);
  int keys;  // that end it
};

TEST_P(FlatPanelTest, EachPatternLeavesTheDacAsItFoundIt) {
  const Ending endings[] = {
      {"Reine Farben", ShowPureColours, 9},           {"Graustufen", ShowGreyScales, 4},
      {"Schwarz und Weiss", ShowBlackWhiteLevels, 1}, {"Gamma", ShowGammaCheck, 1},
      {"Takt und Phase", ShowClockPhase, 1},          {"Sicherer Bereich", ShowSafeArea, 1}};
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    // The last input is a mouse click instead of a key, so the count in the table includes it, and
    // a pattern with one wait is ended by the click alone.
    ExpectEndsRestored(GetParam(), Keys(e.keys - 1) + " click:5,5", e.show);
  }
}

TEST_P(FlatPanelTest, XEndsTheProgramFromEveryWait) {
  struct Exit {
    void (*show)(Program&);
    const char* keys;
  };
  // Patterns with several pages or redraws are also left from a later wait, after other keys have
  // been handled.
  const Exit exits[] = {{ShowPureColours, "x"},      {ShowPureColours, "Space Space x"},
                        {ShowGreyScales, "Space x"}, {ShowBlackWhiteLevels, "x"},
                        {ShowGammaCheck, "x"},       {ShowClockPhase, "Right Left x"},
                        {ShowSafeArea, "x"}};
  for (const Exit& e : exits) {
    SCOPED_TRACE(e.keys);
    ExpectHaltsWithZero(GetParam(), e.keys, e.show);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlatPanelTest, ::testing::Values(Size{640, 480}, Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           // Joined by an underscore because GoogleTest accepts only letters,
                           // digits and underscores in these names.
                           return std::to_string(info.param.width) + "_" +
                                  std::to_string(info.param.height);
                         });

// A card without a VESA BIOS keeps its 6-bit DAC: the patterns still draw, their levels
// rounded to the nearest of 64.
TEST(FlatPanelWithoutVesaTest, LevelsAreRoundedToTheSixBitDac) {
  SizedCanvas c({640, 480}, "", false);
  ASSERT_TRUE(c.RunUntilWaiting(ShowGammaCheck));
  EXPECT_EQ(c.host().dac().bits, 6);
  const Box s = GammaGeometry(640, 480).solid[0];
  // The drawing still uses index 174; the loss of precision happens only in the DAC entry behind
  // it.
  EXPECT_EQ(c.At(s.x1, s.y1), 174);
  EXPECT_EQ(c.host().dac().Entry(174)[0], 43);  // 174 * 63 / 255, rounded
  EXPECT_EQ(c.Shown(s.x1, s.y1)[0], DacTo8Bit(43));
}

// One input and the pitch it should lead to; a next of 0 means the input ends the pattern. The key
// holds the BIOS scan code in its high byte and the character in its low byte, which is 0 for the
// arrows.
struct PitchCase {
  int pitch;
  uint16_t key;
  uint8_t ch;
  uint16_t buttons;
  int next;
};

TEST(ClockPhaseKeysTest, ArrowsStepThePitchWithinOneToEightAndOtherInputEnds) {
  // Right and Up widen, Left and Down narrow, and at 1 and 8 the pitch stays put instead of
  // wrapping or ending. Space, Escape and a mouse button give 0.
  const PitchCase cases[] = {
      {1, 0x4D00, 0, 0, 2},    {1, 0x4800, 0, 0, 2},   {3, 0x4B00, 0, 0, 2},
      {3, 0x5000, 0, 0, 2},    {1, 0x4B00, 0, 0, 1},   {8, 0x4D00, 0, 0, 8},
      {4, 0x0D2B, '+', 0, 5},  {4, 0x0C2D, '-', 0, 3}, {4, 0x3920, ' ', 0, 0},
      {4, 0x011B, 0x1B, 0, 0}, {4, 0, 0, 1, 0},
  };
  for (const PitchCase& t : cases) {
    InputEvent e;
    e.key = t.key;
    e.ch = t.ch;
    e.buttons = t.buttons;
    EXPECT_EQ(NextPitch(t.pitch, e), t.next) << std::hex << t.key;
  }
}

TEST(ClockPhaseKeysTest, ArrowKeysRedrawAtTheNewPitch) {
  SizedCanvas c({640, 480}, "Right Right Left Right");
  ASSERT_TRUE(c.RunUntilWaiting(ShowClockPhase));
  // The net two steps to the right lead from pitch 1 to 3. The seventh pixel shows that the black
  // line is also three wide.
  const std::vector<int> want = {255, 255, 255, 0, 0, 0, 255};  // pitch 3
  for (int x = 0; x < 7; ++x) EXPECT_EQ(c.At(x, 0), want[x]) << x;
}

}  // namespace
}  // namespace rastex::testing
