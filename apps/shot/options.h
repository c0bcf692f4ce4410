// The command line of rastex-shot: what it asks for, read from the arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/scripted_host.h"

namespace rastex::shot {

struct ShotOptions {
  std::string keys;
  std::string out;
  double idle_ms = 0;
  std::string export_dir;                         // --all
  std::vector<rastex::DisplaySize> export_sizes;  // --size
  std::string describe_edid;                      // --describe-edid
  bool report_steps = false;
  bool buttons = false;
  bool texts = false;  // --texts
  std::string motion;  // --motion NAME or "list"
  double refresh_hz = 60;
  int frames = 1;
  std::string out_dir;
  bool display_given = false;
  bool date_given = false;
  bool seed_given = false;
  rastex::ScriptedHostConfig host;
  std::vector<std::string> switches;
};

// Options first; the first argument that is not one (or "--") starts the program's switches.
// A bad argument throws UsageError.
ShotOptions ParseCommandLine(const std::vector<std::string>& args, bool& help);

bool EndsWith(std::string_view s, std::string_view tail);

}  // namespace rastex::shot
