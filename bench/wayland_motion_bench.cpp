// What a motion frame costs on a Wayland compositor at large sizes: the pattern's draw (status
// band included) plus the Wayland host's present of its changed rectangles, against the same
// frame presented whole. The host waits for the compositor's refresh inside the present; that
// wait is no work, so the time counted is the thread's CPU time. Needs a compositor
// ($WAYLAND_DISPLAY) whose output is at least as large as the frame, e.g.
//   weston --backend=headless-backend.so --use-pixman --width=3840 --height=2160 --socket=bench
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/resolutions.h"
#include "motion_frame.h"
#include "platform/wayland/wayland_host.h"
#include "support/program_rig.h"

namespace rastex {
namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// range(0), range(1): the size; range(2): 1 presents only the changed rectangles, 0 the whole
// frame (drawn the same way).
void BM_WaylandMotionDrawAndPresent(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const bool only_changed = state.range(2) != 0;
  std::unique_ptr<WaylandHost> host;
  std::string error;
  try {
    host = std::make_unique<WaylandHost>();
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  if (host == nullptr || !host->OpenFrame(w, h, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  testing::ProgramRig rig("", DisplayOf(w, h));
  rig.Open(kNativeMode);
  const MotionPattern& pattern = MotionPatterns()[0];
  MotionFrame f;
  f.width = w;
  f.height = h;
  MotionCount count;
  std::vector<FrameRect> changed;
  const std::vector<FrameRect> whole;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    DrawFrame(rig.p, pattern, f, count, changed);
    count.Add(host->PresentAtRefresh(*rig.gd.Frame(), rig.pc.Video().Dac(),
                                     only_changed ? changed : whole));
    state.SetIterationTime(ThreadSeconds() - start);
    ++f.number;
  }
  state.counters["missed"] = static_cast<double>(count.missed);
  state.counters["measured_hz"] = count.MeasuredHz();
}
BENCHMARK(BM_WaylandMotionDrawAndPresent)
    ->ArgNames({"w", "h", "changed_only"})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 0})
    ->Iterations(120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rastex
