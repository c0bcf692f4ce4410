// Each pattern's full draw at 1280x1024, against the bound of writing the frame once (memset).
// A full redraw must stay well under 10 ms, so the pump image keeps its 50 ms rhythm.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "frame/layout.h"
#include "frame/program.h"
#include "patterns/colour_fields.h"
#include "patterns/detail_fields.h"
#include "patterns/flat_panel.h"
#include "patterns/grid.h"
#include "patterns/moire.h"
#include "patterns/pump.h"
#include "platform/graph/driver_image.h"
#include "platform/graph/graphics_device.h"
#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"
#include "support/program_rig.h"

namespace rastex {
namespace {

constexpr int kMode1280 = 6;

// A program with graphics open at 1280x1024 with 256 colours.
struct Rig : testing::ProgramRig {
  Rig() { Open(kMode1280); }
};

// The rig is built once, before the timed loop, and every pass draws over the frame the last one
// left. Nothing is cleared here, so a pattern that needs a blank screen clears it inside draw, and
// that cost is counted.
template <typename Draw>
void RunDraw(benchmark::State& state, Draw draw) {
  Rig rig;
  Program& p = rig.p;
  for (auto _ : state) {
    draw(p);
    benchmark::DoNotOptimize(p.gd.Frame()->Row(0)[0]);
  }
  const auto& frame = *p.gd.Frame();
  // One byte a pixel, so width times height is the frame's size. The iteration count comes first
  // to keep the product in 64 bits: 1639 frames of 1310720 bytes already pass the signed 32-bit
  // limit.
  state.SetBytesProcessed(state.iterations() * frame.width() * frame.height());
}

void BM_MemsetFrame(benchmark::State& state) {
  Rig rig;
  // The device hands out its frame as const; the cast lets memset write straight into the memory
  // the patterns draw to, so the bound is measured on the same kind of buffer.
  Surface& frame = const_cast<Surface&>(*rig.p.gd.Frame());
  uint8_t value = 0;
  for (auto _ : state) {
    // The byte wraps from 255 to 0, so consecutive passes always write different values.
    std::memset(frame.pixels().data(), ++value, frame.pixels().size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * frame.pixels().size());
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMillisecond);

void BM_Grid(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    p.gd.ClearDevice();
    DrawGridLines(p, 15);
    DrawGridCircles(p, 15);
  });
}
BENCHMARK(BM_Grid)->Unit(benchmark::kMillisecond);

void BM_CentralBlock(benchmark::State& state) {
  RunDraw(state, [](Program& p) {
    p.gd.ClearDevice();
    p.gd.SetColor(15);
    DrawCentralBlock(p);
  });
}
BENCHMARK(BM_CentralBlock)->Unit(benchmark::kMillisecond);

void BM_ColourField(benchmark::State& state) {
  RunDraw(state, [](Program& p) { DrawColourField(p, 12); });
}
BENCHMARK(BM_ColourField)->Unit(benchmark::kMillisecond);

void BM_PumpFramePair(benchmark::State& state) {
  // One iteration draws both frames, so the time is that of the pair, while RunDraw counts the
  // bytes of one frame.
  RunDraw(state, [](Program& p) {
    p.gd.SetLineStyle(0, 0, 3);
    DrawPumpFrameBright(p);
    DrawPumpFrameDark(p);
  });
}
BENCHMARK(BM_PumpFramePair)->Unit(benchmark::kMillisecond);

void BM_Moire(benchmark::State& state) {
  RunDraw(state, [](Program& p) { DrawMoireImage(p); });
}
BENCHMARK(BM_Moire)->Unit(benchmark::kMillisecond);

// Redrawn on every arrow key, so its cost is the delay a user sees.
void BM_ClockPhasePitch1(benchmark::State& state) {
  RunDraw(state, [](Program& p) { DrawClockPhase(p, 1); });
}
BENCHMARK(BM_ClockPhasePitch1)->Unit(benchmark::kMillisecond);

void BM_GreyScalePage(benchmark::State& state) {
  RunDraw(state, [](Program& p) { DrawGreyScalePage(p, 0); });
}
BENCHMARK(BM_GreyScalePage)->Unit(benchmark::kMillisecond);

void BM_GammaCheck(benchmark::State& state) {
  // No clear comes first, here or in RunDraw, so the time is that of the pattern's own drawing.
  RunDraw(state, [](Program& p) { DrawGammaCheck(p); });
}
BENCHMARK(BM_GammaCheck)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rastex
