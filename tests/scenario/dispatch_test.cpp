// Menu commands end to end: resolution changes, toggles, the information pages, the ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::RunScenario;
using testing::ScenarioConfig;
using testing::ScenarioResult;

const std::vector<std::string> kMenuSwitches = {"/v256", "/nologo"};

ScenarioResult AtMenu(const std::string& keys, ScenarioConfig config = {}) {
  config.switches = kMenuSwitches;
  config.keys = keys;
  return RunScenario(config);
}

bool SameScreen(const ScenarioResult& a, const ScenarioResult& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.frame.pixels().begin(), a.frame.pixels().end(), b.frame.pixels().begin());
}

// Rows y1..y2 of both screens are equal: the title strip tells which information page is shown
// (the text under it may depend on the clock).
bool SameRows(const ScenarioResult& a, const ScenarioResult& b, int y1, int y2) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = y1; y <= y2; ++y) {
    if (!std::equal(a.frame.Row(y), a.frame.Row(y) + a.width(), b.frame.Row(y))) return false;
  }
  return true;
}
bool SamePage(const ScenarioResult& a, const ScenarioResult& b) { return SameRows(a, b, 0, 40); }

int FaceColour(const ScenarioResult& r, const MenuButton& b) { return r.Pixel(b.x + 1, b.y + 1); }

std::string ClickOn(const MenuButton& b, const char* kind = "click") {
  return std::string(kind) + ":" + std::to_string(b.x + b.width / 2) + "," +
         std::to_string(b.y + b.height / 2);
}

TEST(DispatchTest, AResolutionChangeResetsBothTogglesAndSelectsOnlyTheNewMode) {
  const ScenarioResult changed = AtMenu("AltT AltP F3");
  ASSERT_TRUE(changed.waiting);
  ASSERT_EQ(changed.width(), 1024);
  const auto b = testing::ButtonsAt(4);
  for (int i : {1, 2, 3, 4, 12, 13}) {
    EXPECT_EQ(FaceColour(changed, b[i]), i == 3 ? 8 : 7) << "button " << i;
  }
  EXPECT_TRUE(SameScreen(changed, AtMenu("F3")));
  EXPECT_TRUE(changed.cursor_visible);

  const ScenarioResult back = AtMenu("F3 F1");
  EXPECT_TRUE(SameScreen(back, AtMenu("")));
}

TEST(DispatchTest, TheCurrentResolutionDoesNothing) {
  const ScenarioResult toggled = AtMenu("AltT");
  const ScenarioResult again = AtMenu("AltT F1");
  EXPECT_TRUE(SameScreen(toggled, again));
  EXPECT_EQ(FaceColour(again, testing::ButtonsAt(2)[12]), 8) << "the toggle survived";
  EXPECT_LT(again.virtual_ms - toggled.virtual_ms, 50.0);
}

TEST(DispatchTest, AModeTheVesaBiosLacksIsRefusedSilently) {
  ScenarioConfig small;
  small.display_modes = {{640, 400}, {640, 480}, {800, 600}, {1024, 768}};
  const ScenarioResult idle = AtMenu("AltT", small);
  const ScenarioResult refused = AtMenu("AltT F4", small);
  ASSERT_TRUE(refused.waiting);
  EXPECT_TRUE(SameScreen(refused, idle)) << "toggles kept, nothing redrawn";
  EXPECT_EQ(refused.console, idle.console);
  EXPECT_TRUE(refused.tones.empty());
  EXPECT_EQ(AtMenu("F3", small).width(), 1024) << "a mode the BIOS knows is taken";
}

TEST(DispatchTest, WithoutVesaTheChangeIsTriedUnchecked) {
  ScenarioConfig no_vesa;
  no_vesa.vesa = false;
  no_vesa.answer = "j";
  const ScenarioResult taken = AtMenu("F4", no_vesa);
  ASSERT_TRUE(taken.waiting);
  EXPECT_EQ(taken.width(), 1280);
  EXPECT_EQ(taken.height(), 1024);

  no_vesa.display_modes = {{640, 480}, {800, 600}};
  const ScenarioResult failed = AtMenu("F4", no_vesa);
  EXPECT_FALSE(failed.waiting);
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_FALSE(failed.graphics_open);
  EXPECT_NE(failed.console.find("\nGrafikkarte wird nicht unterstützt: "), std::string::npos)
      << failed.console;
}

