// Colour fields, pump image and moiré image: what each draws in the four resolutions, and how
// each ends (how the menu starts and ends them is with the menu's own tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/input.h"
#include "pattern_canvas.h"
#include "patterns/colour_fields.h"
#include "patterns/moire.h"
#include "patterns/pump.h"
#include "support/scenario.h"

namespace rastex::testing {
namespace {

// --- Colour fields ------------------------------------------------------------------------------

struct LinearityCase {
  Resolution res;
  int centres[5][2];  // centre, top left, top right, bottom left, bottom right
  int radius;
};

class LinearityCirclesTest : public ::testing::TestWithParam<LinearityCase> {};

TEST_P(LinearityCirclesTest, FiveBlackCirclesOnTheField) {
  const LinearityCase& c = GetParam();
  PatternCanvas canvas(c.res.mode);
  canvas.gd().SetFillStyle(1, 12);
  canvas.gd().Bar(0, 0, canvas.MaxX(), canvas.MaxY());
  DrawLinearityCircles(canvas.program());
  for (const auto& [x, y] : c.centres) {
    SCOPED_TRACE("circle at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    EXPECT_EQ(canvas.At(x, y), 12);
    EXPECT_EQ(canvas.At(x + c.radius, y), 0);
    EXPECT_EQ(canvas.At(x - c.radius, y), 0);
    EXPECT_EQ(canvas.At(x, y + c.radius), 0);
    EXPECT_EQ(canvas.At(x, y - c.radius), 0);
    EXPECT_EQ(canvas.At(x + c.radius + 1, y), 12);
    EXPECT_EQ(canvas.At(x + c.radius - 1, y), 12);
  }
  EXPECT_EQ(canvas.gd().GetColor(), 15);
  EXPECT_EQ(canvas.gd().GetLineSettings().thickness, 1);
}

INSTANTIATE_TEST_SUITE_P(
    FourResolutions, LinearityCirclesTest,
    ::testing::Values(
        LinearityCase{
            kResolutions[0], {{319, 239}, {39, 39}, {599, 39}, {39, 439}, {599, 439}}, 35},
        LinearityCase{
            kResolutions[1], {{399, 299}, {49, 49}, {749, 49}, {49, 549}, {749, 549}}, 44},
        LinearityCase{
            kResolutions[2], {{511, 383}, {63, 63}, {959, 63}, {63, 703}, {959, 703}}, 56},
        LinearityCase{
            kResolutions[3], {{638, 510}, {84, 84}, {1192, 84}, {84, 936}, {1192, 936}}, 75}),
    [](const ::testing::TestParamInfo<LinearityCase>& info) {
      std::string name = info.param.res.name;
      for (char& ch : name) ch = ch == 'x' ? '_' : ch;
      return name;
    });

TEST(ColourFieldsTest, EachKeyEndsOneFieldInTurn) {
  // (keys given, the field then on the screen)
  struct Case {
    const char* script;
    int colour;
  };
  const Case cases[] = {{"", 15}, {"a", 12}, {"a x", 10}, {"a x F6", 9}};
  for (const Case& c : cases) {
    PatternCanvas canvas(2, Depth::k256, c.script);
    EXPECT_TRUE(canvas.RunUntilWaiting(ShowColourFields)) << c.script;
    EXPECT_EQ(canvas.At(100, 100), c.colour) << c.script;
    EXPECT_EQ(canvas.At(0, 0), c.colour) << c.script;
    EXPECT_EQ(canvas.At(canvas.MaxX(), canvas.MaxY()), c.colour) << c.script;
    EXPECT_EQ(canvas.At(319 + 35, 239), 0) << c.script;
  }
}

TEST(ColourFieldsTest, ColouredFieldsPauseBeforeTheyWait) {
  PatternCanvas canvas(2, Depth::k256, "a b c d");
  EXPECT_FALSE(canvas.RunUntilWaiting(ShowColourFields));
  // Three pauses of 300 ms; the white field has none.
  EXPECT_GE(canvas.host().virtual_ms(), 900);
  EXPECT_LT(canvas.host().virtual_ms(), 1000);
  // After the fourth field the screen is cleared.
  EXPECT_TRUE(Filled(canvas, 0, 0, 0, canvas.MaxX(), canvas.MaxY()));
  EXPECT_EQ(canvas.gd().GetColor(), 15);
}

// --- Pump image ---------------------------------------------------------------------------------

struct PumpCase {
  Resolution res;
  int square[4];  // x1, y1, x2, y2
};

class PumpFrameTest : public ::testing::TestWithParam<PumpCase> {};

TEST_P(PumpFrameTest, BorderAndSquareInBothFrames) {
  const PumpCase& c = GetParam();
  struct Frame {
    void (*draw)(Program&);
    int background;
    int marks;
  };
  const Frame frames[] = {{DrawPumpFrameBright, 15, 0}, {DrawPumpFrameDark, 0, 15}};
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.background == 15 ? "bright frame" : "dark frame");
    PatternCanvas canvas(c.res.mode);
    canvas.gd().SetLineStyle(0, 0, 3);  // as the pump image sets it
    f.draw(canvas.program());
    const int mx = canvas.MaxX();
    const int my = canvas.MaxY();
    const int cy = my / 2 - 60;  // clear of the square
    const int cx = mx / 2;
    // The border rectangle (2, 2)-(max - 2, max - 2), three pixels thick.
    for (int x : {1, 2, 3, mx - 3, mx - 2, mx - 1}) EXPECT_EQ(canvas.At(x, cy), f.marks) << x;
    for (int y : {1, 2, 3, my - 3, my - 2, my - 1}) EXPECT_EQ(canvas.At(cx, y), f.marks) << y;
    for (int x : {0, 4, mx - 4, mx}) EXPECT_EQ(canvas.At(x, cy), f.background) << x;
    for (int y : {0, 4, my - 4, my}) EXPECT_EQ(canvas.At(cx, y), f.background) << y;
    EXPECT_EQ(canvas.At(2, 2), f.marks);
    EXPECT_EQ(canvas.At(mx - 2, my - 2), f.marks);
    // The centre square.
    const auto [x1, y1, x2, y2] = c.square;
    EXPECT_TRUE(Filled(canvas, f.marks, x1, y1, x2, y2));
    EXPECT_EQ(canvas.At(x1 - 1, y1), f.background);
    EXPECT_EQ(canvas.At(x1, y1 - 1), f.background);
    EXPECT_EQ(canvas.At(x2 + 1, y2), f.background);
    EXPECT_EQ(canvas.At(x2, y2 + 1), f.background);
  }
}

INSTANTIATE_TEST_SUITE_P(FourResolutions, PumpFrameTest,
                         ::testing::Values(PumpCase{kResolutions[0], {240, 160, 400, 320}},
                                           PumpCase{kResolutions[1], {300, 200, 500, 400}},
                                           PumpCase{kResolutions[2], {384, 256, 640, 512}},
                                           PumpCase{kResolutions[3], {511, 341, 852, 682}}),
                         [](const ::testing::TestParamInfo<PumpCase>& info) {
                           std::string name = info.param.res.name;
                           for (char& ch : name) ch = ch == 'x' ? '_' : ch;
                           return name;
                         });

// What the screen showed at each present, with the virtual time then.
struct Shown {
  char kind;  // as Classify tells
  double at_ms;
};

// 'B' bright pump frame, 'D' dark pump frame, '0' black, '?' anything else.
char Classify(const Surface& s) {
  const int border = s.At(s.width() / 2, 2);
  const int centre = s.At(s.width() / 2, s.height() / 2);
  const int inside = s.At(s.width() / 2, 20);
  if (border == 0 && centre == 0 && inside == 15) return 'B';
  if (border == 15 && centre == 15 && inside == 0) return 'D';
  if (border == 0 && centre == 0 && inside == 0) return '0';
  return '?';
}

TEST(PumpImageTest, AlternatesEveryFiftyMillisecondsAndEndsAfterADarkFrame) {
  PatternCanvas canvas(2, Depth::k256, "pause:1000 a");
  std::vector<Shown> shown;
  ScriptedHost& host = canvas.host();
  host.SetPresentCallback([&](const Surface& frame, const DacPalette&, bool) {
    shown.push_back({Classify(frame), host.virtual_ms()});
  });
  const double start = host.virtual_ms();
  EXPECT_FALSE(canvas.RunUntilWaiting(ShowPumpImage));
  const double elapsed = host.virtual_ms() - start;

  std::string kinds;
  for (const Shown& s : shown) kinds += s.kind;
  // Pairs of bright and dark frames, nothing else, then the cleared screen (shown at the next
  // wait, which is not part of this body).
  ASSERT_GE(kinds.size(), 2u) << kinds;
  const size_t pairs = kinds.size() / 2;
  EXPECT_EQ(kinds.substr(0, 2 * pairs), [&] {
    std::string want;
    for (size_t i = 0; i < pairs; ++i) want += "BD";
    return want;
  }()) << kinds;
  EXPECT_EQ(kinds.size(), 2 * pairs) << kinds;
  // The second step comes one pause of 1000 ms after the first check: about ten more pairs.
  EXPECT_GE(pairs, 10u);
  EXPECT_LE(pairs, 12u);
  // Each frame stays 50 ms, and the beat does not drift: what the polling between pairs takes
  // comes out of the pause, not on top of it.
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_NEAR(shown[i].at_ms - shown[i - 1].at_ms, 50.0, 0.01) << "frame " << i;
  }
  EXPECT_NEAR(shown.back().at_ms - shown.front().at_ms, 50.0 * (shown.size() - 1), 0.01);
  EXPECT_GE(elapsed, 100.0 * pairs);
  EXPECT_LT(elapsed, 105.0 * pairs);  // polling costs a little virtual time too
  // Afterwards: the screen cleared and thin lines again.
  EXPECT_TRUE(Filled(canvas, 0, 0, 0, canvas.MaxX(), canvas.MaxY()));
  EXPECT_EQ(canvas.gd().GetLineSettings().thickness, 1);
}

