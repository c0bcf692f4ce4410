// The menu's key that puts the frame on the next monitor while the program runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/panel_edid.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::PanelEdid;
using testing::RunScenario;
using testing::ScenarioResult;

MonitorInfo Monitor(const char* connector, int x, int width, int height, uint8_t serial) {
  MonitorInfo m;
  m.name = m.connector = connector;
  m.x = x;
  m.width = width;
  m.height = height;
  m.refresh_mhz = 60000;
  m.edid = PanelEdid(width, height, serial);
  return m;
}

// A full-HD monitor and a larger one beside it, each with its own EDID.
std::vector<MonitorInfo> TwoMonitors() {
  return {Monitor("DP-1", 0, 1920, 1080, 1), Monitor("HDMI-A-1", 1920, 2560, 1440, 2)};
}

ScenarioResult RunOn(const std::vector<std::string>& switches, const std::string& keys,
                     std::vector<MonitorInfo> monitors = TwoMonitors()) {
  std::vector<std::string> all = {"/v256", "/nologo"};
  all.insert(all.end(), switches.begin(), switches.end());
  return RunScenario({.switches = all, .keys = keys, .monitors = std::move(monitors)});
}

bool Same(const Surface& a, const Surface& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin());
}

bool Says(const ScenarioResult& r, const std::string& line) {
  const std::vector<std::string> lines = r.ConsoleLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// F12 fills the monitor the key went to, the key goes round, and the menu is the one of a start
// on that monitor.
TEST(MonitorKey, PutsTheFrameOnTheNextMonitorAndRoundAgain) {
  const struct {
    const char* keys;
    int width, height;
  } kCases[] = {
      {"m F12", 2560, 1440},
      {"M F12", 2560, 1440},
      {"m m F12", 1920, 1080},
      {"F12 m", 2560, 1440},  // "nativ" takes the new monitor's size at once
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    const ScenarioResult r = RunOn({}, c.keys);
    ASSERT_TRUE(r.waiting) << r.console << r.errors;
    EXPECT_EQ(r.width(), c.width);
    EXPECT_EQ(r.height(), c.height);
    EXPECT_EQ(r.errors, "");
  }
  const ScenarioResult moved = RunOn({}, "m");
  EXPECT_TRUE(Same(moved.frame, RunOn({"/m2"}, "").frame)) << "the menu of a start there";
  EXPECT_TRUE(Says(moved, "Bild jetzt auf Monitor 2: HDMI-A-1, 2560x1440+1920+0")) << moved.console;
  EXPECT_TRUE(Says(RunOn({"/len"}, "m"), "Picture now on monitor 2: HDMI-A-1, 2560x1440+1920+0"));
}

// The page after the key is the page of a run started on monitor 2: it marks that one and tells
// its EDID.
TEST(MonitorKey, TheMonitorPageIsTheChosenOnes) {
  const ScenarioResult after_key = RunOn({}, "m AltM");
  const ScenarioResult started_there = RunOn({"/m2"}, "AltM");
  const ScenarioResult first = RunOn({}, "AltM");
  ASSERT_TRUE(after_key.waiting);
  EXPECT_TRUE(Same(after_key.frame, started_there.frame));
  EXPECT_FALSE(Same(after_key.frame, first.frame)) << "monitor 1's page differs: the check tells";
}

// A resolution the next monitor cannot show gives way to the largest one it shows, as after a
// change of the desktop.
TEST(MonitorKey, AResolutionTheNextMonitorLacksGivesWay) {
  std::vector<MonitorInfo> monitors = TwoMonitors();
  monitors[1] = Monitor("HDMI-A-1", 1920, 800, 600, 2);
  const ScenarioResult r = RunOn({"/r1024"}, "m", monitors);
  ASSERT_TRUE(r.waiting) << r.console << r.errors;
  EXPECT_EQ(r.width(), 800);
  EXPECT_EQ(r.height(), 600);
  EXPECT_EQ(r.errors,
            "rastex: Anzeige geändert, 1024x768 passt nicht mehr: zurück zum Menü in 800x600\n");
  EXPECT_EQ(RunOn({"/r1024"}, "m m", monitors).width(), 800) << "back on monitor 1 it stays";
}

// F9 on the panel "Mehr" does what m does on the menu, and stays on the panel unless its mode
// does not fit there.
TEST(MonitorKey, TheMorePanelsF9GoesToTheNextMonitorToo) {
  const ScenarioResult on_panel = RunOn({}, "AltW F9");
  ASSERT_TRUE(on_panel.waiting) << on_panel.errors;
  EXPECT_TRUE(Same(on_panel.frame, RunOn({"/m2"}, "AltW").frame));
  EXPECT_TRUE(Says(on_panel, "Bild jetzt auf Monitor 2: HDMI-A-1, 2560x1440+1920+0"));
  EXPECT_EQ(RunOn({}, "AltW F9 Esc F12").width(), 2560);
  EXPECT_TRUE(
      Says(RunOn({"/v16"}, "AltW F9"), "Bild jetzt auf Monitor 2: HDMI-A-1, 2560x1440+1920+0"))
      << "also in 16-colour operation, where the panel's patterns are refused";
  std::vector<MonitorInfo> monitors = TwoMonitors();
  monitors[1] = Monitor("HDMI-A-1", 1920, 800, 600, 2);
  const ScenarioResult to_menu = RunOn({"/r1024"}, "AltW F9", monitors);
  EXPECT_EQ(to_menu.width(), 800);
  EXPECT_TRUE(Same(to_menu.frame, RunOn({"/r1024"}, "m", monitors).frame)) << "the menu";
}

TEST(MonitorKey, WithOneMonitorOrNoneItSaysSoAndNothingChanges) {
  const struct {
    std::vector<MonitorInfo> monitors;
    const char* line;
  } kCases[] = {
      {{TwoMonitors()[1]}, "Nur ein Monitor: das Bild bleibt, wo es ist."},
      {{}, "Das System nennt keine Monitore."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const ScenarioResult r = RunOn({}, "m F12", c.monitors);
    const ScenarioResult without_key = RunOn({}, "F12", c.monitors);
    ASSERT_TRUE(r.waiting) << r.errors;
    EXPECT_TRUE(Says(r, c.line)) << r.console;
    EXPECT_TRUE(Same(r.frame, without_key.frame));
    EXPECT_FALSE(r.tones.empty()) << "a beep";
    EXPECT_EQ(r.errors, "");
  }
}

}  // namespace
}  // namespace rastex
