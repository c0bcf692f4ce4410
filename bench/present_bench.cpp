// What one frame costs to reach the screen through the SDL host: the conversion to the window's
// pixels and the transfer to the display, through to the display's answer. Needs a display
// ($DISPLAY); bench/side_by_side.py runs it on its own virtual X server.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/sdl/sdl_host.h"

namespace rastex {
namespace {

// A frame of fine detail in every pixel, and its inverse, as the pump image alternates them.
Surface Detail(int w, int h, bool inverse) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool on = ((x ^ y) & 1) != 0;
      s.Row(y)[x] = static_cast<uint8_t>(on != inverse ? 15 : 0);
    }
  }
  s.Touch();
  return s;
}

void BM_PresentFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  SdlHost host;
  std::string error;
  if (!host.OpenFrame(w, h, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  DacPalette dac;
  for (int c = 0; c < 3; ++c) dac.Entry(15)[c] = 63;
  const Surface frames[2] = {Detail(w, h, false), Detail(w, h, true)};
  int n = 0;
  for (auto _ : state) {
    host.Present(frames[n++ & 1], dac, false);
    host.PollEvents(InputDemand::kPump);
  }
  host.CloseFrame();
}
BENCHMARK(BM_PresentFrame)
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Args({3840, 2160})  // skipped on a display smaller than that
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace rastex