struct EndCase {
  std::vector<std::string> switches;
  std::string keys;
  bool ends;  // with exit code 0; else the program waits for more
};

TEST(DispatchTest, LowerCaseXEndsTheProgramWhereverAWaitTakesIt) {
  const auto b = testing::ButtonsAt(2);
  const EndCase kCases[] = {
      {kMenuSwitches, "x", true},
      {kMenuSwitches, "Alt+KP:120", true},  // any key whose character is "x"
      {kMenuSwitches, ClickOn(b[16]), true},
      {kMenuSwitches, "X", false},
      {kMenuSwitches, "F5 x", true},     // test card
      {kMenuSwitches, "F6 x", true},     // grid
      {kMenuSwitches, "F9 x", true},     // moiré
      {kMenuSwitches, "F2 F6 x", true},  // the same at 800x600
      {kMenuSwitches, "F4 F9 x", true},  // and at 1280x1024
      {{"/v256"}, "x", true},            // title screen
      {kMenuSwitches, "F5 X", false},
      {kMenuSwitches, "F7 x", false},  // colour fields take any key as "next"
      {kMenuSwitches, "F7 x x x x", false},
      {kMenuSwitches, "F8 x", false},  // pump image: any key ends it
      {kMenuSwitches, "F8 pause:200 x", false},
      {kMenuSwitches, "F10 x", false},  // text screen: any key ends it
      {kMenuSwitches, "F11 x", false},  // information pages ignore it
      {kMenuSwitches, "F11 Left x", true},
      {kMenuSwitches, "F11 x Left x", true},  // once the pages are left
      {kMenuSwitches, "F3 AltT x", true},
  };
  for (const EndCase& c : kCases) {
    SCOPED_TRACE("keys: " + c.keys);
    const ScenarioResult r = RunScenario({.switches = c.switches, .keys = c.keys});
    EXPECT_EQ(r.waiting, !c.ends);
    if (c.ends) {
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_FALSE(r.graphics_open) << "graphics closed on the way out";
    } else {
      EXPECT_TRUE(r.graphics_open);
    }
  }
}

TEST(DispatchTest, TogglesFlipAndCostAPauseEach) {
  const ScenarioResult menu = AtMenu("");
  const ScenarioResult once = AtMenu("AltT");
  const ScenarioResult twice = AtMenu("AltT AltT");
  const auto b = testing::ButtonsAt(2);
  EXPECT_EQ(FaceColour(once, b[12]), 8);
  EXPECT_EQ(FaceColour(once, b[13]), 7);
  EXPECT_TRUE(SameScreen(twice, menu));
  EXPECT_GE(twice.virtual_ms - menu.virtual_ms, 700.0);
  EXPECT_EQ(FaceColour(AtMenu("AltP"), b[13]), 8);
}

// A held arrow leafs like a held toggle repeats, one page per pause, and leaves at the end.
TEST(DispatchTest, AHeldPageArrowLeafsOn) {
  const auto b = testing::ButtonsAt(2);
  const ScenarioResult page1 = AtMenu("F11");
  const ScenarioResult page2 = AtMenu("F11 Right");
  const ScenarioResult page3 = AtMenu("F11 Right Right");
  const std::pair<int, const ScenarioResult*> kForward[] = {{200, &page2}, {500, &page3}};
  for (const auto& [ms, page] : kForward) {
    SCOPED_TRACE(ms);
    const ScenarioResult r = AtMenu("F11 " + ClickOn(b[15], "hold") + "," + std::to_string(ms));
    ASSERT_TRUE(r.waiting);
    EXPECT_TRUE(SamePage(r, *page));
  }
  const ScenarioResult back = AtMenu("F11 Right Right " + ClickOn(b[14], "hold") + ",500");
  EXPECT_TRUE(SamePage(back, page1));
  const ScenarioResult left = AtMenu("F11 " + ClickOn(b[15], "hold") + ",1500");
  EXPECT_TRUE(SameScreen(left, AtMenu(""))) << "past the last page, back at the menu";
}

