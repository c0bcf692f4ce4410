// Several monitors: listed by --monitors, one chosen by /m before graphics opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::RunScenario;
using testing::ScenarioConfig;
using testing::ScenarioResult;

// Describes a two-monitor desktop that the tests hand to the scripted host, which plays one whole
// program run and returns its console, errors and final frame. The listing test compares that
// output word for word, and the switch test reads the chosen monitor from the frame's size after
// F12. That works because the two sizes differ: 1920x1200 at x 0 and 2560x1440 at x 1920.
std::vector<MonitorInfo> LaptopAndMonitor() {
  MonitorInfo laptop;
  laptop.name = laptop.connector = "eDP-1";
  laptop.width = 1920;
  laptop.height = 1200;
  laptop.scale = 1.5;
  laptop.refresh_mhz = 59950;
  MonitorInfo external;
  external.connector = "HDMI-A-1";
  external.maker = "DEL";
  external.name = external.model = "U2720Q";
  external.x = 1920;
  external.width = 2560;
  external.height = 1440;
  external.refresh_mhz = 60000;
  return {laptop, external};
}

// An output the compositor tells no connector of, only its model.
MonitorInfo Unnamed() {
  // Connector, maker, model and refresh rate keep their defaults, so the listing falls back to the
  // name and leaves out the rate.
  MonitorInfo m;
  m.name = "X11 output";
  m.width = 800;
  m.height = 600;
  return m;
}

TEST(MonitorChoice, ListedOneALineBeforeAnythingElseAndEndWithZero) {
  const struct {
    std::vector<std::string> switches;
    std::vector<MonitorInfo> monitors;
    std::string console;
  } kCases[] = {
      {{"--monitors"},
       LaptopAndMonitor(),
       "1: eDP-1, 1920x1200+0+0, Skalierung 1,5, 59,95 Hz\n"
       "2: HDMI-A-1 DEL U2720Q, 2560x1440+1920+0, Skalierung 1, 60,00 Hz\n"},
      {{"/len", "/v256", "--monitors"},
       LaptopAndMonitor(),
       "1: eDP-1, 1920x1200+0+0, scale 1.5, 59.95 Hz\n"
       "2: HDMI-A-1 DEL U2720Q, 2560x1440+1920+0, scale 1, 60.00 Hz\n"},
      {{"--monitors"}, {}, "Das System nennt keine Monitore.\n"},
      {{"--monitors"}, {Unnamed()}, "1: X11 output, 800x600+0+0, Skalierung 1\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.console);
    const ScenarioResult r = RunScenario({.switches = c.switches, .monitors = c.monitors});
    // The listing must end the run by itself instead of waiting for a key.
    ASSERT_FALSE(r.waiting);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, c.console);
    EXPECT_EQ(r.errors, "");
    // No picture may have been presented, which shows that the listing comes before graphics.
    EXPECT_EQ(r.presents, 0);
  }
}

// F12 fills the chosen monitor at its own size; a number the desktop lacks is said and the
// frame stays on the first.
TEST(MonitorChoice, StartSwitchChoosesTheMonitorF12Fills) {
  // /m3 is a well-formed choice beyond the two monitors and gets its own message, while /m0 is
  // refused as an unknown parameter. Both end on the first monitor, 1920x1200.
  const struct {
    const char* monitor_switch;
    int width, height;
    const char* errors;
  } kCases[] = {
      {"/m1", 1920, 1200, ""},
      {"/m2", 2560, 1440, ""},
      {"/M2", 2560, 1440, ""},
      {"/m3", 1920, 1200,
       "rastex: Monitor 3 gibt es nicht (es gibt 2), weiter mit dem voreingestellten\n"},
      {"/m0", 1920, 1200, "rastex: Parameter übergangen: /m0 (rastex --help zeigt alle)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.monitor_switch);
    const ScenarioResult r = RunScenario({.switches = {"/v256", "/nologo", c.monitor_switch},
                                          .keys = "F12",
                                          .monitors = LaptopAndMonitor()});
    EXPECT_TRUE(r.waiting) << r.console << r.errors;
    EXPECT_EQ(r.width(), c.width);
    EXPECT_EQ(r.height(), c.height);
    EXPECT_EQ(r.errors, c.errors);
  }
}

}  // namespace
}  // namespace rastex
