// One run of the program on a key script, and the report of it on stdout.
#pragma once

#include <string>
#include <vector>

#include "menu/panel.h"
#include "options.h"
#include "platform/headless/scripted_host.h"

namespace rastex::shot {

struct RunRequest {
  std::string keys;
  double idle_ms = 0;
  rastex::ScriptedHostConfig host;
  std::vector<std::string> switches;
};

struct RunResult {
  bool waiting = false;
  int exit_code = 0;  // when !waiting
  rastex::Surface frame;
  rastex::DacPalette dac;
  std::string console;
  std::string errors;
  std::vector<double> ready_after_ms;
  std::vector<rastex::ButtonPlace> buttons;
  std::vector<rastex::DrawnText> texts;  // since the screen was last cleared
};

// The texts of a run, one a line as --texts prints them.
std::string TextLines(const std::vector<rastex::DrawnText>& texts);

// One run of the program on a script. A bad script throws UsageError.
RunResult RunOnce(const RunRequest& request);

// One run of the program on the script of `o`. Prints the transcript and the end line and
// writes the screen; returns the exit status.
int RunShot(const ShotOptions& o);

}  // namespace rastex::shot
