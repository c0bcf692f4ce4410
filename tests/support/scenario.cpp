/*
 * Runs the program to its end or to the point where its script is used up, then copies what the
 * host holds into a plain result that outlives it. RunScenario turns the scenario's settings into
 * a host configuration, and the host must be read before it goes out of scope. The result's
 * accessors and FindInk then answer questions about the last frame and the console.
 */
#include "support/scenario.h"

#include <algorithm>
#include <stdexcept>

#include "menu/run_program.h"
#include "support/program_rig.h"

namespace rastex::testing {

int ScenarioResult::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height()) return -1;
  return frame.At(x, y);
}

// Outside the frame this gives black, the same as a black pixel; Pixel tells the two apart by its
// -1.
std::array<uint8_t, 3> ScenarioResult::Rgb(int x, int y) const {
  const int index = Pixel(x, y);
  if (index < 0) return {0, 0, 0};
  const uint8_t* e = dac.Entry(index);
  return {e[0], e[1], e[2]};
}

// "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a", and an empty console gives no lines.
std::vector<std::string> ScenarioResult::ConsoleLines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < console.size()) {
    const size_t end = console.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(console.substr(start));
      break;
    }
    lines.push_back(console.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

ScenarioResult RunScenario(const ScenarioConfig& config) {
  ScriptedHostConfig host_config;
  host_config.display_modes = config.display_modes;
  if (config.display) host_config.display = *config.display;
  host_config.vesa = config.vesa;
  host_config.mouse = config.mouse;
  host_config.console_input = config.answer;
  host_config.input_is_terminal = config.input_is_terminal;
  if (config.date) host_config.wall_clock_start = *config.date;
  host_config.random_seed = config.seed;
  if (!config.monitors.empty()) {
    host_config.monitors = config.monitors;
    ApplyMonitor(host_config, config.monitors.front());
  }
  ScriptedHost host(host_config, StepsOrThrow(config.keys));
  if (config.on_present) host.SetPresentCallback(config.on_present);

  ScenarioResult result;
  try {
    result.exit_code =
        RunProgram(config.switches, host, {.program_path = config.program_path, .on_stop = {}});
  } catch (const ProgramStop& stop) {
    // Only a used-up script counts as waiting. A halt that gets this far is passed on, so it
    // cannot pass for a program still waiting; exit_code keeps its -1 when waiting.
    if (stop.halted()) throw;
    result.waiting = true;
  }
  result.frame = host.frame();
  result.dac = host.dac();
  result.cursor_visible = host.cursor_visible();
  result.graphics_open = host.graphics_open();
  result.console = host.console_transcript();
  result.errors = host.error_transcript();
  result.presents = host.present_count();
  result.virtual_ms = host.virtual_ms();
  result.tones = host.tones();
  return result;
}

InkBox FindInk(const Surface& frame, int x1, int y1, int x2, int y2, int colour) {
  InkBox box;
  for (int y = std::max(y1, 0); y <= std::min(y2, frame.height() - 1); ++y) {
    for (int x = std::max(x1, 0); x <= std::min(x2, frame.width() - 1); ++x) {
      if (frame.At(x, y) != colour) continue;
      // The first hit sets all four edges, because the defaults would skew them: with hits at x 5
      // and 9, min_x would otherwise stay 0 instead of 5.
      if (box.count++ == 0) {
        box.min_x = box.max_x = x;
        box.min_y = box.max_y = y;
      }
      box.min_x = std::min(box.min_x, x);
      box.max_x = std::max(box.max_x, x);
      box.min_y = std::min(box.min_y, y);
      box.max_y = std::max(box.max_y, y);
    }
  }
  return box;
}

ScriptedHostConfig NativeDisplay(int width, int height) {
  ScriptedHostConfig config;
  std::vector<DisplaySize> modes;
  for (const DisplaySize s : config.display_modes) {
    // Both sides must fit: a 1024x768 mode is dropped on a 1280x720 display, as 768 exceeds 720.
    if (s.width <= width && s.height <= height) modes.push_back(s);
  }
  modes.push_back({width, height});
  config.display_modes = modes;
  config.display = {"scripted", "display 0", width, height, 60, true};
  return config;
}

}  // namespace rastex::testing
