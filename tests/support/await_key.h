// Waiting for a key the way the program does, through the PC's keyboard BIOS: for the hosts'
// tests, which type into a real window.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/pc.h"

namespace rastex::testing {

// Polls the PC's keyboard until a key waits or `ms` pass; the key or nullopt.
inline std::optional<uint16_t> AwaitKey(Pc& pc, double ms) {
  const double end = pc.host().NowMs() + ms;
  while (pc.host().NowMs() < end) {
    Registers r;
    r.ax = 0x1100;
    pc.Intr(0x16, r);
    if (!r.zero_flag) {
      r.ax = 0x1000;
      pc.Intr(0x16, r);
      return r.ax;
    }
  }
  return std::nullopt;
}

}  // namespace rastex::testing
