// Rasteriser throughput at 1280x1024: a full-screen Bar against a memset of the same frame
// (the memory-bandwidth bound), random lines, and a full-screen FillPoly.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graph/graphics_device.h"
#include "platform/graph/linked_graphics.h"
#include "platform/video/memory_video_card.h"

namespace rastex {
namespace {

// A screen at 1280x1024 with 256 colours.
struct Screen {
  MemoryVideoCard card;
  // Members are built in the order of declaration, so the card must stay above the device that is
  // given it.
  GraphicsDevice gd{card};
  Screen() {
    std::string error;
    // Throwing stops a benchmark from timing drawing calls on a screen that never opened.
    if (!OpenGraphicsMode(gd, RegisterLinkedGraphics(gd).driver256, 6, &error)) {
      throw std::runtime_error(error);
    }
  }
};

void BM_MemsetFrame(benchmark::State& state) {
  std::vector<uint8_t> frame(1280 * 1024);
  int c = 0;
  for (auto _ : state) {
    // The counter changes the fill value on every pass, and the mask keeps it from 0 to 255.
    std::memset(frame.data(), ++c & 255, frame.size());
    benchmark::DoNotOptimize(frame.data());
    // Makes the compiler treat the written memory as read, so it cannot drop the memset as work
    // without effect.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1280 * 1024);
}
BENCHMARK(BM_MemsetFrame);

// The corners belong to the bar, so it covers 1280 * 1024 = 1310720 pixels. At a byte each that
// equals the memset's frame, and the two rates can be compared directly.
void BM_FullScreenBarSolid(benchmark::State& state) {
  Screen s;
  int c = 0;
  for (auto _ : state) {
    s.gd.SetFillStyle(1, ++c & 255);
    s.gd.Bar(0, 0, 1279, 1023);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1280 * 1024);
}
BENCHMARK(BM_FullScreenBarSolid);

// Differs from the solid bar in the fill style and in keeping one colour, and counts the same
// bytes, so the gap between the rates shows mainly what the pattern costs.
void BM_FullScreenBarPattern(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.gd.SetFillStyle(8, 15);
    s.gd.Bar(0, 0, 1279, 1023);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1280 * 1024);
}
BENCHMARK(BM_FullScreenBarPattern);

void BM_TenThousandRandomLines(benchmark::State& state) {
  Screen s;
  // The fixed seed gives the same lines on every run with the same library, which keeps results
  // comparable.
  std::mt19937 rng(1);
  // The ends reach 200 pixels past each edge, 1279 + 200 = 1479 on the right, so lines that leave
  // the screen are part of the load.
  std::uniform_int_distribution<int> x(-200, 1479);
  std::uniform_int_distribution<int> y(-200, 1223);
  std::vector<std::array<int, 4>> lines(10000);
  // The lines are drawn up before the timed loop, so the random numbers cost it nothing.
  for (auto& l : lines) l = {x(rng), y(rng), x(rng), y(rng)};
  for (auto _ : state) {
    for (const auto& l : lines) s.gd.Line(l[0], l[1], l[2], l[3]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_TenThousandRandomLines)->Unit(benchmark::kMillisecond);

void BM_FullScreenFillPoly(benchmark::State& state) {
  Screen s;
  const std::vector<PointType> quad = {{0, 0}, {1279, 0}, {1279, 1023}, {0, 1023}};
  const std::vector<PointType> star = {{640, 0},    {760, 400}, {1279, 512}, {760, 620},
                                       {640, 1023}, {520, 620}, {0, 512},    {520, 400}};
  // Argument 0 fills the rectangle and 1 the eight-cornered star, whose inward corners give rows
  // with more than one span.
  const bool use_star = state.range(0) != 0;
  for (auto _ : state) {
    s.gd.SetFillStyle(1, 9);
    s.gd.FillPoly(use_star ? star : quad);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenFillPoly)->Arg(0)->Arg(1);

}  // namespace
}  // namespace rastex

namespace rastex {
namespace {

// The star field's load: one-degree dotted arcs at radii up to 600, drawn and erased.
void BM_OneDegreeDottedArcs(benchmark::State& state) {
  Screen s;
  s.gd.SetAspectRatio(1, 1);
  s.gd.SetLineStyle(1, 0, 1);
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> angle(0, 359);
  std::uniform_int_distribution<int> radius(10, 600);
  std::vector<std::array<int, 2>> dots(1000);
  // The start angle is at most 359, so the end angle d[0] + 1 in the loop never passes 360.
  for (auto& d : dots) d = {angle(rng), radius(rng)};
  for (auto _ : state) {
    // At radius 600 the circle spans y from 511 - 600 = -89 to 1111, so some of the arcs fall
    // above or below the screen.
    for (const auto& d : dots) s.gd.Arc(639, 511, d[0], d[0] + 1, d[1]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_OneDegreeDottedArcs)->Unit(benchmark::kMillisecond);

void BM_FullCircles(benchmark::State& state) {
  Screen s;
  s.gd.SetAspectRatio(1, 1);
  for (auto _ : state) {
    // The radii 10 to 490 make 49 circles, and the time reported is for all of them together. The
    // largest spans y from 21 to 1001 and stays on the screen.
    for (int r = 10; r < 500; r += 10) s.gd.Circle(639, 511, r);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullCircles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rastex
