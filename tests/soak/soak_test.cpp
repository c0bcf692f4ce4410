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

// The frame sizes of the four resolutions, for clicks on buttons.
constexpr std::array<std::array<int, 2>, 4> kSizes = {
    {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}};

int Scale(int width, int height, double v) {
  const double unit = width == 1280 ? (height - 1) / 12.0 : height / 12.0;
  const int t = static_cast<int>(v * unit);
  return t > 0 ? t - 1 : t;
}

// The "Ende" button's face in one resolution: clicks there would end the run early.
bool OnEndButton(int x, int y) {
  for (const auto& size : kSizes) {
    const int bx = Scale(size[0], size[1], 5.0) + Scale(size[0], size[1], 3.8);
    const int by = Scale(size[0], size[1], 1.5) + Scale(size[0], size[1], 8.0);
    const int w = Scale(size[0], size[1], 1.0);
    const int h = Scale(size[0], size[1], 0.5);
    if (x >= bx - 6 && x <= bx + w + 6 && y >= by - 6 && y <= by + h + 6) return true;
  }
  return false;
}

// A click on the centre of a menu button, in one of the resolutions.
std::string ButtonClick(std::mt19937& rng) {
  for (;;) {
    constexpr std::array<std::array<double, 2>, 15> kButtons = {{{0.5, 0.5},
                                                                 {2.0, 0.5},
                                                                 {3.5, 0.5},
                                                                 {5.0, 0.5},
                                                                 {0.5, 2.0},
                                                                 {0.5, 3.0},
                                                                 {0.5, 4.0},
                                                                 {0.5, 5.0},
                                                                 {0.5, 6.0},
                                                                 {0.5, 7.0},
                                                                 {0.5, 8.0},
                                                                 {4.5, 1.9},
                                                                 {4.5, 2.5},
                                                                 {-1, 0},
                                                                 {-2, 0}}};
    const auto& size = kSizes[rng() % kSizes.size()];
    const auto& b = kButtons[rng() % kButtons.size()];
    const int w = size[0], h = size[1];
    int x, y;
    if (b[0] < 0) {  // the page arrows at the bottom right
      x = (w - 1) - Scale(w, h, b[0] == -1 ? 2.5 : 1.6) + 4;
      y = (h - 1) - Scale(w, h, 1.0) + 2;
    } else {
      x = Scale(w, h, 5.0) + Scale(w, h, b[0]) + 6;
      y = Scale(w, h, 1.5) + Scale(w, h, b[1]) + 4;
    }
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
