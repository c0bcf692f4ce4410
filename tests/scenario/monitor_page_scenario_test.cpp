// The monitor page as a user reaches it from the menu: Alt+M or its button, and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "menu/panel.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::RunScenario;
using testing::ScenarioConfig;

// The sizes come first because this form of std::equal has no end for b and would read past a
// smaller surface.
bool Same(const Surface& a, const Surface& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin());
}

ScenarioConfig At640(const std::string& keys) {
  return {.switches = {"/v256", "/nologo"}, .keys = keys};
}

TEST(MonitorPageScenario, AltMAndItsButtonShowThePageAnyKeyGoesBack) {
  const auto menu = RunScenario(At640(""));
  const auto by_key = RunScenario(At640("AltM"));
  const MenuButton b = testing::ButtonsAt(2)[kCmdMonitor];
  // Aims at the middle of the button taken from the program's own table, so moving the button does
  // not break the test.
  const std::string click =
      "click:" + std::to_string(b.x + b.width / 2) + "," + std::to_string(b.y + b.height / 2);
  const auto by_click = RunScenario(At640(click));
  const auto back = RunScenario(At640("AltM Space"));
  ASSERT_TRUE(by_key.waiting);
  // Without this check the comparisons below would also hold if neither the key nor the button did
  // anything.
  EXPECT_FALSE(Same(by_key.frame, menu.frame)) << "Alt+M shows a page";
  EXPECT_TRUE(Same(by_click.frame, by_key.frame)) << "the button shows the same page";
  EXPECT_TRUE(Same(back.frame, menu.frame)) << "a key goes back to the menu";
  EXPECT_EQ(by_key.errors, "");
}

}  // namespace
}  // namespace rastex
