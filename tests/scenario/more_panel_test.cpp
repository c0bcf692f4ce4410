// The second panel end to end: reached by Alt+W or its button, patterns by key or click, back by
// Esc or its button, the program's end by x, and a refusal in 16-colour operation.
#include "menu/more_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/panel.h"
#include "patterns/flat_panel.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::ProgramRig;
using testing::RunScenario;
using testing::ScenarioConfig;
using testing::ScenarioResult;

// Plays key and click scripts through whole program runs and compares the final screens, so a way
// into or out of a panel is right when two different scripts end on the same picture. Each call is
// a fresh run, and nothing carries over from one to the next. The fixture's rig is never played:
// it opens the menu in mode 2 to supply button positions, which fit only runs in that same
// resolution. Palette and exit state are checked apart from the pixels.
ScenarioResult Play(const std::string& keys,
                    std::vector<std::string> switches = {"/v256", "/nologo"}) {
  return RunScenario({.switches = std::move(switches), .keys = keys});
}

// The sizes are compared first because std::equal takes its length from the first range and would
// read past a smaller second one. Pixels are palette indices, so two equal screens can still
// differ in their DAC, which the tests compare separately.
bool SameScreen(const ScenarioResult& a, const ScenarioResult& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.frame.pixels().begin(), a.frame.pixels().end(), b.frame.pixels().begin());
}

// Where a click on a button lands, from the same table the panels draw from.
std::string ClickOn(const MenuButton& b) {
  // Integer halves give the centre: a button at x 100 that is 81 wide is clicked at x 140.
  return "click:" + std::to_string(b.x + b.width / 2) + "," + std::to_string(b.y + b.height / 2);
}

class MorePanelTest : public ::testing::Test {
 protected:
  void SetUp() override { rig_.OpenMenu(2); }
  std::string Click(int choice) { return ClickOn(MoreButton(rig_.p, choice)); }
  std::string ClickFurther(int choice) { return ClickOn(FurtherButton(rig_.p, choice)); }
  std::string ClickMenu(int command) { return ClickOn(rig_.menu.buttons[command]); }
  ProgramRig rig_;
};

TEST_F(MorePanelTest, AltWOrItsButtonOpensThePanelAndEscOrBackReturnsToTheSameMenu) {
  const ScenarioResult menu = Play("");
  const ScenarioResult panel = Play("AltW");
  ASSERT_TRUE(panel.waiting);
  EXPECT_FALSE(SameScreen(menu, panel));
  for (int choice = 1; choice <= kMoreExit; ++choice) {
    const MenuButton b = MoreButton(rig_.p, choice);
    // One pixel in from the corner lies on the face and clear of the centred label.
    EXPECT_EQ(panel.Pixel(b.x + 1, b.y + 1), 7) << "raised face of button " << choice;
    EXPECT_LT(b.y + b.height + 8, panel.height()) << "button and box inside the screen";
  }
  EXPECT_TRUE(SameScreen(Play(ClickMenu(kCmdMore)), panel));
  // The first element is spelled as std::string because the braced list needs one common type, and
  // the second is already a string.
  for (const std::string& back : {std::string("AltW Esc"), "AltW " + Click(kMoreBack)}) {
    SCOPED_TRACE(back);
    const ScenarioResult r = Play(back);
    EXPECT_TRUE(r.waiting);
    EXPECT_TRUE(SameScreen(r, menu));
    EXPECT_EQ(r.dac, menu.dac);
  }
  // The menu still works after the way back.
  EXPECT_TRUE(SameScreen(Play("AltW Esc F6"), Play("F6")));
}

TEST_F(MorePanelTest, PatternsStartByKeyOrClickAndComeBackToThePanel) {
  const ScenarioResult panel = Play("AltW");
  // F1 to F6 are the patterns here; F7 opens the third panel and has its own test.
  for (int choice = 1; choice <= 6; ++choice) {
    SCOPED_TRACE(choice);
    const std::string key = "F" + std::to_string(choice);
    const ScenarioResult by_key = Play("AltW " + key);
    ASSERT_TRUE(by_key.waiting);
    EXPECT_EQ(by_key.dac.bits, 8) << "the pattern shows on an 8-bit DAC";
    EXPECT_FALSE(by_key.cursor_visible);
    EXPECT_TRUE(SameScreen(Play("AltW " + Click(choice)), by_key));
  }
  // Ended by a key or a click, each leaves the panel as it was, with the menu's DAC.
  for (const char* keys : {"AltW F4 Space", "AltW F6 click:10,10",
                           "AltW F1 Space Space Space Space Space Space Space Space Space",
                           "AltW F5 Right Right Space"}) {
    SCOPED_TRACE(keys);
    const ScenarioResult r = Play(keys);
    EXPECT_TRUE(SameScreen(r, panel));
    EXPECT_EQ(r.dac, panel.dac);
    // The number is stated outright because the comparison above would also pass if the panel and
    // the returned run both stood at 8 bits.
    EXPECT_EQ(r.dac.bits, 6);
  }
}

TEST_F(MorePanelTest, XEndsTheProgramOnThePanelAndInItsPatterns) {
  for (const std::string& keys :
       std::vector<std::string>{"AltW x", "AltW " + Click(kMoreExit), "AltW F2 x",
                                "AltW F5 Right x", "AltW F1 Space x"}) {
    SCOPED_TRACE(keys);
    const ScenarioResult r = Play(keys);
    EXPECT_FALSE(r.waiting);
    EXPECT_EQ(r.exit_code, 0);
    // Ending must also close graphics, from the panel as well as from inside a pattern.
    EXPECT_FALSE(r.graphics_open);
  }
}

