/*
 * Builds a quoted shell command, runs it through popen and collects both output streams and the
 * exit status. The pipe carries only stdout, so stderr takes a detour through a file named after
 * this process's id.
 */
#include "support/shot_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/scenario.h"

namespace rastex::testing {
namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  // A single quote closes, escapes and reopens the quoting: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

ShotProcess RunShotProcess(const std::vector<std::string>& args, const std::string& scratch_dir) {
  const std::filesystem::path err =
      std::filesystem::path(scratch_dir) / ("shot-stderr-" + std::to_string(getpid()) + ".txt");
  std::string command = Quote(kPictureCarrier);
  for (const auto& a : args) command += " " + Quote(a);
  command += " 2>" + Quote(err.string());
  ShotProcess run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose waits for the shell to end, so the stderr file is read only after it.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(err);
  return run;
}

}  // namespace rastex::testing
