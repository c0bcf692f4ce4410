// The desktop changing under a running program: every screen drawn again at the display's new
// size where its frame still fits, the menu at a size that fits (and a line on stderr saying why)
// where it does not. What the user sees after the change is compared with a run started on the
// new display and taken to the same screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/scripted_host.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::RunScenario;
using testing::ScenarioConfig;
using testing::ScenarioResult;

constexpr DisplaySize kLarge = {1280, 1024};
constexpr DisplaySize kSmall = {800, 600};
constexpr DisplaySize kWide = {1920, 1080};

std::string SizeText(DisplaySize s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

std::string Change(DisplaySize to) { return " display:" + SizeText(to); }

ScenarioConfig On(DisplaySize display, std::string keys,
                  std::vector<std::string> switches = {"/v256", "/nologo"}) {
  ScriptedHostConfig host;
  SetScriptedDisplay(host, {display}, display);
  return {.switches = std::move(switches),
          .keys = std::move(keys),
          .display_modes = host.display_modes,
          .display = host.display};
}

ScenarioResult Play(DisplaySize display, std::string keys,
                    std::vector<std::string> switches = {"/v256", "/nologo"}) {
  return RunScenario(On(display, std::move(keys), std::move(switches)));
}

::testing::AssertionResult SameScreen(const ScenarioResult& seen, const ScenarioResult& fresh) {
  if (!seen.waiting) return ::testing::AssertionFailure() << "the run ended: " << seen.errors;
  if (seen.width() != fresh.width() || seen.height() != fresh.height()) {
    return ::testing::AssertionFailure()
           << "frame " << seen.width() << "x" << seen.height() << ", fresh run " << fresh.width()
           << "x" << fresh.height();
  }
  const auto a = seen.frame.pixels();
  const auto b = fresh.frame.pixels();
  const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
  if (differ.first != a.end()) {
    const auto at = differ.first - a.begin();
    return ::testing::AssertionFailure()
           << "pixel (" << at % seen.width() << "," << at / seen.width() << ") is "
           << int{*differ.first} << ", fresh run " << int{*differ.second};
  }
  // The colours shown, not the DAC's registers: those no pixel uses may keep what an earlier
  // screen loaded.
  for (size_t i = 0; i < a.size(); ++i) {
    if (!std::equal(seen.dac.Entry(a[i]), seen.dac.Entry(a[i]) + 3, fresh.dac.Entry(b[i]))) {
      return ::testing::AssertionFailure() << "colour " << int{a[i]} << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

bool SaysNoLongerFits(const ScenarioResult& r) {
  return r.errors.find("passt nicht mehr") != std::string::npos;
}

// The screens the program waits on, by the keys that lead there from the menu.
struct Screen {
  const char* name;
  const char* keys;
};
constexpr Screen kScreens[] = {
    {"menu", ""},
    {"test card", "F5"},
    {"grid", "F6"},
    {"colour fields", "F7"},
    {"second colour field", "F7 Space"},
    {"pump", "F8"},
    {"moire", "F9"},
    {"text", "F10"},
    {"third info page", "F11 Right Right"},
    {"key list", "?"},
    {"monitor page", "AltM"},
    {"more panel", "AltW"},
    {"second pure colour", "AltW F1 Space"},
    {"second grey scale", "AltW F2 Space"},
    {"clock and phase at pitch 2", "AltW F5 Up"},
    {"further panel", "AltW F7"},
    {"second inversion page", "AltW F7 F1 Space"},
    {"local dimming, the box moved and made larger", "AltW F7 F10 Right Up -"},
    {"motion panel", "AltW F8"},
};

// A size on view that still fits after the change: the screen is drawn again, at the display's
// new own size under F12, at the same size under F2.
struct StillFits {
  const char* size_key;
  DisplaySize from, to;
};
constexpr StillFits kStillFits[] = {
    {"F12", kLarge, kSmall},
    {"F12", kSmall, kWide},
    {"F2", kSmall, kWide},
    {"F2", kLarge, kSmall},
};

TEST(DisplayChange, EveryScreenIsDrawnAgainAtTheNewSizeWhereItStillFits) {
  for (const StillFits& c : kStillFits) {
    for (const Screen& s : kScreens) {
      const std::string keys = std::string(c.size_key) + " " + s.keys;
      SCOPED_TRACE(std::string(s.name) + " under " + c.size_key + ", " + SizeText(c.from) + " to " +
                   SizeText(c.to));
      const ScenarioResult seen = Play(c.from, keys + Change(c.to));
      EXPECT_TRUE(SameScreen(seen, Play(c.to, keys)));
      EXPECT_FALSE(SaysNoLongerFits(seen)) << seen.errors;
    }
  }
}

// The motion screens draw afresh at the new size too (their first frame: a fresh start draws
// its lines in the width the panel before left, so pixels are not compared).
TEST(DisplayChange, TheDisplaysOwnSizeFillsTheNewDisplay) {
  for (const DisplaySize to : {kSmall, kWide}) {
    for (const char* keys : {"F12", "F12 F5", "F12 AltW F8 F1"}) {
      SCOPED_TRACE(keys);
      const ScenarioResult r = Play(kLarge, keys + Change(to));
      EXPECT_TRUE(r.waiting);
      EXPECT_EQ(r.width(), to.width);
      EXPECT_EQ(r.height(), to.height);
    }
  }
}

// A size on view that the smaller display does not show: back to the menu at the largest size
// that fits, from whichever screen was on view, and a line on stderr.
TEST(DisplayChange, AScreenWhoseFrameNoLongerFitsGoesBackToTheMenuAndSaysWhy) {
  const ScenarioResult menu_that_fits = Play(kSmall, "F2");
  std::vector<Screen> screens(std::begin(kScreens), std::end(kScreens));
  screens.push_back({"motion", "AltW F8 F1"});
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    const ScenarioResult seen = Play(kLarge, std::string("F4 ") + s.keys + Change(kSmall));
    EXPECT_TRUE(SameScreen(seen, menu_that_fits));
    EXPECT_EQ(seen.errors,
              "rastex: Anzeige geändert, 1280x1024 passt nicht mehr: zurück zum Menü in 800x600\n");
  }
}

// A display smaller than every size the program has: the run ends with the display's reason,
// after a line that says what happened.
TEST(DisplayChange, ADisplayWhereNoSizeFitsEndsTheRunAndSaysWhy) {
  const ScenarioResult r = Play(kLarge, "F12" + Change({600, 400}));
  EXPECT_FALSE(r.waiting);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.errors,
            "rastex: Anzeige geändert, 1280x1024 passt nicht mehr, und keine kleinere Auflösung "
            "passt\n");
  EXPECT_NE(r.console.find("600x400"), std::string::npos) << r.console;
}

TEST(DisplayChange, TheLineOnStderrIsInTheRunsLanguage) {
  const ScenarioResult r = Play(kLarge, "F4" + Change(kSmall), {"/v256", "/nologo", "/len"});
  EXPECT_EQ(r.errors,
            "rastex: display changed, 1280x1024 no longer fits: back to the menu at 800x600\n");
}

// The sizes the smaller display does not show are refused as on a display that was always so.
TEST(DisplayChange, TheMenuNoLongerSwitchesToASizeThatDoesNotFit) {
  const ScenarioResult fresh = Play(kSmall, "");
  for (const char* key : {"F3", "F4"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(SameScreen(Play(kLarge, Change(kSmall).substr(1) + " " + key), fresh));
  }
}

// A change before the menu is there (on the title screen) and in 16-colour operation, where there
// is no "nativ": the menu at the size on view knows the new display.
TEST(DisplayChange, TheTitleScreenAndSixteenColoursFollowToo) {
  const struct {
    std::vector<std::string> switches;
    const char* fresh_keys;
  } kCases[] = {
      {{"/v256"}, "Space"},
      {{"/v16", "/nologo"}, ""},
      {{"/v16", "/nologo"}, "F5"},
  };
  for (const auto& c : kCases) {
    const std::string keys = std::string(c.fresh_keys);
    SCOPED_TRACE(c.switches[0] + " " + keys);
    const std::string then = keys.empty() || keys == "Space" ? "" : keys + " ";
    const ScenarioResult seen = Play(kLarge, then + Change(kSmall).substr(1), c.switches);
    EXPECT_TRUE(SameScreen(seen, Play(kSmall, keys, c.switches)));
  }
}

// A key that comes with the change ends the screen as it always does; the menu then comes back at
// the new size, not the screen again.
TEST(DisplayChange, AKeyTogetherWithTheChangeStillEndsTheScreen) {
  const ScenarioResult seen = Play(kLarge, "F12 F5 Space&" + Change(kSmall).substr(1));
  EXPECT_TRUE(SameScreen(seen, Play(kSmall, "F12")));
}

TEST(DisplayChange, TheMonitorPageListsTheMonitorAsItIsNow) {
  const auto with_monitor = [](DisplaySize size, std::string keys) {
    MonitorInfo monitor;
    monitor.name = "Prüfschirm";
    monitor.connector = "DP-1";
    monitor.width = size.width;
    monitor.height = size.height;
    monitor.refresh_mhz = 60000;
    ScenarioConfig config = On(size, std::move(keys));
    config.monitors = {monitor};
    return RunScenario(config);
  };
  // At 800x600 on both displays, so that only what the page lists can tell them apart.
  const ScenarioResult seen = with_monitor(kLarge, "F2 AltM" + Change(kWide));
  EXPECT_TRUE(SameScreen(seen, with_monitor(kWide, "F2 AltM")));
  EXPECT_FALSE(SameScreen(seen, with_monitor(kLarge, "F2 AltM")));
}

}  // namespace
}  // namespace rastex