// In the running program: the pump loop checks for input only after a dark frame, and the key it
// sees is used up, so F6 does not start the grid afterwards.
TEST(PumpImageTest, EndsAfterADarkFrameAndUsesTheKeyUp) {
  const std::vector<std::string> switches = {"/v256", "/nologo"};
  std::string shown;
  ScenarioConfig config{.switches = switches, .keys = "F8 pause:1000 F6"};
  config.on_present = [&](const Surface& s, const DacPalette&, bool) {
    const char kind = Classify(s);
    if (kind == 'B' || kind == 'D') shown += kind;
  };
  const ScenarioResult r = RunScenario(config);
  ASSERT_TRUE(r.waiting);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 'D') << shown;
  const ScenarioResult menu = RunScenario({.switches = switches});
  EXPECT_TRUE(std::equal(r.frame.pixels().begin(), r.frame.pixels().end(),
                         menu.frame.pixels().begin(), menu.frame.pixels().end()))
      << "F6 reached the menu after the pump image";
}

// --- Moiré image --------------------------------------------------------------------------------

class MoireTest : public ::testing::TestWithParam<Resolution> {};

TEST_P(MoireTest, TwoCheckerboardsOverTheWholeScreen) {
  PatternCanvas canvas(GetParam().mode);
  EXPECT_TRUE(canvas.RunUntilWaiting(ShowMoireImage));
  const int middle = canvas.MaxX() / 2;
  for (int y = 0; y <= canvas.MaxY(); ++y) {
    for (int x = 0; x <= canvas.MaxX(); ++x) {
      // The middle column belongs to the right half, painted second.
      const bool lit = x < middle ? (x + y) % 2 == 0 : (x / 2 + y) % 2 == 0;
      ASSERT_EQ(canvas.At(x, y), lit ? 15 : 0) << "(" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FourResolutions, MoireTest, ::testing::ValuesIn(kResolutions),
                         ResolutionName);

TEST(MoireTest, AnyOtherKeyClearsTheScreenAndReturns) {
  PatternCanvas canvas(2, Depth::k256, "X");
  EXPECT_FALSE(canvas.RunUntilWaiting(ShowMoireImage));
  EXPECT_TRUE(Filled(canvas, 0, 0, 0, canvas.MaxX(), canvas.MaxY()));
}

}  // namespace
}  // namespace rastex::testing
