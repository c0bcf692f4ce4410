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

#include "motion_frame.h"
#include "platform/wayland/wayland_host.h"

namespace rastex {
namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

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
  MotionFrames frames(w, h);
  for (auto _ : state) {
    const double start = ThreadSeconds();
    const std::vector<FrameRect>& changed = frames.Draw(only_changed);
    const FrameShown shown = host->PresentAtRefresh(frames.frame(), frames.dac(), changed);
    state.SetIterationTime(ThreadSeconds() - start);
    frames.Shown(shown);
  }
  state.counters["missed"] = static_cast<double>(frames.count().missed);
  state.counters["measured_hz"] = frames.count().MeasuredHz();
}
BENCHMARK(BM_WaylandMotionDrawAndPresent)->Apply(MotionRuns);

}  // namespace
}  // namespace rastex