// Every key ends a waiting pattern: also F11, F12 and Alt with a cursor key, which the
// keyboard's standard status does not report.
TEST(DispatchTest, EveryKeyEndsEveryPattern) {
  const ScenarioResult menu = AtMenu("");
  const std::pair<const char*, int> kPatterns[] = {
      {"F5", 1}, {"F6", 1}, {"F7", 4}, {"F8", 1}, {"F9", 1}, {"F10", 1},  // F7: one per field
  };
  // A click ends a pattern as well; so does a key after the pattern has run a while.
  const char* kKeys[] = {"F11",   "F12",    "Alt+Left", "Alt+Right", "Alt+Up",     "Alt+Down",
                         "Enter", "Escape", "a",        "click:5,5", "pause:300 a"};
  for (const auto& [start, presses] : kPatterns) {
    for (const char* key : kKeys) {
      SCOPED_TRACE(::testing::Message() << start << " " << key);
      std::string keys = start;
      for (int i = 0; i < presses; ++i) keys += std::string(" ") + key;
      const ScenarioResult r = AtMenu(keys);
      ASSERT_TRUE(r.waiting);
      EXPECT_TRUE(SameScreen(r, menu));
      EXPECT_TRUE(r.cursor_visible);
    }
  }
}

// The key list comes from the menu by ? or h and goes back on any key or click, x included.
TEST(DispatchTest, TheKeyListOpensFromTheMenuAndAnyInputLeavesIt) {
  const ScenarioResult menu = AtMenu("");
  const ScenarioResult list = AtMenu("?");
  ASSERT_TRUE(list.waiting);
  EXPECT_FALSE(SameScreen(list, menu));
  EXPECT_TRUE(list.cursor_visible);
  EXPECT_TRUE(SameScreen(AtMenu("h"), list));
  EXPECT_TRUE(SameScreen(AtMenu("H"), list));
  EXPECT_TRUE(SameScreen(AtMenu("F3 ?"), AtMenu("F3 h"))) << "at every resolution";
  for (const std::string leave : {"Enter", "x", "F12", "Alt+Left", "click:320,240"}) {
    SCOPED_TRACE(leave);
    const ScenarioResult back = AtMenu("? " + leave);
    ASSERT_TRUE(back.waiting);
    EXPECT_TRUE(SameScreen(back, menu));
  }
}

// A button held on a toggle keeps flipping it about every 350 ms.
TEST(DispatchTest, AButtonHeldOnAToggleRepeats) {
  const auto b = testing::ButtonsAt(2);
  const std::pair<int, bool> kHolds[] = {{200, true}, {500, false}, {800, true}};
  for (const auto& [ms, on] : kHolds) {
    SCOPED_TRACE(ms);
    const ScenarioResult r = AtMenu(ClickOn(b[12], "hold") + "," + std::to_string(ms));
    EXPECT_EQ(FaceColour(r, b[12]), on ? 8 : 7);
  }
}

// A pattern started by a click stays until a new click; the click that ends it does not start
// the command under the pointer again.
TEST(DispatchTest, TheStillHeldButtonNeitherEndsNorRestartsAPattern) {
  const auto b = testing::ButtonsAt(2);
  const std::string hold = ClickOn(b[6], "hold") + ",300";
  const ScenarioResult menu = AtMenu("");
  const ScenarioResult grid = AtMenu(hold);
  EXPECT_FALSE(SameScreen(grid, menu)) << "the grid ended at once";
  EXPECT_FALSE(grid.cursor_visible);
  EXPECT_TRUE(SameScreen(AtMenu("F6"), grid));
  const ScenarioResult back = AtMenu(hold + " " + hold);
  EXPECT_TRUE(SameScreen(back, menu)) << "the ending click started the grid again";
  EXPECT_TRUE(back.cursor_visible);
}

TEST(DispatchTest, PatternCommandsHideTheCursorAndReturnToTheSameMenu) {
  const ScenarioResult menu = AtMenu("");
  for (const char* key : {"F5", "F6", "F9"}) {
    SCOPED_TRACE(key);
    const ScenarioResult shown = AtMenu(key);
    EXPECT_FALSE(shown.cursor_visible);
    const ScenarioResult back = AtMenu(std::string(key) + " Enter");
    EXPECT_TRUE(SameScreen(back, menu));
    EXPECT_TRUE(back.cursor_visible);
  }
}

}  // namespace
}  // namespace rastex
