// What a motion frame costs at large sizes: the pattern's draw (status band included) plus the
// present of its changed rectangles through the X Present extension until the server has the
// frame, and through GL until the driver has drawn and swapped it; beside them a memset of the
// frame's window pixels and a present of the whole frame. The wait for the refresh is left out
// of the times: only the work a frame costs counts. Needs a display ($DISPLAY) at least as large
// as the frame, with the Present extension and GLX.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "motion_frame.h"
#include "platform/sdl/gl_swap_path.h"
#include "platform/sdl/present_extension.h"

namespace rastex {
namespace {

using Clock = std::chrono::steady_clock;

using OpenPath = std::unique_ptr<sdl::x11::PresentPath> (*)(const sdl::x11::PresentPath::Options&);

// A window of the frame's size at the display's top left, and a path into it.
class Screen {
 public:
  Screen(int w, int h, OpenPath open) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error_ = SDL_GetError();
      return;
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w < w || desktop.h < h) {
      error_ = "the display is smaller than the frame";
      return;
    }
    window_ = SDL_CreateWindow("rastex bench", 0, 0, w, h, SDL_WINDOW_BORDERLESS);
    if (window_ == nullptr) {
      error_ = SDL_GetError();
      return;
    }
    SDL_PumpEvents();
    path_ = open({window_, w, h, Clock::now(), ""});
    if (!path_) error_ = "no such path to this display";
  }
  ~Screen() {
    path_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  const std::string& error() const { return error_; }
  sdl::x11::PresentPath& path() { return *path_; }

 private:
  std::string error_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<sdl::x11::PresentPath> path_;
};

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void MotionDrawAndPresent(benchmark::State& state, OpenPath open) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const bool only_changed = state.range(2) != 0;
  Screen screen(w, h, open);
  if (!screen.error().empty()) {
    state.SkipWithError(screen.error().c_str());
    return;
  }
  MotionFrames frames(w, h);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const std::vector<FrameRect>& changed = frames.Draw(only_changed);
    screen.path().Submit(frames.frame(), frames.dac(), changed, {0, 0});
    state.SetIterationTime(SecondsSince(start));
    frames.Shown(screen.path().AwaitShown([] { return false; }));
  }
  state.counters["missed"] = static_cast<double>(frames.count().missed);
}

void BM_MotionDrawAndPresent(benchmark::State& state) {
  MotionDrawAndPresent(state, &sdl::x11::PresentPath::Open);
}
BENCHMARK(BM_MotionDrawAndPresent)->Apply(MotionRuns);

// The texture takes only the changed rectangles; the swap draws the whole window all the same.
void BM_MotionDrawAndPresentGl(benchmark::State& state) {
  MotionDrawAndPresent(state, &sdl::x11::OpenGlSwapPath);
}
BENCHMARK(BM_MotionDrawAndPresentGl)->Apply(MotionRuns);

// The window's pixels of one frame written once, as the least a whole new frame costs.
void BM_MemsetFrame(benchmark::State& state) {
  const size_t bytes =
      static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * sizeof(uint32_t);
  std::vector<uint8_t> pixels(bytes);
  int n = 0;
  for (auto _ : state) {
    std::memset(pixels.data(), n++ & 0xff, bytes);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetFrame)
    ->ArgNames({"w", "h"})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rastex
