#include "pictures/palette.h"

#include <algorithm>

namespace rastex {
namespace {

constexpr int kRegisters = 256;

// One DAC block call: the registers [first, first + count) are moved between the BIOS and the
// caller's buffer through the program's real-mode palette buffer.
void DacBlock(Program& p, uint16_t function, int first, int count) {
  Registers r;
  r.ax = function;
  r.bx = static_cast<uint16_t>(first);
  r.cx = static_cast<uint16_t>(count);
  r.es = kPaletteBufferSegment;
  r.dx = 0;
  p.pc.Intr(0x10, r);
}

int ClampCount(int first, int count) {
  if (first < 0 || first >= kRegisters || count <= 0) return 0;
  return std::min(count, kRegisters - first);
}

}  // namespace

void ReadPaletteRange(Program& p, int first, int count, DacPalette& palette) {
  count = ClampCount(first, count);
  if (count == 0) return;
  DacBlock(p, 0x1017, first, count);
  auto memory = p.pc.Memory();
  const uint32_t base = Pc::Linear(kPaletteBufferSegment, 0);
  std::copy_n(memory.begin() + base, count * 3, palette.rgb.begin());
}

void WritePaletteRange(Program& p, int first, int count, const DacPalette& palette) {
  count = ClampCount(first, count);
  if (count == 0) return;
  auto memory = p.pc.Memory();
  const uint32_t base = Pc::Linear(kPaletteBufferSegment, 0);
  std::copy_n(palette.rgb.begin(), count * 3, memory.begin() + base);
  DacBlock(p, 0x1012, first, count);
}

void ReadPalette(Program& p, DacPalette& palette) { ReadPaletteRange(p, 0, 255, palette); }

void WritePalette(Program& p, const DacPalette& palette) {
  WritePaletteRange(p, 0, 255, palette);
}

}  // namespace rastex
