#include "run.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include "idle_host.h"
#include "menu/run_program.h"
#include "platform/image/png_writer.h"
#include "usage.h"

namespace rastex::shot {
namespace {

bool WriteScreen(const std::string& path, const RunResult& run, std::string* error) {
  if (run.frame.empty()) {
    *error = path + ": there is no screen, graphics mode was never opened";
    return false;
  }
  if (EndsWith(path, ".raw")) return rastex::WriteRawDumpFile(path, run.frame, error);
  return rastex::WritePngFile(path, run.frame, run.dac, {}, error);
}

// Steps are separated by blanks, so the script's words name them in order.
std::vector<std::string> ScriptWords(const std::string& keys) {
  std::vector<std::string> words;
  std::istringstream in(keys);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void PrintStepReport(const std::string& keys, const std::vector<double>& ready_after_ms) {
  const std::vector<std::string> words = ScriptWords(keys);
  for (size_t i = 0; i < words.size(); ++i) {
    std::cout << "step " << i + 1 << ' ' << words[i];
    if (i < ready_after_ms.size()) {
      std::cout << " ready " << std::fixed << std::setprecision(1) << ready_after_ms[i];
    } else {
      std::cout << " ended";
    }
    std::cout << '\n';
  }
}

void PrintButtons(const std::vector<rastex::ButtonPlace>& buttons) {
  for (const rastex::ButtonPlace& b : buttons) {
    std::cout << "button " << b.name << ' ' << b.x0 << ' ' << b.y0 << ' ' << b.x1 << ' ' << b.y1
              << '\n';
  }
}

}  // namespace

RunResult RunOnce(const RunRequest& request) {
  std::string error;
  auto steps = rastex::ParseScript(request.keys, &error);
  if (!steps) throw UsageError{"--keys: " + error};
  IdleHost host(request.host, std::move(*steps), request.idle_ms);
  RunResult result;
  rastex::RunOptions options;
  options.on_stop = [&result](const rastex::Program& p) {
    result.buttons = rastex::ButtonPlaces(p);
  };
  try {
    result.exit_code = rastex::RunProgram(request.switches, host, options);
  } catch (const rastex::ScriptWaiting&) {
    result.waiting = true;
  }
  result.ready_after_ms = host.ready_after_ms();
  result.frame = host.frame();
  result.dac = host.dac();
  result.console = host.console_transcript();
  result.errors = host.error_transcript();
  return result;
}

int RunShot(const ShotOptions& o) {
  RunResult run;
  try {
    run = RunOnce({o.keys, o.idle_ms, o.host, o.switches});
  } catch (const UsageError& e) {
    Complain(e.message);
    return kUsageError;
  }
  std::cout << run.console;
  if (!run.console.empty() && run.console.back() != '\n') std::cout << '\n';
  if (o.report_steps) PrintStepReport(o.keys, run.ready_after_ms);
  if (o.buttons) PrintButtons(run.buttons);
  std::cout << (run.waiting ? "waiting" : "exit " + std::to_string(run.exit_code)) << std::endl;
  std::cerr << run.errors;
  std::string error;
  if (run.waiting && !o.out.empty() && !WriteScreen(o.out, run, &error)) {
    Complain("cannot write " + error);
    return kRunFailed;
  }
  return 0;
}

}  // namespace rastex::shot
