// Every pattern's full draw at the big panel sizes, 3840x2160 and 7680x4320, against the bound
// of writing the frame once (memset). The draw should grow with the pixels, not faster.
//
// Each size runs twice. "warm" draws again and again into the same frame: at 3840x2160 the 8 MB
// frame then lives in the last-level cache, at 7680x4320 the 33 MB frame cannot. "cold" evicts
// the caches before every draw (untimed), as the program's own present does between draws: it
// reads the frame and writes a 32-bit texture four times its size. Only "cold" compares the two
// sizes like for like. Both draw once untimed first, so no first-touch page fault is counted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/graphics_setup.h"
#include "frame/program.h"
#include "info/info_pages.h"
#include "patterns/colour_fields.h"
#include "patterns/grid.h"
#include "patterns/moire.h"
#include "patterns/pump.h"
#include "patterns/test_card.h"
#include "patterns/text_screen.h"
#include "support/program_rig.h"

namespace rastex {
namespace {

// A display whose own size is width x height, the program open at it.
ScriptedHostConfig Display(int width, int height) {
  ScriptedHostConfig config;
  config.display_modes.push_back({width, height});
  config.display = {"scripted", "display 0", width, height, 60, true};
  return config;
}

// The built rastex-shot carries the text sample behind its load image.
std::string PictureCarrier() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" /
          "rastex-shot")
      .string();
}

// Twice the largest last-level cache we expect, written so that no line of the frame survives.
void EvictCaches() {
  static std::vector<uint8_t> sweep(64u << 20);
  static uint8_t value = 0;
  std::memset(sweep.data(), ++value, sweep.size());
  benchmark::ClobberMemory();
}

void RunDraw(benchmark::State& state, const std::function<void(Program&)>& draw) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const bool cold = state.range(2) != 0;
  state.SetLabel(cold ? "cold" : "warm");
  testing::ProgramRig rig("", Display(width, height));
  rig.Open(kNativeMode);
  rig.pc.SetProgramPath(PictureCarrier());
  if (rig.p.layout.screen_max_x + 1 != width) {
    state.SkipWithError("the native mode did not open");
    return;
  }
  draw(rig.p);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    draw(rig.p);
    benchmark::DoNotOptimize(rig.gd.Frame()->Row(0)[0]);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "cold"});
  for (int cold : {0, 1}) b->Args({3840, 2160, cold})->Args({7680, 4320, cold});
  b->Unit(benchmark::kMillisecond);
}

void BM_NativeMemsetFrame(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    Surface& frame = const_cast<Surface&>(*p.gd.Frame());
    std::memset(frame.pixels().data(), frame.pixels()[0] + 1, frame.pixels().size());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_NativeMemsetFrame)->Apply(Sizes);

void BM_NativeGrid(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    p.gd.ClearDevice();
    DrawGridLines(p, 15);
    DrawGridCircles(p, 15);
  });
}
BENCHMARK(BM_NativeGrid)->Apply(Sizes);

void BM_NativeTestCard(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    p.gd.ClearDevice();
    DrawTestCard(p);
  });
}
BENCHMARK(BM_NativeTestCard)->Apply(Sizes);

void BM_NativeTestCardWithText(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    p.frame.with_text = true;
    p.gd.ClearDevice();
    DrawTestCard(p);
  });
}
BENCHMARK(BM_NativeTestCardWithText)->Apply(Sizes);

void BM_NativeColourField(benchmark::State& state) {
  RunDraw(state, [](Program& p) { DrawColourField(p, 12); });
}
BENCHMARK(BM_NativeColourField)->Apply(Sizes);

void BM_NativePumpFramePair(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    p.gd.SetLineStyle(0, 0, 3);
    DrawPumpFrameBright(p);
    DrawPumpFrameDark(p);
  });
}
BENCHMARK(BM_NativePumpFramePair)->Apply(Sizes);

void BM_NativeMoire(benchmark::State& state) {
  RunDraw(state, [](Program& p) { DrawMoireImage(p); });
}
BENCHMARK(BM_NativeMoire)->Apply(Sizes);

void BM_NativeTextScreen(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    p.gd.ClearDevice();
    DrawTextScreen(p, false);
  });
}
BENCHMARK(BM_NativeTextScreen)->Apply(Sizes);

void BM_NativeInfoPage(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    p.gd.ClearDevice();
    DrawInfoPage(p, 1);
  });
}
BENCHMARK(BM_NativeInfoPage)->Apply(Sizes);

}  // namespace
}  // namespace rastex
