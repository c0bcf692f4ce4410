/*
 * Asks the VESA BIOS for controller, mode and monitor data through interrupt 10h. Each call hands
 * over a buffer as ES:DI in p.pc's memory, and the answer is copied out only if AX returns the
 * success status.
 */
#include "frame/vesa_query.h"

#include <algorithm>
#include <cstring>

namespace rastex {
namespace {

// AL 4Fh says the function is supported, AH 0 that it succeeded; AX must match as a whole.
constexpr uint16_t kVbeOk = 0x004F;

// Calls a VBE function with ES:DI at `segment`:0; the 256-byte block it filled, if it succeeded.
std::optional<VbeBlock> CallVbe(Program& p, uint16_t function, uint16_t cx, uint16_t segment) {
  VbeBlock block{};
  auto memory = p.pc.Memory();
  const uint32_t base = Pc::Linear(segment, 0);
  // Cleared first, so bytes the BIOS leaves alone read as zero and not as an earlier call's
  // answer.
  std::fill_n(memory.begin() + base, block.size(), 0);
  Registers r;
  r.ax = function;
  r.cx = cx;
  r.es = segment;
  r.di = 0;
  p.pc.Intr(0x10, r);
  if (r.ax != kVbeOk) return std::nullopt;
  std::copy_n(memory.begin() + base, block.size(), block.begin());
  return block;
}

}  // namespace

std::optional<VbeBlock> QueryVbeInfo(Program& p) {
  std::optional<VbeBlock> block = CallVbe(p, 0x4F00, 0, kVbeInfoSegment);
  if (block && std::memcmp(block->data(), "VESA", 4) != 0) return std::nullopt;
  return block;
}

std::optional<VbeBlock> QueryModeInfo(Program& p, uint16_t mode) {
  return CallVbe(p, 0x4F01, mode, kVbeModeSegment);
}

namespace {

constexpr size_t kEdidBlock = 128;
constexpr size_t kExtensionCount = 126;

// Appends 128 bytes to `out` on success and leaves it unchanged on failure.
bool ReadEdidBlock(Program& p, uint16_t block, std::vector<uint8_t>& out) {
  const uint32_t base = Pc::Linear(kEdidBlockSegment, 0);
  Registers r;
  r.ax = 0x4F15;
  r.bx = 0x0001;
  r.dx = block;
  r.es = kEdidBlockSegment;
  r.di = 0;
  p.pc.Intr(0x10, r);
  if (r.ax != kVbeOk) return false;
  const auto memory = p.pc.Memory();
  out.insert(out.end(), memory.begin() + base, memory.begin() + base + kEdidBlock);
  return true;
}

}  // namespace

std::vector<uint8_t> ReadMonitorEdid(Program& p) {
  std::vector<uint8_t> edid;
  if (!ReadEdidBlock(p, 0, edid)) return edid;
  // In range because block 0 has just added 128 bytes. A count of 2 gives up to 384 bytes; a
  // failing block ends the reading but keeps those before it.
  const int extensions = edid[kExtensionCount];
  for (int block = 1; block <= extensions; ++block) {
    if (!ReadEdidBlock(p, static_cast<uint16_t>(block), edid)) break;
  }
  return edid;
}

}  // namespace rastex
