#include "frame/switches.h"

#include <array>

#include "frame/monitors.h"
#include "frame/resolutions.h"
#include "platform/text/language.h"

namespace rastex {
namespace {

// Only a..z change; every other byte (umlauts in CP437 included) compares as it is.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSwitchFor(const std::string& param, char letter) {
  return param.size() >= 2 && (param[0] == '/' || param[0] == '-') &&
         UpperAscii(param[1]) == letter;
}

// The values the program compares each switch's with, by letter; kAnyValue where it only asks
// whether the switch is there. /r and /l take what their own tables name, /m a number.
constexpr std::string_view kAnyValue = "*";
struct KnownSwitch {
  char letter;
  std::array<std::string_view, 4> values;  // empty entries unused
};
constexpr std::array<KnownSwitch, 9> kKnownSwitches = {{
    {'H', {kAnyValue}},
    {'?', {kAnyValue}},
    {'Z', {kAnyValue}},
    {'V', {"256", "16"}},
    {'R', {}},  // the resolutions' start switches
    {'N', {"ologo"}},
    {'S', {"ol7", "wi2"}},
    {'L', {}},  // the languages' own names
    {'M', {}},  // a monitor's number
}};

bool Takes(const KnownSwitch& known, std::string_view value) {
  if (known.letter == 'L') return LanguageNamed(value).has_value();
  if (known.letter == 'R') return ResolutionOfStartSwitch(value).has_value();
  if (known.letter == 'M') return MonitorNumber(value).has_value();
  for (std::string_view v : known.values) {
    if (v.empty()) continue;
    if (v == kAnyValue || v == value) return true;
  }
  return false;
}

bool IsKnownSwitch(const std::string& param) {
  if (param.size() < 2 || (param[0] != '/' && param[0] != '-')) return false;
  for (const KnownSwitch& known : kKnownSwitches) {
    if (UpperAscii(param[1]) == known.letter)
      return Takes(known, std::string_view(param).substr(2));
  }
  return false;
}

bool IsLongOption(const std::string& param) { return param.size() > 2 && param.starts_with("--"); }

}  // namespace

int FindSwitch(const std::vector<std::string>& args, std::string_view name) {
  if (name.empty()) return 0;
  const char letter = UpperAscii(name[0]);
  // From the last parameter down, so the last occurrence of a letter wins.
  for (int i = static_cast<int>(args.size()); i > 0; --i) {
    if (IsSwitchFor(args[i - 1], letter)) return i;
  }
  return 0;
}

bool HasSwitch(const std::vector<std::string>& args, std::string_view name) {
  return FindSwitch(args, name) != 0;
}

std::string SwitchValue(const std::vector<std::string>& args, std::string_view name) {
  const int i = FindSwitch(args, name);
  return i > 0 ? args[i - 1].substr(2) : std::string();
}

bool HasLongOption(const std::vector<std::string>& args, std::string_view option) {
  for (const std::string& a : args) {
    if (a == option) return true;
  }
  return false;
}

CommandLineReview ReviewCommandLine(const std::vector<std::string>& args) {
  CommandLineReview review;
  for (const std::string& a : args) {
    if (IsLongOption(a)) {
      const bool known = a == "--help" || a == "--version" || a == "--monitors";
      if (review.unknown_option.empty() && !known) {
        review.unknown_option = a;
      }
    } else if (!IsKnownSwitch(a)) {
      review.ignored.push_back(a);
    }
  }
  return review;
}

}  // namespace rastex