// The whole program at a display's own size: the patterns fill it and keep their values.
TEST_F(MorePanelTest, AtTheNative1920x1080ThePatternsFillTheScreenExactly) {
  ScenarioConfig config{.switches = {"/v256", "/nologo"}};
  config.display_modes.push_back({1920, 1080});
  // Starts from the default display so that only the desktop's size and frame differ from the
  // other scenarios.
  DisplayInfo display = ScriptedHostConfig{}.display;
  display.desktop_width = 1920;
  display.desktop_height = 1080;
  display.desktop_frame = true;
  config.display = display;
  config.keys = "F12 AltW F4";
  const ScenarioResult gamma = RunScenario(config);
  // These are assertions because the layout computed below holds for 1920x1080 only, and its
  // positions would mean nothing in another frame.
  ASSERT_EQ(gamma.width(), 1920);
  ASSERT_EQ(gamma.height(), 1080);
  ASSERT_EQ(gamma.dac.bits, 8);
  const GammaLayout g = GammaGeometry(1920, 1080);
  const int want[] = {174, 180, 186, 191, 195};
  for (size_t i = 0; i < kGammas.size(); ++i) {
    const Box& s = g.solid[i];
    // The centre of each solid box must hold the wanted index, and the next check makes sure the
    // palette turns that index into the same 8-bit value. A 6-bit DAC has only 64 levels, too few
    // to keep 256 values apart.
    EXPECT_EQ(gamma.Pixel(s.x1 + s.width() / 2, s.y1 + s.height() / 2), want[i]);
    EXPECT_EQ(gamma.dac.To8Bit(gamma.dac.Entry(want[i])[0]), want[i]);
  }
  config.keys = "F12 AltW F6";
  const ScenarioResult safe = RunScenario(config);
  // The 4:3 cut of a 16:9 picture: 1440 wide, centred.
  EXPECT_EQ(safe.Pixel(240, 1080 / 4), 4);
  // A height of 1080 gives a width of 1080 * 4 / 3 = 1440, which leaves (1920 - 1440) / 2 = 240
  // columns on each side. The cut therefore runs from column 240 to 240 + 1440 - 1 = 1679.
  EXPECT_EQ(safe.Pixel(1679, 1080 / 4), 4);
  EXPECT_EQ(safe.Pixel(0, 1080 / 4), 1);
  EXPECT_EQ(safe.Pixel(1919, 1080 / 4), 1);
}

TEST_F(MorePanelTest, F7OpensTheThirdPanelWhoseWayBackLeadsToTheSecond) {
  const ScenarioResult menu = Play("");
  const ScenarioResult panel = Play("AltW");
  const ScenarioResult further = Play("AltW F7");
  ASSERT_TRUE(further.waiting);
  EXPECT_FALSE(SameScreen(further, panel));
  EXPECT_TRUE(SameScreen(Play("AltW " + Click(kMoreFurther)), further));
  for (int choice = 1; choice <= kFurtherExit; ++choice) {
    const MenuButton b = FurtherButton(rig_.p, choice);
    EXPECT_EQ(further.Pixel(b.x + 1, b.y + 1), 7) << "raised face of button " << choice;
  }
  // The third script first ends a pattern with Space. Its Esc reaches the second panel only if the
  // pattern came back to the third one.
  for (const std::string& back :
       {std::string("AltW F7 Esc"), "AltW F7 " + ClickFurther(kFurtherBack),
        std::string("AltW F7 F4 Space Esc")}) {
    SCOPED_TRACE(back);
    EXPECT_TRUE(SameScreen(Play(back), panel));
  }
  // Each Esc goes up one level, from the third panel to the second and then to the menu.
  EXPECT_TRUE(SameScreen(Play("AltW F7 Esc Esc"), menu));
  for (int choice = 1; choice <= kFurtherPatterns; ++choice) {
    SCOPED_TRACE(choice);
    const std::string key = "F" + std::to_string(choice);
    const ScenarioResult by_key = Play("AltW F7 " + key);
    ASSERT_TRUE(by_key.waiting);
    EXPECT_EQ(by_key.dac.bits, 8);
    // Makes sure that the key changed the picture, so the click below is not merely compared with
    // an untouched panel.
    EXPECT_FALSE(SameScreen(by_key, further));
    EXPECT_TRUE(SameScreen(Play("AltW F7 " + ClickFurther(choice)), by_key));
  }
  for (const char* keys : {"AltW F7 F6 Space", "AltW F7 F10 Right Up click:10,10",
                           "AltW F7 F9 Space Space Space Space"}) {
    SCOPED_TRACE(keys);
    const ScenarioResult r = Play(keys);
    EXPECT_TRUE(SameScreen(r, further));
    EXPECT_EQ(r.dac, further.dac);
  }
  for (const std::string& keys : std::vector<std::string>{
           "AltW F7 x", "AltW F7 " + ClickFurther(kFurtherExit), "AltW F7 F1 Space x"}) {
    SCOPED_TRACE(keys);
    const ScenarioResult r = Play(keys);
    EXPECT_FALSE(r.waiting);
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST_F(MorePanelTest, SixteenColourOperationRefusesThePatternsWithABeep) {
  const ScenarioResult panel = Play("AltW", {"/v16", "/nologo"});
  // F3 would start a pattern and F7 would open the third panel; both are refused here and leave
  // the second panel on screen.
  for (const char* keys : {"AltW F3", "AltW F7"}) {
    SCOPED_TRACE(keys);
    const ScenarioResult r = Play(keys, {"/v16", "/nologo"});
    ASSERT_TRUE(r.waiting);
    EXPECT_TRUE(SameScreen(r, panel));
    EXPECT_FALSE(r.tones.empty());
  }
  // Opening the panel is silent, so the tones found above come from the refused key.
  EXPECT_TRUE(panel.tones.empty());
}

}  // namespace
}  // namespace rastex
