/*
 * Takes the run's language from the L switch, else from the caller, and cuts texts into lines that
 * are views into the text passed in.
 */
#include "frame/texts.h"

#include "frame/switches.h"

namespace rastex {

Language LanguageOfRun(const std::vector<std::string>& args, Language user) {
  return LanguageNamed(SwitchValue(args, "L")).value_or(user);
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a further '\n', end is npos and substr takes the whole rest. "a\n\nb" gives "a", an
    // empty line and "b".
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace rastex
