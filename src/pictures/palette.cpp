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

// VBE function 4F08h: BL = 0 sets the width in BH, BL = 1 reads it; BH holds it on return.
Registers DacFormat(Program& p, uint8_t subfunction, int bits) {
  Registers r;
  r.ax = 0x4F08;
  r.bx = static_cast<uint16_t>((bits & 0xFF) << 8 | subfunction);
  p.pc.Intr(0x10, r);
  return r;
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

bool SetDacWidth(Program& p, int bits) {
  const Registers r = DacFormat(p, 0, bits);
  return r.ax == 0x004F && (r.bx >> 8) == bits;
}

int DacWidth(Program& p) {
  const Registers r = DacFormat(p, 1, 0);
  return r.ax == 0x004F ? r.bx >> 8 : 6;
}

void ReadPalette(Program& p, DacPalette& palette) { ReadPaletteRange(p, 0, 255, palette); }

void WritePalette(Program& p, const DacPalette& palette) { WritePaletteRange(p, 0, 255, palette); }

}  // namespace rastex
