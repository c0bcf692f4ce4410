// Where a check that counts frames from the display's side reads what the host said of each
// motion frame: "serial refresh microseconds" a line, the time of the showing on
// CLOCK_MONOTONIC. Named by $RASTEX_FRAME_LOG; without it nothing is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace rastex {

class FrameLog {
 public:
  static std::string PathFromEnvironment();
  static FrameLog FromEnvironment() { return FrameLog(PathFromEnvironment()); }
  explicit FrameLog(const std::string& path);

  void Write(uint64_t serial, uint64_t refresh, uint64_t monotonic_us);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace rastex
