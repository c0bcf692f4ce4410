/*
 * Turns script text into steps of actions, and a date string into a civil time. ParseScript cuts
 * the text at blanks into tokens and each token at '&' into parts; ParseAction sends a part to the
 * mouse, display, keypad or key parser, which fills one ScriptAction. Each parser returns false
 * through Fail, which writes the message, and the first failure discards the whole script. The
 * helpers Split and ParseInt hold the strictness: empty fields survive splitting and are then
 * refused as numbers. ParseWallClock stands apart and shares only ParseInt.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/text/utf8.h"

namespace rastex {
namespace {

// How long a click holds its button; ParseMouse stores it as the action's ms, so a click is a hold
// with a fixed length.
constexpr double kClickMs = 50.0;

// One row of the key table. A text of 0 means the key carries no character.
struct KeyName {
  std::string_view name;
  HostKey key;
  char32_t text;
};

// Names match exactly, including case, and before the single-character rule is tried. Two names
// may share a key, as Esc and Escape do. The array size must grow with the list, as surplus
// entries don't compile and missing ones would leave rows with empty names.
constexpr std::array<KeyName, 52> kKeyNames = {{
    {"F1", HostKey::kF1, 0},
    {"F2", HostKey::kF2, 0},
    {"F3", HostKey::kF3, 0},
    {"F4", HostKey::kF4, 0},
    {"F5", HostKey::kF5, 0},
    {"F6", HostKey::kF6, 0},
    {"F7", HostKey::kF7, 0},
    {"F8", HostKey::kF8, 0},
    {"F9", HostKey::kF9, 0},
    {"F10", HostKey::kF10, 0},
    {"F11", HostKey::kF11, 0},
    {"F12", HostKey::kF12, 0},
    {"Enter", HostKey::kEnter, 0},
    {"Escape", HostKey::kEscape, 0},
    {"Esc", HostKey::kEscape, 0},
    {"Space", HostKey::kCharacter, U' '},
    {"Backspace", HostKey::kBackspace, 0},
    {"Tab", HostKey::kTab, 0},
    {"Left", HostKey::kLeft, 0},
    {"Right", HostKey::kRight, 0},
    {"Up", HostKey::kUp, 0},
    {"Down", HostKey::kDown, 0},
    {"Home", HostKey::kHome, 0},
    {"End", HostKey::kEnd, 0},
    {"PgUp", HostKey::kPageUp, 0},
    {"PgDn", HostKey::kPageDown, 0},
    {"Ins", HostKey::kInsert, 0},
    {"Del", HostKey::kDelete, 0},
    {"KP_0", HostKey::kKp0, 0},
    {"KP_1", HostKey::kKp1, 0},
    {"KP_2", HostKey::kKp2, 0},
    {"KP_3", HostKey::kKp3, 0},
    {"KP_4", HostKey::kKp4, 0},
    {"KP_5", HostKey::kKp5, 0},
    {"KP_6", HostKey::kKp6, 0},
    {"KP_7", HostKey::kKp7, 0},
    {"KP_8", HostKey::kKp8, 0},
    {"KP_9", HostKey::kKp9, 0},
    {"KP_Left", HostKey::kKpLeft, 0},
    {"KP_Right", HostKey::kKpRight, 0},
    {"KP_Up", HostKey::kKpUp, 0},
    {"KP_Down", HostKey::kKpDown, 0},
    {"KP_Home", HostKey::kKpHome, 0},
    {"KP_End", HostKey::kKpEnd, 0},
    {"KP_PgUp", HostKey::kKpPageUp, 0},
    {"KP_PgDn", HostKey::kKpPageDown, 0},
    {"KP_Ins", HostKey::kKpInsert, 0},
    {"KP_Del", HostKey::kKpDelete, 0},
    {"KP_Begin", HostKey::kKpCenter, 0},
    {"KP_Enter", HostKey::kKpEnter, 0},
    {"PrintScreen", HostKey::kPrintScreen, 0},
    {"Print", HostKey::kPrintScreen, 0},
}};

struct ButtonName {
  std::string_view name;
  uint8_t bits;
};
constexpr std::array<ButtonName, 3> kButtonNames = {
    {{"left", kMouseLeft}, {"right", kMouseRight}, {"middle", kMouseMiddle}}};

struct ModifierName {
  std::string_view prefix;
  KeyMods mod;
};
// Each prefix includes its plus sign, so stripping one leaves the key name or the next modifier at
// the front.
constexpr std::array<ModifierName, 3> kModifierNames = {
    {{"Alt+", KeyMods::kAlt}, {"Ctrl+", KeyMods::kCtrl}, {"Shift+", KeyMods::kShift}}};

// One code point from UTF-8 that must fill `text` exactly.
std::optional<char32_t> SingleCodePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const Utf8Char c = DecodeUtf8(text);
  // Comparing the decoded length with the whole size refuses longer text: "ab" decodes to 'a' with
  // length 1, not 2.
  if (!c.well_formed || c.length != text.size()) return std::nullopt;
  return c.code_point;
}

// Returns one part more than there are separators, so empty text gives one empty part and "10,,20"
// gives three. The parts are views into the text and live only as long as it does.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // At the last part end is npos, and substr cuts the oversized length down to what is left.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Accepts a decimal number that fills the text, with an optional minus. from_chars skips no blanks
// and takes no plus sign, and it reports overflow through ec. It also stops quietly at the first
// non-digit, so the end check is what refuses "12a".
std::optional<int> ParseInt(std::string_view text, int min, int max) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// Always returns false, so a parser can report and leave in one statement. The error pointer may
// be null, in which case only the result tells of the failure.
bool Fail(std::string* error, std::string_view token, std::string_view why) {
  if (error) *error = "bad script step \"" + std::string(token) + "\": " + std::string(why);
  return false;
}

// Case changes cover ASCII letters only; other characters, such as digits or "ä", pass through
// unchanged.
char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }
char32_t Upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

bool ParseKey(std::string_view token, std::string_view part, ScriptAction& action,
              std::string* error) {
  KeyMods mods = KeyMods::kNone;
  std::string_view rest = part;
  // Passes repeat until no prefix matches, so modifiers may come in any order: "Shift+Alt+T" loses
  // Shift+ in the first pass and Alt+ in the second.
  for (bool again = true; again;) {
    again = false;
    for (const auto& m : kModifierNames) {
      // The strict size comparison leaves at least one byte for the key. "Alt+" alone is therefore
      // not stripped here; the short form below reads it as Alt with the '+' key.
      if (rest.size() > m.prefix.size() && rest.substr(0, m.prefix.size()) == m.prefix) {
        mods = mods | m.mod;
        rest.remove_prefix(m.prefix.size());
        again = true;
      }
    }
  }
  // "AltT": the short form of Alt+T.
  if (mods == KeyMods::kNone && rest.size() == 4 && rest.substr(0, 3) == "Alt") {
    mods = KeyMods::kAlt;
    rest.remove_prefix(3);
  }
  KeyPress press;
  press.mods = mods;
  bool found = false;
  for (const auto& k : kKeyNames) {
    if (k.name == rest) {
      press.key = k.key;
      press.text = k.text;
      found = true;
      break;
    }
  }
  if (!found) {
    const auto c = SingleCodePoint(rest);
    // Control characters are refused, since keys such as Enter and Tab have names of their own.
    if (!c || *c < 0x20 || *c == 0x7F) {
      return Fail(error, token, "unknown key name \"" + std::string(rest) + "\"");
    }
    press.key = HostKey::kCharacter;
    press.text = *c;
    // Alt and Ctrl win over Shift here, so "Alt+T" and "Alt+t" give the same press, and
    // "Ctrl+Shift+T" carries 't' with both modifiers set.
    if (HasMod(mods, KeyMods::kAlt) || HasMod(mods, KeyMods::kCtrl)) {
      press.text = Lower(*c);
    } else if (HasMod(mods, KeyMods::kShift)) {
      press.text = Upper(*c);
    }
  }
  // Becomes an action of its own kind with no key press in it, and any modifiers are dropped.
  if (press.key == HostKey::kPrintScreen) {
    action.kind = ScriptAction::Kind::kPrintScreen;
    return true;
  }
  action.kind = ScriptAction::Kind::kKeys;
  action.keys.push_back(press);
  return true;
}

bool ParseAltKeypad(std::string_view token, std::string_view digits, ScriptAction& action,
                    std::string* error) {
  if (digits.empty() || digits.size() > 3 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return Fail(error, token, "expected Alt+KP:<1 to 3 digits>");
  }
  action.kind = ScriptAction::Kind::kKeys;
  for (const char d : digits) {
    KeyPress press;
    // Relies on kKp0 to kKp9 having consecutive values in HostKey.
    press.key = static_cast<HostKey>(static_cast<int>(HostKey::kKp0) + (d - '0'));
    press.mods = KeyMods::kAlt;
    action.keys.push_back(press);
  }
  // The release ends the sequence, so "120" produces four presses: three digits with Alt held,
  // then this one without modifiers. The number itself is never computed or range-checked here.
  action.keys.push_back(KeyPress{HostKey::kAltRelease, 0, KeyMods::kNone});
  return true;
}

// Leaves bits untouched when the name is unknown.
bool ParseButtonName(std::string_view name, uint8_t& bits) {
  for (const auto& b : kButtonNames) {
    if (b.name == name) {
      bits = b.bits;
      return true;
    }
  }
  return false;
}

// click:X,Y[,button]  hold:X,Y,MS[,button]  move:X,Y
bool ParseMouse(std::string_view token, std::string_view verb, std::string_view args,
                ScriptAction& action, std::string* error) {
  const auto fields = Split(args, ',');
  const bool hold = verb == "hold";
  const bool move = verb == "move";
  const size_t needed = hold ? 3 : 2;
  // click and hold accept one optional field, the button, after the needed ones; move accepts
  // none. That gives 2 or 3 fields for click, 3 or 4 for hold and exactly 2 for move.
  const size_t allowed = move ? 2 : needed + 1;
  const std::string usage = hold   ? "expected hold:X,Y,MS[,left|right|middle]"
                            : move ? "expected move:X,Y"
                                   : "expected click:X,Y[,left|right|middle]";
  if (fields.size() < needed || fields.size() > allowed) return Fail(error, token, usage);
  const auto x = ParseInt(fields[0], -32768, 32767);
  const auto y = ParseInt(fields[1], -32768, 32767);
  if (!x || !y) return Fail(error, token, usage + " (X and Y are whole numbers)");
  action.x = *x;
  action.y = *y;
  if (move) {
    action.kind = ScriptAction::Kind::kMove;
    return true;
  }
  action.kind = ScriptAction::Kind::kButton;
  action.ms = kClickMs;
  // Stays in force when no button is named, because the check below then never calls
  // ParseButtonName.
  action.buttons = kMouseLeft;
  if (hold) {
    // The upper limit is one day, 86,400,000 ms, which fits in an int.
    const auto ms = ParseInt(fields[2], 0, 24 * 60 * 60 * 1000);
    if (!ms) return Fail(error, token, usage + " (MS is a whole number of milliseconds)");
    action.ms = *ms;
  }
  // The index of the optional button equals the needed count: field 2 for click, field 3 for hold.
  if (fields.size() == needed + 1 && !ParseButtonName(fields[needed], action.buttons)) {
    return Fail(error, token,
                "unknown button \"" + std::string(fields[needed]) + "\" (left, right or middle)");
  }
  return true;
}

// display:WxH
bool ParseDisplay(std::string_view token, std::string_view args, ScriptAction& action,
                  std::string* error) {
  const auto fields = Split(args, 'x');
  const std::string usage = "expected display:WxH (whole numbers of pixels, 1 to 32767)";
  if (fields.size() != 2) return Fail(error, token, usage);
  const auto w = ParseInt(fields[0], 1, 32767);
  const auto h = ParseInt(fields[1], 1, 32767);
  if (!w || !h) return Fail(error, token, usage);
  action.kind = ScriptAction::Kind::kDisplay;
  action.x = *w;
  action.y = *h;
  return true;
}

bool ParseAction(std::string_view token, std::string_view part, ScriptAction& action,
                 std::string* error) {
  const size_t colon = part.find(':');
  // A colon at the very start doesn't mark a verb, so ":" by itself reaches ParseKey as a
  // character.
  if (colon != std::string_view::npos && colon > 0 && part.size() > 1) {
    const std::string_view verb = part.substr(0, colon);
    const std::string_view args = part.substr(colon + 1);
    if (verb == "click" || verb == "hold" || verb == "move") {
      return ParseMouse(token, verb, args, action, error);
    }
    if (verb == "pause") {
      const auto ms = ParseInt(args, 0, 24 * 60 * 60 * 1000);
      if (!ms) return Fail(error, token, "expected pause:MS (whole milliseconds)");
      action.kind = ScriptAction::Kind::kPause;
      action.ms = *ms;
      return true;
    }
    if (verb == "display") return ParseDisplay(token, args, action, error);
    // Must be caught here: without the colon split, ParseKey would strip Alt+ and look for a key
    // called "KP:120".
    if (verb == "Alt+KP") return ParseAltKeypad(token, args, action, error);
    return Fail(error, token, "unknown step \"" + std::string(verb) + ":\"");
  }
  if (part == "Quit") {
    action.kind = ScriptAction::Kind::kQuit;
    return true;
  }
  return ParseKey(token, part, action, error);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Blank or empty text gives an empty list of steps, which differs from the nullopt of a failure.
// The error is written only on failure.
std::optional<std::vector<ScriptStep>> ParseScript(std::string_view script, std::string* error) {
  std::vector<ScriptStep> steps;
  size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && IsBlank(script[i])) ++i;
    size_t end = i;
    while (end < script.size() && !IsBlank(script[end])) ++end;
    // Only trailing blanks were left, so there is no further token.
    if (end == i) break;
    const std::string_view token = script.substr(i, end - i);
    i = end;
    ScriptStep step;
    // '&' joins actions; a lone '&' (or one at either end) is the character itself.
    std::vector<std::string_view> parts = {token};
    if (token.size() > 1 && token.find('&') != std::string_view::npos) parts = Split(token, '&');
    for (const std::string_view part : parts) {
      if (part.empty()) {
        Fail(error, token, "empty part around '&'");
        return std::nullopt;
      }
      ScriptAction action;
      // The whole token goes along with the part so that the message can quote the step as
      // written.
      if (!ParseAction(token, part, action, error)) return std::nullopt;
      step.push_back(std::move(action));
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

std::optional<CivilTime> ParseWallClock(std::string_view text, std::string* error) {
  // YYYY-MM-DDTHH:MM[:SS[.FF]]
  const auto fail = [&](std::string_view why) -> std::optional<CivilTime> {
    if (error) *error = "bad date and time \"" + std::string(text) + "\": " + std::string(why);
    return std::nullopt;
  };
  // The length test comes first because the separator tests index up to position 13 and the
  // fixed-width fields below reach position 15.
  if (text.size() < 16 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':') {
    return fail("expected YYYY-MM-DDTHH:MM[:SS[.FF]]");
  }
  CivilTime t;
  const auto year = ParseInt(text.substr(0, 4), 1, 9999);
  const auto month = ParseInt(text.substr(5, 2), 1, 12);
  const auto day = ParseInt(text.substr(8, 2), 1, 31);
  const auto hour = ParseInt(text.substr(11, 2), 0, 23);
  const auto minute = ParseInt(text.substr(14, 2), 0, 59);
  if (!year || !month || !day || !hour || !minute) return fail("a field is out of range");
  t.year = *year;
  t.month = *month;
  t.day = *day;
  t.hour = *hour;
  t.minute = *minute;
  std::string_view rest = text.substr(16);
  if (!rest.empty()) {
    if (rest.size() < 3 || rest[0] != ':') return fail("expected :SS after the minutes");
    const auto second = ParseInt(rest.substr(1, 2), 0, 59);
    if (!second) return fail("seconds out of range");
    t.second = *second;
    // Removes the colon and both digits, so only a fraction may remain; a trailing "Z", for
    // example, is refused.
    rest.remove_prefix(3);
    if (!rest.empty()) {
      if (rest[0] != '.' || rest.size() < 2 || rest.size() > 3) {
        return fail("expected .F or .FF after the seconds");
      }
      const auto fraction = ParseInt(rest.substr(1), 0, 99);
      if (!fraction) return fail("bad fraction of a second");
      // A single digit counts tenths: ".5" has size 2 and gives 50, while ".05" gives 5 and ".42"
      // gives 42.
      t.hundredths = rest.size() == 2 ? *fraction * 10 : *fraction;
    }
  }
  const std::chrono::year_month_day ymd{std::chrono::year(t.year),
                                        std::chrono::month(static_cast<unsigned>(t.month)),
                                        std::chrono::day(static_cast<unsigned>(t.day))};
  // The day was checked only against 31, so this is what refuses February 30. It must precede the
  // weekday, because converting such a date to sys_days would silently roll over into March.
  if (!ymd.ok()) return fail("no such day");
  // c_encoding counts from Sunday as 0, so 1995-03-31, a Friday, gives 5.
  t.weekday = static_cast<int>(std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
  return t;
}

}  // namespace rastex
