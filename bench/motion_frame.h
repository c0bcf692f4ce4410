// Motion frames as the motion screens draw them, for the benches that present them: the program
// on a scripted display of the frame's size.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "frame/resolutions.h"
#include "patterns/eight_bit_screen.h"
#include "patterns/motion.h"
#include "support/program_rig.h"

namespace rastex {

// The moving object at the frame's size, drawn by the program frame after frame as the motion
// screen draws it (status band first), counting the frames the host says it showed.
class MotionFrames {
 public:
  MotionFrames(int width, int height) : rig_("", DisplayOf(width, height)) {
    rig_.Open(kNativeMode);
    f_.width = width;
    f_.height = height;
  }

  // Draws the next frame; the rectangles to hand the host: those it changed, or with
  // `only_changed` false none (the whole frame).
  const std::vector<FrameRect>& Draw(bool only_changed) {
    changed_.clear();
    const int band = MotionStatusHeight(f_.height);
    const int th = LegendHeight(f_.height);
    FillBox(rig_.p, 0, 0, f_.width - 1, band - 1, 0);
    const MotionStatus status = MotionStatusText(rig_.p, f_, count_, {60, true, "bench"});
    Legend(rig_.p, f_.width / 2, th / 2, status.speed_and_rate, 15);
    Legend(rig_.p, f_.width / 2, 2 * th, status.count, 15);
    changed_.push_back({0, 0, f_.width - 1, band - 1});
    DrawMotionFrame(rig_.p, MotionPatterns()[0], f_, changed_);
    if (!only_changed) changed_.clear();
    return changed_;
  }
  const Surface& frame() { return *rig_.gd.Frame(); }
  const DacPalette& dac() { return rig_.pc.Video().Dac(); }
  void Shown(const FrameShown& shown) {
    count_.Add(shown);
    ++f_.number;
  }
  const MotionCount& count() const { return count_; }

 private:
  static ScriptedHostConfig DisplayOf(int width, int height) {
    ScriptedHostConfig config;
    config.display_modes = {{640, 480}, {width, height}};
    config.display = {"scripted", "display 0", width, height, 60, true};
    return config;
  }

  testing::ProgramRig rig_;
  MotionFrame f_;
  MotionCount count_;
  std::vector<FrameRect> changed_;
};

// The sizes and ways a motion bench runs at: range(0), range(1) the size, range(2) 1 for the
// changed rectangles only, 0 for the whole frame; 120 frames each, timed by the bench itself.
inline void MotionRuns(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "changed_only"})
      ->Args({1920, 1080, 1})
      ->Args({1920, 1080, 0})
      ->Args({3840, 2160, 1})
      ->Args({3840, 2160, 0})
      ->Iterations(120)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace rastex
