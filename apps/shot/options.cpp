/*
 * Turns the arguments into a ShotOptions and refuses what cannot be carried out, throwing a
 * UsageError whose message names the option. One loop takes the options from left to right, and
 * small parsers turn their texts into numbers, sizes, monitors or bytes, some of them writing
 * straight into the host configuration. The first argument that is no option ends the loop, and
 * the rest become the program's switches. Rules that tie several options together are checked
 * last, so the order in which they were given does not matter to them.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>

#include "edid_file.h"
#include "platform/edid/edid.h"
#include "platform/pc/video_bios.h"
#include "platform/text/language.h"
#include "usage.h"

namespace rastex::shot {
namespace {

// The whole text must be the number: "60x", " 60", "+60", an empty text and a value too big for
// int all give nullopt. A minus sign is accepted, so callers check the range themselves.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The text is split at the first x, and both halves must be whole positive numbers. "800x600x2"
// fails because "600x2" is not a number.
rastex::DisplaySize ParseSize(std::string_view option, std::string_view text) {
  const size_t x = text.find('x');
  if (x != std::string_view::npos) {
    const auto w = ParseInt(text.substr(0, x));
    const auto h = ParseInt(text.substr(x + 1));
    if (w && h && *w > 0 && *h > 0) return {*w, *h};
  }
  throw UsageError{std::string(option) + ": \"" + std::string(text) +
                   "\" is not a size like 800x600"};
}

// The result holds at least one size, which ParseDisplay relies on when it takes the front. An
// empty item, as in "800x600,", reaches ParseSize as an empty text and throws.
std::vector<rastex::DisplaySize> ParseSizeList(std::string_view option, std::string_view text) {
  std::vector<rastex::DisplaySize> sizes;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // At the last item comma is npos, and the huge count left by the subtraction makes substr run
    // to the end of the text.
    sizes.push_back(ParseSize(option, text.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return sizes;
}

void ParseDisplay(rastex::ScriptedHostConfig& host, std::string_view text) {
  if (text == "none") {
    host.display_modes.clear();
    return;
  }
  const std::vector<rastex::DisplaySize> sizes = ParseSizeList("--display", text);
  rastex::DisplaySize desktop = sizes.front();
  for (const rastex::DisplaySize s : sizes) {
    // The size with the largest area becomes the desktop, and the earlier one wins a tie.
    // "640x480,1024x768,800x600" gives 1024x768, wherever it stands in the list.
    if (s.width * s.height > desktop.width * desktop.height) desktop = s;
  }
  rastex::SetScriptedDisplay(host, sizes, desktop);
}

std::vector<rastex::DisplaySize> ParseExportSizes(std::string_view text) {
  std::vector<rastex::DisplaySize> sizes = ParseSizeList("--size", text);
  // One size that cannot be laid out refuses the whole list, before any export has started.
  for (const rastex::DisplaySize s : sizes) {
    if (!rastex::pc::IsServedFrameSize(s)) {
      throw UsageError{"--size: " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                       " is not a size rastex lays out (640x480 up to 7680x4320, either way "
                       "up, from 9:16 to 32:9)"};
    }
  }
  return sizes;
}

// "WxH[@EDIDFILE],...": monitors side by side from left to right, the frame on the first.
void ParseMonitors(rastex::ScriptedHostConfig& host, std::string_view text) {
  // A repeated --monitors replaces the earlier list instead of adding to it.
  host.monitors.clear();
  int x = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma - start);
    // Only the first @ separates size and file, so the path may hold another one. It cannot hold a
    // comma, since the list is split at commas first.
    const size_t at = item.find('@');
    const rastex::DisplaySize size = ParseSize("--monitors", item.substr(0, at));
    rastex::MonitorInfo m;
    m.connector = "Virtual-" + std::to_string(host.monitors.size() + 1);
    m.x = x;
    m.width = size.width;
    m.height = size.height;
    m.refresh_mhz = 60000;
    if (at != std::string_view::npos) {
      try {
        m.edid = ReadEdidFile(std::string(item.substr(at + 1)));
      } catch (const UsageError& e) {
        // ReadEdidFile does not know which option asked for the file, so the option's name is put
        // in front here.
        throw UsageError{"--monitors: " + e.message};
      }
      const rastex::edid::Edid facts = rastex::edid::Decode(m.edid);
      m.maker = facts.manufacturer;
      m.model = facts.name;
    }
    // A monitor without an EDID, or whose EDID gives no name, goes by its connector, such as
    // "Virtual-2".
    m.name = m.model.empty() ? m.connector : m.model;
    // Each monitor starts where the one before ends: "1920x1080,1280x1024" puts them at x 0 and
    // 1920.
    x += size.width;
    host.monitors.push_back(std::move(m));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // front() exists here, because the loop either adds a monitor or throws.
  rastex::ApplyMonitor(host, host.monitors.front());
}

// Gives -1 for anything but a hexadecimal digit, the same value ParseAnswer uses for a digit
// beyond the end of the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ParseAnswer(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (++i >= text.size()) throw UsageError{"--answer: a lone \\ at the end"};
    switch (text[i]) {
      case 'n':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 't':
        bytes += '\t';
        break;
      case '\\':
        bytes += '\\';
        break;
      case 'x': {
        // Both digits are looked up only within the text. "\x41" gives 4 * 16 + 1 = 65, the letter
        // A.
        const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) throw UsageError{"--answer: \\x needs two hexadecimal digits"};
        bytes += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; stepping past the x is left to the loop's own ++i.
        i += 2;
        break;
      }
      default:
        throw UsageError{std::string("--answer: unknown escape \\") + text[i]};
    }
  }
  return bytes;
}

constexpr int kMaxInt = std::numeric_limits<int>::max();

// `text` as a whole number from `low` to `high`; else why not, as "OPTION: "TEXT" is not WHAT".
int NumberIn(const std::string& option, const std::string& text, int low, int high,
             const std::string& what) {
  const auto n = ParseInt(text);
  if (!n || *n < low || *n > high) throw UsageError{option + ": \"" + text + "\" is not " + what};
  return *n;
}

}  // namespace

bool EndsWith(std::string_view s, std::string_view tail) {
  // The length is compared first, since the unsigned subtraction would wrap round for a text
  // shorter than the tail. The match is case-sensitive, so ".PNG" is no ".png".
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// `help` is only ever set to true here, so the caller must start it as false. A repeated option
// overwrites the value given before.
ShotOptions ParseCommandLine(const std::vector<std::string>& args, bool& help) {
  ShotOptions o;
  size_t i = 0;
  // An empty value names nothing (a file, a size, a number); only a script and console input
  // may be empty, and are then what leaving them out gives.
  auto value = [&](const std::string& name) -> const std::string& {
    // Returns the argument after the option and moves i onto it, so the loop's ++i then goes on to
    // the next option. It must be called just once per option.
    if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
    if (args[i + 1].empty() && name != "--keys" && name != "--answer") {
      throw UsageError{name + " needs a value, not an empty one"};
    }
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    // This reference is bound to the option itself and still names it after value() has moved i
    // on.
    const std::string& a = args[i];
    // The "--" itself is dropped, which lets the first switch after it begin with two dashes.
    if (a == "--") {
      ++i;
      break;
    }
    if (a.rfind("--", 0) != 0) break;
    if (a == "--help") {
      help = true;
    } else if (a == "--keys") {
      o.keys = value(a);
    } else if (a == "--out") {
      o.out = value(a);
      if (!EndsWith(o.out, ".png") && !EndsWith(o.out, ".raw")) {
        throw UsageError{"--out: \"" + o.out + "\" must end in .png or .raw"};
      }
    } else if (a == "--no-vesa") {
      o.host.vesa = false;
    } else if (a == "--no-terminal") {
      o.host.input_is_terminal = false;
    } else if (a == "--no-mouse") {
      o.host.mouse = false;
    } else if (a == "--display") {
      ParseDisplay(o.host, value(a));
      o.display_given = true;
    } else if (a == "--monitors") {
      ParseMonitors(o.host, value(a));
      o.display_given = true;
    } else if (a == "--answer") {
      o.host.console_input = ParseAnswer(value(a));
    } else if (a == "--date") {
      std::string error;
      const auto t = rastex::ParseWallClock(value(a), &error);
      if (!t) throw UsageError{"--date: " + error};
      o.host.wall_clock_start = *t;
      o.date_given = true;
    } else if (a == "--seed") {
      o.host.random_seed =
          static_cast<uint32_t>(NumberIn(a, value(a), 0, kMaxInt, "a number >= 0"));
      o.seed_given = true;
    } else if (a == "--lang") {
      const auto lang = rastex::LanguageNamed(value(a));
      // After value() args[i] is the language text, while `a` is still "--lang".
      if (!lang) throw UsageError{"--lang: \"" + args[i] + "\" is neither de nor en"};
      o.host.language = *lang;
    } else if (a == "--idle") {
      o.idle_ms = NumberIn(a, value(a), 0, kMaxInt, "a number >= 0");
    } else if (a == "--size") {
      o.export_sizes = ParseExportSizes(value(a));
    } else if (a == "--edid") {
      const std::string& path = value(a);
      try {
        o.host.edid = ReadEdidFile(path);
      } catch (const UsageError& e) {
        throw UsageError{"--edid: " + e.message};
      }
    } else if (a == "--describe-edid") {
      o.describe_edid = value(a);
    } else if (a == "--report-steps") {
      o.report_steps = true;
    } else if (a == "--buttons") {
      o.buttons = true;
    } else if (a == "--texts") {
      o.texts = true;
    } else if (a == "--motion") {
      o.motion = value(a);
      if (o.motion.empty()) throw UsageError{"--motion needs a pattern's name or \"list\""};
    } else if (a == "--refresh") {
      const int hz = NumberIn(a, value(a), 1, 1000, "a rate of 1 to 1000 Hz");
      // The rate is kept twice: WriteMotionFrames works out its running time from the first, and
      // the second goes to the host.
      o.refresh_hz = hz;
      o.host.refresh_hz = hz;
    } else if (a == "--frames") {
      o.frames = NumberIn(a, value(a), 1, 100000, "a number of 1 to 100000");
    } else if (a == "--out-dir") {
      o.out_dir = value(a);
      if (o.out_dir.empty()) throw UsageError{"--out-dir needs a directory"};
    } else if (a == "--all") {
      o.export_dir = value(a);
      if (o.export_dir.empty()) throw UsageError{"--all needs a directory"};
    } else {
      throw UsageError{"unknown option " + a + " (see --help)"};
    }
  }
  // i stands at the first switch, or at args.size() when there is none, which leaves the list
  // empty.
  o.switches.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  // "list" only prints names, so it needs no directory.
  if (!o.motion.empty() && o.motion != "list" && o.out_dir.empty()) {
    throw UsageError{"--motion NAME writes its frames into --out-dir DIR"};
  }
  if (!o.export_sizes.empty() && o.export_dir.empty()) {
    throw UsageError{"--size goes with --all DIR"};
  }
  // The values are tested, not whether the options were given: an empty --keys or "--idle 0"
  // beside --all passes.
  if (!o.export_dir.empty() &&
      (!o.keys.empty() || !o.out.empty() || o.idle_ms > 0 || !o.switches.empty())) {
    throw UsageError{
        "--all chooses the keys, switches and files itself: it takes no --keys, "
        "--out, --idle or switches"};
  }
  return o;
}

}  // namespace rastex::shot
