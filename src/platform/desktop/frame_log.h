// Where a check that counts frames from the display's side reads what the host said of each
// motion frame: "serial refresh microseconds" a line, the time of the showing on
// CLOCK_MONOTONIC; and, where the host writes it, the rate it told the program as a line
// "rate HZ LOCKED" (LOCKED 1 or 0) before the frames. Named by $RASTEX_FRAME_LOG; without it
// nothing is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/host.h"

namespace rastex {

class FrameLog {
 public:
  static std::string PathFromEnvironment();
  static FrameLog FromEnvironment() { return FrameLog(PathFromEnvironment()); }
  explicit FrameLog(const std::string& path);

  void Write(uint64_t serial, uint64_t refresh, uint64_t monotonic_us);
  // The motion screens choose their speeds from the rate and name it: a check that reads the
  // screen needs it exactly as the program had it.
  void WriteRate(const RefreshRate& rate);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace rastex
