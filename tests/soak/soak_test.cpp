// Soak: ten thousand random keys and clicks played to the whole program, in chunks that start it
// with different switches, displays and devices so that every resolution, pattern and page is
// reached. The program must never crash or end by itself: each chunk ends waiting for input, or
// with exit code 0 when its script ends with "x", or with 1 where a failing mode switch is the
// documented end. Under the sanitizer build this is also the leak and memory-error hunt.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "menu/more_panel.h"
#include "menu/panel.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex {
namespace {

using testing::RunScenario;
using testing::ScenarioConfig;
using testing::ScenarioResult;

constexpr int kTotalSteps = 10000;
constexpr int kStepsPerChunk = 200;

struct Start {
  std::vector<std::string> switches;
  std::string answer;
  bool vesa = true;
  bool mouse = true;
  bool small_display = false;  // no 1280x1024
};

// One a chunk, in turn.
std::vector<Start> Starts() {
  return {
      {{"/v256", "/nologo"}, "", true, true, false},
      {{"/v256"}, "", true, true, false},
      {{"/v256", "/r800"}, "", true, true, false},
      {{"/v256", "/r1024", "/nologo"}, "", true, false, false},
      {{"/v16", "/nologo"}, "", true, true, false},
      {{}, "j", true, true, true},
      {{"/v256", "/nologo"}, "j", false, true, false},
      {{"/v256", "/nologo"}, "j", false, true, true},  // F4 then fails: exit code 1
  };
}

constexpr std::array<const char*, 26> kKeys = {
    "F1",     "F2",  "F3",  "F4",   "F5",   "F6",   "F7",    "F8",       "F9",
    "F10",    "F11", "F12", "AltT", "AltP", "Left", "Right", "Enter",    "Space",
    "Escape", "X",   "a",   "ä",    "KP_4", "KP_6", "Up",    "Alt+KP:65"};

// The menu's buttons in the four resolutions, as the program lays them out.
struct Place {
  int x1, y1, x2, y2;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
struct Panel {
  std::vector<Place> buttons;  // every button shown but "Ende"
  std::vector<Place> ends;     // "Ende" of every panel, with its bevel and a margin
};
const Panel& MenuPanel() {
  static const Panel panel = [] {
    Panel made;
    for (const int16_t mode : {2, 3, 4, 6}) {
      const auto buttons = testing::ButtonsAt(mode);
      for (size_t i = 1; i < buttons.size(); ++i) {
        const MenuButton& b = buttons[i];
        if (b.width == 0 || b.height == 0) continue;  // not offered in this mode
        if (i == kCmdExit) {
          made.ends.push_back({b.x - 6, b.y - 6, b.x + b.width + 6, b.y + b.height + 6});
        } else {
          made.buttons.push_back({b.x, b.y, b.x + b.width, b.y + b.height});
        }
      }
      // The pattern panels' own "Ende".
      testing::ProgramRig rig;
      rig.OpenMenu(mode);
      for (const MenuButton& b :
           {MoreButton(rig.p, kMoreExit), FurtherButton(rig.p, kFurtherExit)}) {
        made.ends.push_back({b.x - 6, b.y - 6, b.x + b.width + 6, b.y + b.height + 6});
      }
    }
    return made;
  }();
  return panel;
}

// Clicks on "Ende" in any resolution would end the run early.
bool OnEndButton(int x, int y) {
  for (const Place& end : MenuPanel().ends) {
    if (end.Contains(x, y)) return true;
  }
  return false;
}

// A click on the centre of a menu button, in one of the resolutions.
std::string ButtonClick(std::mt19937& rng) {
  const std::vector<Place>& buttons = MenuPanel().buttons;
  for (;;) {
    const Place& b = buttons[rng() % buttons.size()];
    const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
    // A button of one resolution can lie on "Ende" of another.
    if (!OnEndButton(x, y)) return "click:" + std::to_string(x) + "," + std::to_string(y);
  }
}

std::string RandomPlace(std::mt19937& rng) {
  for (;;) {
    const int x = static_cast<int>(rng() % 1300) - 10;
    const int y = static_cast<int>(rng() % 1040) - 10;
    if (!OnEndButton(x, y)) return std::to_string(x) + "," + std::to_string(y);
  }
}

std::string RandomStep(std::mt19937& rng) {
  switch (rng() % 12) {
    case 0:
    case 1:
      return ButtonClick(rng);
    case 2:
      return "click:" + RandomPlace(rng) + (rng() % 4 == 0 ? ",right" : "");
    case 3:
      return "hold:" + RandomPlace(rng) + "," + std::to_string(rng() % 800);
    case 4:
      return "pause:" + std::to_string(rng() % 400);
    case 5:
      return std::string(kKeys[rng() % kKeys.size()]) + "&" + kKeys[rng() % kKeys.size()];
    case 6:
      return "move:" + RandomPlace(rng);
    default:
      return kKeys[rng() % kKeys.size()];
  }
}

struct Chunk {
  Start start;
  std::string script;
  bool ends_with_x = false;
};

Chunk MakeChunk(int index) {
  std::mt19937 rng(static_cast<uint32_t>(1000 + index));
  Chunk chunk;
  const std::vector<Start> starts = Starts();
  chunk.start = starts[static_cast<size_t>(index) % starts.size()];
  // Dismiss a title screen first, so the walk starts at the menu.
  chunk.script = "Enter";
  for (int i = 1; i < kStepsPerChunk; ++i) chunk.script += " " + RandomStep(rng);
  chunk.ends_with_x = index % 3 == 0;
  if (chunk.ends_with_x) chunk.script += " x";
  return chunk;
}

TEST(Soak, RandomKeysAndClicksNeverCrashAndEndOnlyAsDocumented) {
  std::set<std::pair<int, int>> sizes_seen;
  int steps = 0;
  for (int index = 0; steps < kTotalSteps; ++index) {
    const Chunk chunk = MakeChunk(index);
    steps += kStepsPerChunk;
    ScenarioConfig config;
    config.switches = chunk.start.switches;
    config.keys = chunk.script;
    config.answer = chunk.start.answer;
    config.vesa = chunk.start.vesa;
    config.mouse = chunk.start.mouse;
    if (chunk.start.small_display) {
      config.display_modes = {{640, 480}, {800, 600}, {1024, 768}};
    }
    SCOPED_TRACE("chunk " + std::to_string(index) + ": rastex-shot" +
                 (chunk.start.vesa ? "" : " --no-vesa") + (chunk.start.mouse ? "" : " --no-mouse") +
                 (chunk.start.small_display ? " --display 640x480,800x600,1024x768" : "") +
                 " --answer '" + chunk.start.answer + "' --keys '" + chunk.script + "' --");
    const ScenarioResult r = RunScenario(config);
    if (r.waiting) {
      EXPECT_TRUE(r.graphics_open);
      sizes_seen.insert({r.width(), r.height()});
    } else {
      // The only ends a chunk can reach: "x" (or the exit button) and, without VESA on a display
      // that lacks the mode, the failing switch to 1280x1024.
      const bool switch_may_fail = !chunk.start.vesa && chunk.start.small_display;
      if (r.exit_code == 1) {
        EXPECT_TRUE(switch_may_fail) << r.console;
        EXPECT_NE(r.console.find("Grafikkarte wird nicht unterst"), std::string::npos) << r.console;
      } else {
        EXPECT_EQ(r.exit_code, 0) << r.console << r.errors;
        EXPECT_TRUE(chunk.ends_with_x) << "ended by itself with 0 in the middle of its script";
      }
      EXPECT_FALSE(r.graphics_open) << "ended with graphics still open";
    }
    EXPECT_TRUE(r.errors.empty()) << r.errors;
  }
  // The random walk reached the resolutions (a chunk's last screen is one sample of each run).
  EXPECT_EQ(sizes_seen.size(), 4u);
}

}  // namespace
}  // namespace rastex
