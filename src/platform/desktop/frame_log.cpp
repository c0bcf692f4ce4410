/*
 * Writes text lines to a log opened, and emptied, at construction. An empty path or a failed open
 * leaves the file pointer null, which turns each write into a no-op.
 */
#include "platform/desktop/frame_log.h"

#include <cstdlib>

namespace rastex {

std::string FrameLog::PathFromEnvironment() {
  const char* path = std::getenv("RASTEX_FRAME_LOG");
  return path != nullptr ? path : "";
}

FrameLog::FrameLog(const std::string& path) {
  if (!path.empty()) file_.reset(std::fopen(path.c_str(), "w"));
}

void FrameLog::Write(uint64_t serial, uint64_t refresh, uint64_t monotonic_us) {
  if (file_ == nullptr) return;
  std::fprintf(file_.get(), "%llu %llu %llu\n", static_cast<unsigned long long>(serial),
               static_cast<unsigned long long>(refresh),
               static_cast<unsigned long long>(monotonic_us));
  // Flushed line by line, so that another process can follow the log during the run.
  std::fflush(file_.get());
}

void FrameLog::WriteRate(const RefreshRate& rate) {
  if (file_ == nullptr) return;
  std::fprintf(file_.get(), "rate %.17g %d\n", rate.hz, rate.locked ? 1 : 0);
  std::fflush(file_.get());
}

}  // namespace rastex
