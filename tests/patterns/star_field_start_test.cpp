// The star field as a user starts it: which spellings of /sol7 (or /swi2) run it, and what is
// left on the screen under the menu afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patterns/star_field.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::RunScenario;
using testing::ScenarioConfig;
using testing::ScenarioResult;

// The menu box at 640x480 and the centre of the flight there.
constexpr int kBoxX1 = 199, kBoxY1 = 39, kBoxX2 = 479, kBoxY2 = 419;
constexpr int kCx = 319, kCy = 239;

bool InBox(int x, int y) { return x >= kBoxX1 && x <= kBoxX2 && y >= kBoxY1 && y <= kBoxY2; }

ScenarioResult StartToMenu(std::vector<std::string> switches, std::string keys = "") {
  ScenarioConfig config;
  config.switches = std::move(switches);
  config.keys = std::move(keys);
  return RunScenario(config);
}

// What the star field left beside the menu, found by comparing with a start without it.
struct Leftovers {
  int dots_pixels = 0;  // pixels that differ from the plain start
  int off_ring = 0;     // of them, not white or not on any ring's last radius
  int inside_box = 0;   // of them, under the menu box (which must cover everything)
};

Leftovers CompareWithPlainStart(const ScenarioResult& with, const ScenarioResult& plain) {
  std::array<double, kStarRings + 1> radius{};
  for (int ring = 1; ring <= kStarRings; ++ring) {
    int16_t r = static_cast<int16_t>(10 * ring);
    for (int frame = 0; frame < kStarFrames; ++frame) r = NextRingRadius(ring, r);
    radius[ring] = r;
  }
  Leftovers left;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (with.Pixel(x, y) == plain.Pixel(x, y)) continue;
      ++left.dots_pixels;
      if (InBox(x, y)) ++left.inside_box;
      const double d = std::hypot(x - kCx, y - kCy);
      bool on_ring = false;
      for (int ring = 1; ring <= kStarRings; ++ring) on_ring |= std::abs(d - radius[ring]) <= 1.0;
      if (with.Pixel(x, y) != 15 || !on_ring) ++left.off_ring;
    }
  }
  return left;
}

// At most what 100 one-degree arcs at the last radii can cover.
int DotBudget() {
  int budget = 0;
  for (int ring = 1; ring <= kStarRings; ++ring) {
    int16_t r = static_cast<int16_t>(10 * ring);
    for (int frame = 0; frame < kStarFrames; ++frame) r = NextRingRadius(ring, r);
    budget += kDotsPerRing * (static_cast<int>(std::ceil(r * 3.14159265358979 / 180.0)) + 2);
  }
  return budget;
}

TEST(StarFieldStart, RunsForSol7InAnyPrefixAndLetterCaseButNotForUpperCaseValue) {
  const ScenarioResult plain = StartToMenu({"/v256", "/nologo"});
  ASSERT_TRUE(plain.waiting) << plain.console << plain.errors;
  ASSERT_EQ(plain.width(), 640);

  struct Case {
    const char* sol7;
    bool runs;
  };
  constexpr Case kCases[] = {
      {"/sol7", true},  {"/Sol7", true}, {"-sol7", true},
      {"/swi2", true},  // the other value it takes
      {"/SOL7", false}, {"/sol", false}, {"/sol7x", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sol7);
    const ScenarioResult r = StartToMenu({"/v256", "/nologo", c.sol7});
    ASSERT_TRUE(r.waiting) << r.console << r.errors;
    const Leftovers left = CompareWithPlainStart(r, plain);
    if (!c.runs) {
      EXPECT_EQ(left.dots_pixels, 0);
      EXPECT_EQ(r.presents, plain.presents);
      continue;
    }
    // The flight showed each of its frames, then the menu was drawn over the last one.
    EXPECT_GE(r.presents, plain.presents + kStarFrames);
    EXPECT_GT(left.dots_pixels, 0);
    EXPECT_LE(left.dots_pixels, DotBudget());
    EXPECT_EQ(left.off_ring, 0);
    EXPECT_EQ(left.inside_box, 0);
  }
}

// Without /nologo the title screen comes first and clears up after itself; the flight then runs
// on a black screen exactly as with /nologo.
TEST(StarFieldStart, FollowsTheTitleScreen) {
  const ScenarioResult plain = StartToMenu({"/v256", "/nologo"});
  const ScenarioResult after_title = StartToMenu({"/v256", "/sol7"}, "Space");
  ASSERT_TRUE(after_title.waiting) << after_title.console << after_title.errors;
  const Leftovers left = CompareWithPlainStart(after_title, plain);
  EXPECT_GT(left.dots_pixels, 0);
  EXPECT_EQ(left.off_ring, 0);
  EXPECT_EQ(left.inside_box, 0);

  const ScenarioResult no_title = StartToMenu({"/v256", "/nologo", "/sol7"});
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      ASSERT_EQ(after_title.Pixel(x, y), no_title.Pixel(x, y)) << "at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace rastex
