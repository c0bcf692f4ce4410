// A motion frame as the motion screens draw it, for the benches that present one: the program on
// a scripted display of the frame's size.
#pragma once

#include <vector>

#include "patterns/eight_bit_screen.h"
#include "patterns/motion.h"
#include "support/program_rig.h"

namespace rastex {

inline ScriptedHostConfig DisplayOf(int width, int height) {
  ScriptedHostConfig config;
  config.display_modes = {{640, 480}, {width, height}};
  config.display = {"scripted", "display 0", width, height, 60, true};
  return config;
}

// One frame as ShowMotion draws it: the status band, then the pattern.
inline void DrawFrame(Program& p, const MotionPattern& pattern, const MotionFrame& f,
                      const MotionCount& count, std::vector<FrameRect>& changed) {
  changed.clear();
  const int band = MotionStatusHeight(f.height);
  const int th = LegendHeight(f.height);
  FillBox(p, 0, 0, f.width - 1, band - 1, 0);
  const MotionStatus status = MotionStatusText(p, f, count, {60, true, "bench"});
  Legend(p, f.width / 2, th / 2, status.speed_and_rate, 15);
  Legend(p, f.width / 2, 2 * th, status.count, 15);
  changed.push_back({0, 0, f.width - 1, band - 1});
  DrawMotionFrame(p, pattern, f, changed);
}

}  // namespace rastex
