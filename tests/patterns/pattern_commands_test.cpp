// The pattern commands in the running program: how each one ends, and what "x" does there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace rastex::testing {
namespace {

const std::vector<std::string> kSwitches = {"/v256", "/nologo"};

ScenarioResult RunKeys(const std::string& keys) {
  return RunScenario({.switches = kSwitches, .keys = keys});
}

TEST(PatternCommandsTest, XEndsTheProgramFromGridAndMoireOnly) {
  struct Case {
    const char* keys;
    bool ends_program;
  };
  const Case cases[] = {
      {"F6 x", true},             // grid
      {"F9 x", true},             // moiré image
      {"F7 x x x x", false},      // colour fields: "x" is just a key that ends a field
      {"F8 pause:200 x", false},  // pump image
      {"F2 F6 x", true},          // the same at 800x600
      {"F4 F9 x", true},          // and at 1280x1024
  };
  for (const Case& c : cases) {
    const ScenarioResult r = RunKeys(c.keys);
    if (c.ends_program) {
      EXPECT_FALSE(r.waiting) << c.keys;
      EXPECT_EQ(r.exit_code, 0) << c.keys;
      EXPECT_FALSE(r.graphics_open) << c.keys;
    } else {
      EXPECT_TRUE(r.waiting) << c.keys;
      EXPECT_TRUE(r.graphics_open) << c.keys;
    }
  }
}

TEST(PatternCommandsTest, EveryPatternReturnsToTheMenu) {
  const ScenarioResult menu = RunKeys("");
  ASSERT_TRUE(menu.waiting);
  const char* const cases[] = {
      "F6 a",                            // grid
      "F7 a b c d",                      // colour fields: four fields
      "F8 pause:300 a",                  // pump image
      "F9 Enter",                        // moiré image
      "F6 click:5,5",                    // a click ends the grid as well
      "F7 click:5,5 b click:600,400 d",  // and a colour field
      "F8 pause:300 click:5,5",          // and the pump image
  };
  for (const char* keys : cases) {
    const ScenarioResult r = RunKeys(keys);
    ASSERT_TRUE(r.waiting) << keys;
    EXPECT_TRUE(
        r.frame.pixels().size() == menu.frame.pixels().size() &&
        std::equal(r.frame.pixels().begin(), r.frame.pixels().end(), menu.frame.pixels().begin()))
        << keys << ": the screen is not the menu";
  }
}

TEST(PatternCommandsTest, ColourFieldsTakeOneKeyEach) {
  const int colours[] = {15, 12, 10, 9};
  std::string keys = "F7";
  for (int colour : colours) {
    const ScenarioResult r = RunKeys(keys);
    ASSERT_TRUE(r.waiting) << keys;
    EXPECT_EQ(r.Pixel(320, 100), colour) << keys;
    EXPECT_EQ(r.Pixel(0, 0), colour) << keys;
    keys += " k";
  }
}

// The pump loop checks for input only after a dark frame, and the key it sees is used up: F6
// does not start the grid afterwards.
TEST(PatternCommandsTest, PumpImageEndsAfterADarkFrameAndConsumesTheKey) {
  std::string shown;
  ScenarioConfig config{.switches = kSwitches, .keys = "F8 pause:1000 F6"};
  config.on_present = [&](const Surface& s, const DacPalette&, bool) {
    const int border = s.At(s.width() / 2, 2);
    const int centre = s.At(s.width() / 2, s.height() / 2);
    if (border == 0 && centre == 0 && s.At(s.width() / 2, 20) == 15) shown += 'B';
    if (border == 15 && centre == 15 && s.At(s.width() / 2, 20) == 0) shown += 'D';
  };
  const ScenarioResult r = RunScenario(config);
  ASSERT_TRUE(r.waiting);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 'D');
  EXPECT_EQ(shown.size() % 2, 0u) << shown;
  EXPECT_EQ(shown.find("BB"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("DD"), std::string::npos) << shown;
  // About ten pairs in the second of the pause step, each pair 100 ms of the clock.
  EXPECT_GE(shown.size() / 2, 10u) << shown;
  EXPECT_LE(shown.size() / 2, 12u) << shown;
  const ScenarioResult menu = RunKeys("");
  EXPECT_TRUE(std::equal(r.frame.pixels().begin(), r.frame.pixels().end(),
                         menu.frame.pixels().begin(), menu.frame.pixels().end()))
      << "F6 reached the menu after the pump image";
}

}  // namespace
}  // namespace rastex::testing
