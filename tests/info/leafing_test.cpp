// Leafing through the information pages in the running program.
#include <gtest/gtest.h>

#include <string>

#include "info/info_pages.h"
#include "info_fixture.h"
#include "menu/panel.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::Differences;
using testing::ProgramRig;
using testing::RunScenario;
using testing::ScenarioConfig;
using testing::ScenarioResult;

// A day outside the first quarter of 1995, so page 2 does not depend on the hundredths the
// leafing happens to take.
constexpr CivilTime kDay = {1996, 5, 6, 1, 10, 0, 0, 0};
// The arrow buttons sit over the bottom of the page; above this row only the page shows.
constexpr int kAboveButtons = 430;

ScenarioResult RunKeys(const std::string& keys) {
  ScenarioConfig config;
  config.switches = {"/v256", "/nologo"};
  config.keys = keys;
  config.date = kDay;
  return RunScenario(config);
}

// Page `page` as DrawInfoPage draws it on a cleared 640x480 screen.
Surface PageAlone(int16_t page) {
  ScriptedHostConfig config;
  config.wall_clock_start = kDay;
  ProgramRig rig("", config);
  rig.OpenMenu(2);
  rig.gd.ClearDevice();
  DrawInfoPage(rig.p, page);
  return testing::Snapshot(rig.gd);
}

std::string ClickOn(const MenuButton& b) {
  return "click:" + std::to_string(b.x + b.width / 2) + "," + std::to_string(b.y + b.height / 2);
}

Surface TopPart(const Surface& s) {
  Surface top(s.width(), kAboveButtons);
  for (int y = 0; y < kAboveButtons && y < s.height(); ++y) {
    std::copy_n(s.Row(y), s.width(), top.Row(y));
  }
  return top;
}

TEST(Leafing, ArrowsStepThroughThePagesEscLeavesAndOtherKeysDoNothing) {
  const Surface menu = RunKeys("").frame;
  const auto b = testing::ButtonsAt(2);
  struct Case {
    std::string keys;
    int page;  // 0: back at the menu
  };
  const Case cases[] = {
      {"F11", 1},
      {"F11 Right", 2},
      {"F11 Right Right", 3},
      {"F11 Right Right Right", 0},
      {"F11 Left", 0},
      {"F11 Right Left", 1},
      {"F11 F5", 1},
      {"F11 x", 1},
      {"F11 Right F5 x Right", 3},
      {"F11 " + ClickOn(b[kCmdNextPage]), 2},
      {"F11 " + ClickOn(b[kCmdTestCard]), 1},  // only the arrows and Esc act there
      {"F11 Escape", 0},
      {"F11 Right Escape", 0},
      {"F11 Right Right Escape", 0},
      {"F11 Escape F11 Right", 2},  // the next visit starts at page 1 again
      {"? Escape", 0},              // the key list and the monitor page: as any key
      {"AltM Escape", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ScenarioResult r = RunKeys(c.keys);
    ASSERT_TRUE(r.waiting) << "exit " << r.exit_code;
    ASSERT_EQ(r.width(), 640);
    if (c.page == 0) {
      EXPECT_EQ(Differences(r.frame, menu), std::vector<std::string>{});
    } else {
      EXPECT_EQ(Differences(TopPart(r.frame), TopPart(PageAlone(static_cast<int16_t>(c.page)))),
                std::vector<std::string>{});
    }
  }
}

// Leaving redraws the arrows over the page and takes the arrows' pause; they have the panel's look.
TEST(Leafing, TheArrowsLookLikeThePanelAndLeavingTakesTheirPause) {
  const auto b = testing::ButtonsAt(2);
  const ScenarioResult first = RunKeys("F11");
  const ScenarioResult last = RunKeys("F11 Right Right");
  EXPECT_EQ(first.Pixel(b[kCmdPrevPage].x + 1, b[kCmdPrevPage].y + 1), 7);
  EXPECT_EQ(first.Pixel(b[kCmdNextPage].x + 1, b[kCmdNextPage].y + 1), 7);
  EXPECT_GE(RunKeys("F11 Right Right Right").virtual_ms - last.virtual_ms, 350.0);
  EXPECT_GE(RunKeys("F11 Left").virtual_ms - first.virtual_ms, 350.0);
}

}  // namespace
}  // namespace rastex
