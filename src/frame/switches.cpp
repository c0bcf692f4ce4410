#include "frame/switches.h"

namespace rastex {
namespace {

// Only a..z change; every other byte (umlauts in CP437 included) compares as it is.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSwitchFor(const std::string& param, char letter) {
  return param.size() >= 2 && (param[0] == '/' || param[0] == '-') &&
         UpperAscii(param[1]) == letter;
}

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

}  // namespace rastex
