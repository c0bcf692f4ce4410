// rastex-shot run as its own process, as a user runs it from the shell.
#pragma once

#include <string>
#include <vector>

namespace rastex::testing {

struct ShotProcess {
  std::string out;  // stdout
  std::string err;  // stderr
  int status = -1;  // exit status, -1 when it did not exit normally
};

// Runs the built rastex-shot with `args`; its stderr goes through a file under `scratch_dir`.
ShotProcess RunShotProcess(const std::vector<std::string>& args, const std::string& scratch_dir);

}  // namespace rastex::testing
