/*
 * Lists the motion patterns by name, or plays one on a headless host and saves its frames as
 * numbered PNG files. The pattern's place in the list becomes a key script that opens it. A
 * refresh callback then writes each frame it is handed and throws ProgramStop when enough are
 * written or one fails, so the run ends from inside the callback. The locals it captures by
 * reference tell afterwards how the run went.
 */
#include "motion.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "idle_host.h"
#include "menu/run_program.h"
#include "patterns/motion.h"
#include "platform/image/png_writer.h"
#include "platform/text/printable.h"
#include "usage.h"

namespace rastex::shot {
namespace {

// The keys that open motion pattern `index` (from 0): the display's own size first when one is
// given, then the panel "Mehr", its motion panel and the pattern's function key.
std::string MotionKeys(size_t index, bool native) {
  // Index 2 with a given display yields "F12 AltW F8 F3"; without one, "AltW F8 F3".
  return std::string(native ? "F12 " : "") + "AltW F8 F" + std::to_string(index + 1);
}

// Four digits are the least, not the most: number 7 gives "-0007.png" and 12345 gives
// "-12345.png". The highest number --frames allows, 99999, still fits the buffer.
std::string FrameFile(const std::string& dir, const std::string& name, int number) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%04d.png", number);
  return (std::filesystem::path(dir) / (name + suffix)).string();
}

}  // namespace

int ListMotionPatterns() {
  for (const rastex::MotionPattern& m : rastex::MotionPatterns()) std::cout << m.name << '\n';
  return 0;
}

int WriteMotionFrames(const ShotOptions& o) {
  const auto patterns = rastex::MotionPatterns();
  size_t index = 0;
  while (index < patterns.size() && o.motion != patterns[index].name) ++index;
  if (index == patterns.size()) {
    Complain("--motion: no pattern \"" + rastex::EscapeControls(o.motion) +
             "\" (--motion list names them)");
    return kUsageError;
  }
  std::error_code ec;
  std::filesystem::create_directories(o.out_dir, ec);
  if (ec || !std::filesystem::is_directory(o.out_dir)) {
    Complain("cannot create the frame directory " + rastex::EscapeControls(o.out_dir));
    return kUsageError;
  }
  std::string error;
  auto steps = rastex::ParseScript(MotionKeys(index, o.display_given), &error);
  if (!steps) {
    Complain(error);
    return kRunFailed;
  }
  // Time runs on without keys until the frames are written; their count ends the run.
  const double idle_ms = (o.frames + 2) * 1000.0 / o.refresh_hz + 1000.0;
  // For 60 frames at 60 Hz idle_ms is 62 * 1000 / 60 + 1000, about 2033 ms: two frame periods and
  // a second more than the frames themselves take.
  IdleHost host(o.host, std::move(*steps), idle_ms);
  int written = 0;
  bool write_failed = false;
  host.SetRefreshCallback([&](const rastex::Surface& frame, const rastex::DacPalette& dac,
                              const rastex::FrameShown&, const std::vector<rastex::FrameRect>&) {
    const std::string path = FrameFile(o.out_dir, patterns[index].name, written);
    if (!rastex::WritePngFile(path, frame, dac, {}, &error)) write_failed = true;
    if (++written >= o.frames || write_failed)
      throw rastex::ProgramStop::ScriptEnded(host.virtual_ms());
  });
  const std::vector<std::string> switches =
      o.switches.empty() ? std::vector<std::string>{"/v256", "/nologo"} : o.switches;
  try {
    rastex::RunProgram(switches, host);
  } catch (const rastex::ProgramStop&) {
  }
  if (write_failed) {
    Complain("cannot write a frame: " + error);
    return kRunFailed;
  }
  // The program can also stop before the callback has had all its frames; only this count tells
  // that end from the intended one.
  if (written < o.frames) {
    Complain("the pattern ended after " + std::to_string(written) + " of " +
             std::to_string(o.frames) + " frames");
    return kRunFailed;
  }
  std::cout << written << " frames of " << patterns[index].name << " at " << o.refresh_hz
            << " Hz in " << rastex::EscapeControls(o.out_dir) << '\n';
  return 0;
}

}  // namespace rastex::shot
