// What every part of rastex-shot reports with: the exit codes and the complaint on stderr.
#pragma once

#include <string>

namespace rastex::shot {

inline constexpr int kUsageError = 2;
inline constexpr int kRunFailed = 1;

// A bad command line, script or input file; the message says which and why.
struct UsageError {
  std::string message;
};

// A message to the user. It may carry names from the command line, which must not reach the
// terminal as commands.
void Complain(const std::string& message);

}  // namespace rastex::shot
