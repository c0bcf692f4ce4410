// Runs the whole program in-process on a ScriptedHost and keeps what a user would have seen:
// the last frame with its DAC, the console, the exit code (or that it was left waiting).
//
//   ScenarioResult r = RunScenario({.switches = {"/v256", "/nologo"}, .keys = "F2"});
//   EXPECT_TRUE(r.waiting);
//   EXPECT_EQ(r.Pixel(218, 78), 7);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graph/graphics_device.h"
#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"
#include "platform/video/surface.h"

namespace rastex::testing {

// The built rastex-shot, which carries the two pictures behind its load image.
inline constexpr const char* kPictureCarrier = RASTEX_BINARY_DIR "/apps/rastex-shot";

struct ScenarioConfig {
  std::vector<std::string> switches = {};
  std::string keys = {};  // script for the scripted host ("F6 x", "click:230,90", "AltT&AltT")
  std::vector<DisplaySize> display_modes = ScriptedHostConfig{}.display_modes;
  std::optional<DisplayInfo> display = {};  // the host's default otherwise
  bool vesa = true;
  bool mouse = true;
  std::string answer = {};             // console input bytes for the start-up questions
  bool input_is_terminal = true;       // false: no one to ask at the console
  std::optional<CivilTime> date = {};  // wall clock at start; the host's default otherwise
  std::optional<uint32_t> seed = 1;    // nullopt: seeded from the clock
  std::string program_path = kPictureCarrier;
  // Called on every present with the frame shown then (for animations and intermediate screens).
  ScriptedHost::PresentCallback on_present = {};
  // The desktop's monitors; the frame starts on the first.
  std::vector<MonitorInfo> monitors = {};
};

struct ScenarioResult {
  bool waiting = false;  // the script was used up and the program waited for input
  int exit_code = -1;    // valid when !waiting
  Surface frame;         // the last presented frame
  DacPalette dac;
  bool cursor_visible = false;
  bool graphics_open = false;
  std::string console;  // stdout transcript, UTF-8
  std::string errors;   // stderr transcript, UTF-8
  int presents = 0;
  double virtual_ms = 0;
  std::vector<ToneSwitch> tones;

  int width() const { return frame.width(); }
  int height() const { return frame.height(); }
  // Colour index at (x, y); -1 outside the frame, so a wrong size fails a check, not the test.
  int Pixel(int x, int y) const;
  // The 6-bit DAC colour of the pixel at (x, y).
  std::array<uint8_t, 3> Rgb(int x, int y) const;
  // The console split at line feeds (a last line without one is kept).
  std::vector<std::string> ConsoleLines() const;
};

ScenarioResult RunScenario(const ScenarioConfig& config);

// Where pixels of one colour lie within a rectangle (inclusive): their bounding box and count.
struct InkBox {
  int count = 0;
  int min_x = 0, min_y = 0, max_x = -1, max_y = -1;
  double centre_x() const { return (min_x + max_x) / 2.0; }
  double centre_y() const { return (min_y + max_y) / 2.0; }
};
InkBox FindInk(const Surface& frame, int x1, int y1, int x2, int y2, int colour);

// A scripted display whose own size is width x height: it shows that size 1:1 without a mode
// change (offered as "nativ") and the default sizes that fit on it.
ScriptedHostConfig NativeDisplay(int width, int height);

}  // namespace rastex::testing
