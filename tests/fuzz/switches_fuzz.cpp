// The command line: the switch queries and the review of the whole line against a plain reading
// of their rules. (What the program does with them the scenario tests show: a whole run per
// input would keep the search shallow.) Input: parameters separated by line feeds.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/switches.h"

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

// The review against its rules read plainly: a "--word" other than --help, --version and
// --monitors is the unknown option (the first such), every other parameter counts unless a
// switch takes it.
bool Accepted(const std::string& p) {
  if (p.size() < 2 || (p[0] != '/' && p[0] != '-')) return false;
  const std::string value = p.substr(2);
  std::string upper = value;
  for (char& c : upper) c = Upper(c);
  switch (Upper(p[1])) {
    case 'H':
    case '?':
    case 'Z':
      return true;
    case 'V':
      return value == "256" || value == "16";
    case 'R':
      return value == "800" || value == "1024" || upper == "NATIV";
    case 'N':
      return value == "ologo";
    case 'S':
      return value == "ol7" || value == "wi2";
    case 'L':
      return value == "de" || value == "en";
    case 'M':  // a monitor's number, 1 to 99, written without a leading zero
      return !value.empty() && value.size() <= 2 && value[0] >= '1' && value[0] <= '9' &&
             (value.size() == 1 || (value[1] >= '0' && value[1] <= '9'));
    default:
      return false;
  }
}

void CheckReview(const std::vector<std::string>& args) {
  const rastex::CommandLineReview review = rastex::ReviewCommandLine(args);
  std::string unknown_option;
  std::vector<std::string> ignored;
  for (const auto& a : args) {
    if (a.size() > 2 && a.starts_with("--")) {
      const bool known = a == "--help" || a == "--version" || a == "--monitors";
      if (unknown_option.empty() && !known) unknown_option = a;
    } else if (!Accepted(a)) {
      ignored.push_back(a);
    }
  }
  Check(review.unknown_option == unknown_option, "the unknown option is not the first one", args);
  Check(review.ignored == ignored, "the ignored parameters differ", args);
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

  CheckReview(args);
  return 0;
}
