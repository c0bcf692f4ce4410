// Command-line switches: "/" or "-", a letter in either case, then the value (case kept).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rastex {

// Number (from 1) of the last parameter that is a switch with name's first letter, 0 if none.
int FindSwitch(const std::vector<std::string>& args, std::string_view name);
bool HasSwitch(const std::vector<std::string>& args, std::string_view name);
// The text after prefix and letter of that parameter; empty when there is none.
std::string SwitchValue(const std::vector<std::string>& args, std::string_view name);
// True when one parameter is exactly `option` ("--help"): the options every Linux program
// knows, which the one-letter switches above never match.
bool HasLongOption(const std::vector<std::string>& args, std::string_view option);

// What the program makes of a command line as a whole, before any switch is acted on.
struct CommandLineReview {
  // Parameters that change nothing, in their order: a letter no switch has, a value no switch
  // takes, a lone prefix, a word without one. The run goes on without them.
  std::vector<std::string> ignored;
  // The first "--word" that is none of --help, --version and --monitors: an option of another
  // program, or a typing error of one of these. Empty when there is none.
  std::string unknown_option;
};
CommandLineReview ReviewCommandLine(const std::vector<std::string>& args);

}  // namespace rastex
