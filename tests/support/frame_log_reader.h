// What a host wrote to its frame log ($RASTEX_FRAME_LOG, platform/desktop/frame_log.h): the rate
// it told the program last, and each frame's serial, refresh and time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace rastex::testing {

struct LoggedFrame {
  uint64_t serial = 0;
  uint64_t refresh = 0;
  uint64_t monotonic_us = 0;  // when it was shown, on CLOCK_MONOTONIC
};

struct FrameLogRead {
  std::optional<RefreshRate> rate;
  std::vector<LoggedFrame> frames;  // in the order written
};

inline FrameLogRead ReadFrameLog(const std::filesystem::path& path) {
  FrameLogRead log;
  std::ifstream in(path);
  std::string first;
  while (in >> first) {
    if (first == "rate") {
      RefreshRate rate;
      int locked = 0;
      if (!(in >> rate.hz >> locked)) break;
      rate.locked = locked != 0;
      log.rate = rate;
      continue;
    }
    LoggedFrame f;
    f.serial = std::stoull(first);
    if (!(in >> f.refresh >> f.monotonic_us)) break;
    log.frames.push_back(f);
  }
  return log;
}

}  // namespace rastex::testing
