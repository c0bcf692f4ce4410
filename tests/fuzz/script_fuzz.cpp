// The scripted host's key-name parser: any text either parses into one step per blank-separated
// token with values in their documented ranges, or fails naming the token at fault. Short scripts
// that parse are then played to the program, which must wait for more input or end with a
// documented exit code. The wall-clock parser shares the target (inputs starting with '@').
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/scripted_host.h"
#include "support/scenario.h"

namespace {

// 24 hours, 86,400,000 ms, is the longest pause or button hold accepted from the parser.
constexpr double kLongestMs = 24.0 * 60 * 60 * 1000;

// Aborting is what makes the fuzz driver count the input as a failure; a plain return would pass
// unnoticed.
void Check(bool ok, std::string_view what, std::string_view input) {
  if (ok) return;
  std::cerr << "script: " << what << " for input [" << input << "]\n";
  std::abort();
}

// Splits independently of the parser, so the two can be compared. The views point into the text,
// which must outlive them.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (i < text.size()) {
    while (i < text.size() && blank(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !blank(text[end])) ++end;
    // Trailing blanks leave end equal to i, so no empty token is added: "a  b " gives two tokens.
    if (end > i) tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

void CheckAction(const rastex::ScriptAction& a, std::string_view input) {
  using Kind = rastex::ScriptAction::Kind;
  switch (a.kind) {
    case Kind::kKeys:
      Check(!a.keys.empty(), "a key step without keys", input);
      break;
    case Kind::kButton:
      // Compares for equality instead of testing bits, so a combination of two buttons fails.
      Check(a.buttons == rastex::kMouseLeft || a.buttons == rastex::kMouseRight ||
                a.buttons == rastex::kMouseMiddle,
            "a click with no single button", input);
      // The range is stated positively, so a NaN fails too.
      Check(a.ms >= 0 && a.ms <= kLongestMs, "a hold time out of range", input);
      // A click carries a position as well as a hold time, so it goes on to the check for moves.
      [[fallthrough]];
    case Kind::kMove:
      Check(a.x >= -32768 && a.x <= 32767 && a.y >= -32768 && a.y <= 32767,
            "a position out of the 16-bit range", input);
      break;
    case Kind::kPause:
      Check(a.ms >= 0 && a.ms <= kLongestMs, "a pause out of range", input);
      break;
    case Kind::kDisplay:
      Check(a.x >= 1 && a.x <= 32767 && a.y >= 1 && a.y <= 32767, "a display size out of range",
            input);
      break;
    case Kind::kQuit:
    case Kind::kPrintScreen:
      break;
  }
}

// Short enough in real and virtual time to play to the program.
bool Playable(const std::vector<rastex::ScriptStep>& steps) {
  // Limits the steps, while the 1000 ms below applies to each action by itself: eight steps with
  // one 1000 ms pause each still pass, 8 seconds in all.
  if (steps.size() > 8) return false;
  for (const auto& step : steps) {
    for (const auto& a : step) {
      if ((a.kind == rastex::ScriptAction::Kind::kPause ||
           a.kind == rastex::ScriptAction::Kind::kButton) &&
          a.ms > 1000) {
        return false;
      }
    }
  }
  return true;
}

void CheckWallClock(std::string_view text) {
  std::string error;
  const auto t = rastex::ParseWallClock(text, &error);
  if (!t) {
    Check(!error.empty(), "a rejected date without a reason", text);
    return;
  }
  // Fields are checked one by one, so a day of 31 passes here whatever the month.
  Check(t->month >= 1 && t->month <= 12 && t->day >= 1 && t->day <= 31 && t->hour >= 0 &&
            t->hour <= 23 && t->minute >= 0 && t->minute <= 59 && t->second >= 0 &&
            t->second <= 59 && t->hundredths >= 0 && t->hundredths <= 99,
        "a date field out of range", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!input.empty() && input[0] == '@') {
    // The marker is cut off first, so a lone "@" tests the empty date.
    CheckWallClock(input.substr(1));
    return 0;
  }
  std::string error;
  const auto steps = rastex::ParseScript(input, &error);
  const auto tokens = Tokens(input);
  if (!steps) {
    Check(!error.empty(), "a rejected script without a reason", input);
    // One quoted token found in the error is enough. Input of blanks alone has no tokens and would
    // fail here, so it must parse, into zero steps.
    bool names_a_token = false;
    for (const auto token : tokens) {
      names_a_token |= error.find("\"" + std::string(token) + "\"") != std::string::npos;
    }
    Check(names_a_token, "the error does not name the bad step: " + error, input);
    return 0;
  }
  Check(steps->size() == tokens.size(), "not one step per token", input);
  for (const auto& step : *steps) {
    Check(!step.empty(), "an empty step", input);
    for (const auto& action : step) CheckAction(action, input);
  }
  // The same text parses the same way again.
  std::string again_error;
  // Compares success and the number of steps, not their contents.
  const auto again = rastex::ParseScript(input, &again_error);
  Check(again && again->size() == steps->size(), "parsing twice differs", input);

  // Longer scripts have had their parse checked by now; only the playing is skipped.
  if (!Playable(*steps)) return 0;
  rastex::testing::ScenarioConfig config;
  config.switches = {"/v256", "/nologo"};
  config.keys = std::string(input);
  const auto result = rastex::testing::RunScenario(config);
  static const std::set<int> kDocumentedCodes = {0, 1, 100, 201, 203};
  // The exit code counts only when the program is not waiting for input.
  Check(result.waiting || kDocumentedCodes.count(result.exit_code) == 1,
        "the program ends with an undocumented code " + std::to_string(result.exit_code), input);
  return 0;
}
