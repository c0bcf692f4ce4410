// The command line: the switch queries against a plain reading of their rules, then the whole
// program started with those parameters, which must wait at its first screen or end with one of
// its documented exit codes. Input: parameters separated by line feeds.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/switches.h"
#include "support/scenario.h"

namespace {

void Check(bool ok, std::string_view what, const std::vector<std::string>& args) {
  if (ok) return;
  std::cerr << "switches: " << what << " for parameters:";
  for (const auto& a : args) std::cerr << " [" << a << "]";
  std::cerr << "\n";
  std::abort();
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The last parameter (numbered from 1) that is "/" or "-", then the letter in either case.
int ExpectedIndex(const std::vector<std::string>& args, char letter) {
  for (int i = static_cast<int>(args.size()); i >= 1; --i) {
    const std::string& p = args[i - 1];
    if (p.size() >= 2 && (p[0] == '/' || p[0] == '-') && Upper(p[1]) == Upper(letter)) return i;
  }
  return 0;
}

void CheckQueries(const std::vector<std::string>& args, char letter) {
  const std::string name(1, letter);
  const int expected = ExpectedIndex(args, letter);
  Check(rastex::FindSwitch(args, name) == expected, "FindSwitch picks the wrong parameter", args);
  Check(rastex::HasSwitch(args, name) == (expected != 0), "HasSwitch disagrees", args);
  const std::string value = expected ? args[expected - 1].substr(2) : std::string();
  Check(rastex::SwitchValue(args, name) == value, "SwitchValue is not the rest after the letter",
        args);
  // Only the first character of the name counts.
  Check(rastex::FindSwitch(args, name + "ologo") == expected, "the name's tail is looked at", args);
}

bool AskedForHelp(const std::vector<std::string>& args) {
  return ExpectedIndex(args, 'h') != 0 || ExpectedIndex(args, '?') != 0;
}

// "--help" and "--version" as whole parameters answer before any switch is looked at.
bool AskedForLongOption(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (a == "--help" || a == "--version") return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty() || args.empty()) args.push_back(current);
  if (args.size() > 16) return 0;

  for (const char letter : {'h', '?', 'V', 'v', 'R', 'N', 'S', 'x', '\xe4', '\x84', '/', '-'}) {
    CheckQueries(args, letter);
  }
  for (const auto& a : args) {
    if (a.size() >= 2) CheckQueries(args, a[1]);
  }
  Check(rastex::FindSwitch(args, "") == 0, "an empty name matches", args);

  // The program itself with these parameters and no input: it shows its first screen and waits
  // for a key, or ends with the help (1) or the answer to a long option (0), never anything else.
  // The star-field demo is left out: it runs for seconds before it waits, and has tests of its own.
  const std::string demo = rastex::SwitchValue(args, "S");
  if (demo == "ol7" || demo == "wi2") return 0;
  rastex::testing::ScenarioConfig config;
  config.switches = args;
  const auto result = rastex::testing::RunScenario(config);
  if (result.waiting) {
    Check(!AskedForHelp(args) && !AskedForLongOption(args), "waits although the help was asked for",
          args);
    Check(result.graphics_open, "waits without a screen", args);
  } else if (AskedForLongOption(args)) {
    Check(result.exit_code == 0,
          "ends with code " + std::to_string(result.exit_code) + " after --help or --version",
          args);
    Check(!result.ConsoleLines().empty(), "answers --help or --version with nothing", args);
  } else {
    Check(result.exit_code == 1 && AskedForHelp(args),
          "ends with code " + std::to_string(result.exit_code) + " without input", args);
    Check(result.ConsoleLines().size() >= 11, "ends with 1 but no help text", args);
  }
  return 0;
}
