// rastex-shot: runs rastex headless on a key script and writes the screen it ends on.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "menu/panel.h"
#include "menu/run_program.h"
#include "platform/edid/describe.h"
#include "platform/edid/edid.h"
#include "platform/headless/scripted_host.h"
#include "platform/pc/video_bios.h"
#include "platform/png_writer.h"
#include "platform/printable.h"
#include "platform/screen_png_text.h"

namespace {

// Turns a command line into one or many runs of the program on a scripted host and saves the
// screens they stop on. ParseCommandLine fills a ShotOptions, and main passes it on to
// DescribeEdidFile, RunShot or ExportAll. The last two go through RunOnce, which parses the key
// script, lets an IdleHost answer the program and collects frame, palette, transcripts and button
// places in a RunResult. ScriptWaiting is the normal end of a run whose keys are used up, and it
// unwinds the program. UsageError carries a complaint about the input up to a handler that prints
// it.
constexpr int kUsageError = 2;
constexpr int kRunFailed = 1;

// A raw string, so the backslashes in the --answer line are printed as they stand. The sizes and
// screen names are written out by hand and have to be changed together with kResolutions,
// kMenuScreens and ParseCommandLine.
constexpr const char* kHelp = R"(Usage: rastex-shot [OPTIONS] [--] SWITCHES...

Runs rastex without a screen: the keys of the script answer its waits one by one, in virtual
time. When the keys are used up and the program waits again, the screen is written to the
output file. The console transcript goes to stdout, followed by a last line "exit N" (the
program ended with code N) or "waiting" (it waits for input).

Options:
  --keys SCRIPT        steps separated by blanks, e.g. "F6 x", "AltT", "click:230,90",
                       "hold:230,90,500", "pause:350", "Alt+KP:120", "a&b" (typed together)
  --out FILE           where the screen goes: FILE.png (colours through the DAC) or FILE.raw
                       (width, height as 16-bit little-endian, then one index byte per pixel)
  --no-vesa            the emulated card has no VESA BIOS
  --no-mouse           no mouse driver
  --display LIST       sizes the display shows 1:1, e.g. 640x480,800x600 (default: 640x400,
                       640x480, 800x600, 1024x768, 1280x1024); "none" for no display. The
                       largest is the display's own size: the program offers it as "nativ"
                       (F12, /rnativ), and shows the default sizes that fit on it centred.
                       Without --display there is no "nativ"
  --answer BYTES       console input for the start-up questions; \n \r \t \\ \xHH allowed
  --date TIME          wall clock at start, YYYY-MM-DDTHH:MM:SS.hh (seconds optional)
  --seed N             seed of the random generator (default 1)
  --lang de|en         the user's language (default de; the switch /l of the program wins)
  --idle MS            when the keys are used up, let the program run on MS ms of virtual time
                       without input before the screen is taken (an animation goes on)
  --report-steps       before the end line, one line per step: "step N STEP ready MS", the
                       virtual ms from handing STEP over until the program next looked for
                       input, ready for another step ("step N STEP ended" when it ended first)
  --buttons            before the end line, the menu's hit table as it stands when the run
                       stops: "button NAME X0 Y0 X1 Y1" (frame pixels, corners included)
  --all DIR            export: every screen at every resolution as DIR/SCREEN-WxH.png (see
                       below); takes no --keys, --out, --idle or SWITCHES
  --size LIST          with --all: every screen at these sizes instead, e.g. 3840x2160 or
                       1920x1080,1080x1920 (640x480 up to 7680x4320, either way up, 9:16 to
                       32:9), each as the display's own size ("nativ")
  --edid FILE          the monitor's EDID, binary or as hex text (default: none)
  --describe-edid FILE print what the EDID in FILE says as "key value" lines (manufacturer,
                       product, made, size, name, preferred, modes, then more) and exit: 0, or
                       2 when FILE cannot be read or holds no EDID
  --help               this text

SWITCHES are the program's own (/v256, /r800, /nologo, ...); the first argument that is not
an option starts them, "--" too.

Export (--all DIR): DIR is created if needed. Each screen is made by its own run of the
program with the keys that reach it, and each written file is named on a line of its own:
  title-WxH                  the title screen (640x480, 800x600 and 1024x768: /r800, /r1024)
  menu-WxH                   the menu
  testcard-neg|pos-WxH       the test card, negative or positive (AltP)
  testcard-text-neg|pos-WxH  the same with text (AltT)
  grid-WxH  moire-WxH        grid, moire image
  colourfields-white|red|green|blue-WxH   the four colour fields
  pump-bright|dark-WxH       one frame of each polarity of the pump image
  text-neg|pos-WxH           the text screen
  info-1|2|3-WxH             the three information pages
  monitor-WxH                the monitor page (AltM): what the EDID says, "--edid" to give one
  keys-WxH                   the key list (? or h at the menu)
  more-WxH                   the second panel (AltW) and its patterns, on an 8-bit DAC:
  pure-black|white|red|green|blue|cyan|magenta|yellow|grey-WxH   pure colour fields
  greys-grey|red|green|blue-WxH    grey steps and ramps in each primary
  levels-WxH  gamma-WxH      near-black and near-white steps, the gamma check
  clockphase-1..8-WxH        clock and phase lines at each pitch
  safearea-WxH               safe-area frames
  menu16-640x480             the menu in 16-colour operation (/v16; on this card the
                             same picture as menu-640x480)
at 640x480, 800x600, 1024x768 and 1280x1024 with 256 colours (with --size: at each size given,
reached with F12 and, for the title screen, /rnativ; no menu16). Each PNG carries text chunks:
program, version, screen, mode ("800x600, 256 colours"), switches, keys and, where used, idle.
The clock (2026-01-01 12:00:00 unless --date) and the random seed (1 unless --seed) are fixed,
so two exports are the same byte for byte. --no-vesa, --no-mouse, --display and --answer apply
to every run; a screen that cannot be reached with them is an error.

Exit status: 0 when the program ran (its own end is in the last line) or the export is
complete, 1 when the run or the output failed, 2 for a bad command line or when the export
directory cannot be created or written.
)";

// An empty string or size list means that the option was not given. The date and the seed need
// flags of their own, because the host config already holds defaults that look like given values,
// and ExportAll replaces just those the user left alone.
struct ShotOptions {
  std::string keys;
  std::string out;
  double idle_ms = 0;
  std::string export_dir;                         // --all
  std::vector<rastex::DisplaySize> export_sizes;  // --size
  std::string describe_edid;                      // --describe-edid
  bool report_steps = false;
  bool buttons = false;
  bool date_given = false;
  bool seed_given = false;
  rastex::ScriptedHostConfig host;
  std::vector<std::string> switches;
};

// A message to the user. It may carry names from the command line, which must not reach the
// terminal as commands.
void Complain(const std::string& message) {
  std::cerr << "rastex-shot: " << rastex::EscapeControls(message) << "\n";
}

// Not derived from std::exception, so a handler for that type does not take it: code that can
// throw it needs a handler of its own.
struct UsageError {
  std::string message;
};

// Accepts a whole decimal number and nothing else. from_chars skips no blanks, takes no plus sign
// and reports overflow, and the check of end refuses trailing text: "640" gives 640, while "",
// "+5" and "640x" give nullopt. "-3" gives -3, so callers test the sign themselves.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at the first x, so "800x600x2" fails because "600x2" is no number. A missing x, a zero
// and a negative side all fall through to the same message, which names the option.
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

std::vector<rastex::DisplaySize> ParseSizeList(std::string_view option, std::string_view text) {
  std::vector<rastex::DisplaySize> sizes;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // At the last item comma is npos, and npos - start is still more than what is left, so substr
    // runs to the end. Empty text and a trailing comma reach ParseSize as "" and throw, so the
    // list returned has at least one size, which ParseDisplay needs for front().
    sizes.push_back(ParseSize(option, text.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return sizes;
}

bool Fits(rastex::DisplaySize small, rastex::DisplaySize large) {
  return small.width <= large.width && small.height <= large.height;
}

// A display whose own size is `desktop`: it shows `modes` 1:1 and, centred, every default size
// that fits on it.
void SetDisplay(rastex::ScriptedHostConfig& host, std::vector<rastex::DisplaySize> modes,
                rastex::DisplaySize desktop) {
  // A fresh config supplies the default list whatever the host holds by now. With 800x600 as the
  // desktop, 640x400 and 640x480 are added, 800x600 is not entered twice and 1024x768 is left out
  // as too large.
  for (const rastex::DisplaySize s : rastex::ScriptedHostConfig{}.display_modes) {
    if (Fits(s, desktop) && std::find(modes.begin(), modes.end(), s) == modes.end()) {
      modes.push_back(s);
    }
  }
  std::sort(modes.begin(), modes.end(), [](rastex::DisplaySize a, rastex::DisplaySize b) {
    // Sorted by area, then by width: 640x400 comes before 640x480, and of 1080x1920 and 1920x1080,
    // which have the same area, the narrower comes first.
    return std::pair(a.width * a.height, a.width) < std::pair(b.width * b.height, b.width);
  });
  host.display_modes = std::move(modes);
  host.display.desktop_width = desktop.width;
  host.display.desktop_height = desktop.height;
  host.display.desktop_frame = true;
}

void ParseDisplay(rastex::ScriptedHostConfig& host, std::string_view text) {
  // Tested before the list is parsed, since ParseSize would refuse the word.
  if (text == "none") {
    host.display_modes.clear();
    return;
  }
  const std::vector<rastex::DisplaySize> sizes = ParseSizeList("--display", text);
  rastex::DisplaySize desktop = sizes.front();
  for (const rastex::DisplaySize s : sizes) {
    // Strictly greater, so the first of several equal areas wins: "1920x1080,1080x1920" makes
    // 1920x1080 the desktop.
    if (s.width * s.height > desktop.width * desktop.height) desktop = s;
  }
  SetDisplay(host, sizes, desktop);
}

std::vector<rastex::DisplaySize> ParseExportSizes(std::string_view text) {
  std::vector<rastex::DisplaySize> sizes = ParseSizeList("--size", text);
  for (const rastex::DisplaySize s : sizes) {
    // The whole list is checked while the command line is parsed, so a bad size at its end stops
    // the command before any file is written.
    if (!rastex::pc::IsServedFrameSize(s)) {
      throw UsageError{"--size: " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                       " is not a size rastex lays out (640x480 up to 7680x4320, either way "
                       "up, from 9:16 to 32:9)"};
    }
  }
  return sizes;
}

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
    // Moves on to the letter after the backslash. A backslash at the very end has none.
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
        // -1 stands for a missing digit as well as a wrong one, so "\x4" at the end of the text
        // and "\xg1" get the same message.
        const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) throw UsageError{"--answer: \\x needs two hexadecimal digits"};
        // "\x41" gives 4 * 16 + 1 = 65, the letter A. "\x00" adds a zero byte, which std::string
        // can hold.
        bytes += static_cast<char>(hi * 16 + lo);
        // Leaves i on the second digit; the loop's own ++i then goes past it.
        i += 2;
        break;
      }
      default:
        throw UsageError{std::string("--answer: unknown escape \\") + text[i]};
    }
  }
  return bytes;
}

// An EDID file is a few hundred bytes; anything past this is no EDID and is not read whole.
constexpr std::streamsize kMaxEdidFile = 1 << 20;

// The bytes of an EDID file (binary or hex text), or a UsageError saying why there are none.
std::vector<uint8_t> ReadEdidFile(const std::string& path) {
  std::error_code ec;
  // Asked first because on Linux a directory can be opened for reading and fails only when it is
  // read, which would give a less useful message.
  if (std::filesystem::is_directory(path, ec)) throw UsageError{path + ": is a directory"};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError{path + ": " + std::strerror(errno)};
  // One byte more than the limit, so that a file of exactly 1 MiB can be told from a larger one
  // without reading the rest.
  std::string content(static_cast<size_t>(kMaxEdidFile) + 1, '\0');
  in.read(content.data(), kMaxEdidFile + 1);
  // A file shorter than the buffer sets eofbit and failbit, which is the usual case here. badbit
  // is the one that means a read error.
  if (in.bad()) throw UsageError{path + ": cannot be read"};
  // Cuts off the zero bytes that the read did not fill, or they would be parsed as part of the
  // file.
  content.resize(static_cast<size_t>(in.gcount()));
  if (content.size() > static_cast<size_t>(kMaxEdidFile)) {
    throw UsageError{path + ": larger than 1 MiB, no EDID"};
  }
  std::string error;
  const auto bytes = rastex::edid::EdidFileBytes(content, &error);
  if (!bytes) throw UsageError{path + ": " + error};
  return *bytes;
}

// --describe-edid: the facts on stdout, what was wrong with the bytes on stderr.
int DescribeEdidFile(const std::string& path) {
  try {
    const rastex::edid::Edid edid = rastex::edid::Decode(ReadEdidFile(path));
    for (const rastex::edid::Problem& p : edid.problems) {
      // Problems are listed whether or not the decoding succeeded; the prefix tells the reader
      // which of the two it was.
      std::cerr << "rastex-shot: " << path << ": " << (edid.decoded ? "" : "no EDID: ")
                << rastex::edid::ProblemText(p) << "\n";
    }
    // Problems alone do not fail the command: as long as decoded is set, the facts are printed and
    // the status is 0.
    if (!edid.decoded) return kUsageError;
    std::cout << rastex::edid::Describe(edid);
    return 0;
  } catch (const UsageError& e) {
    std::cerr << "rastex-shot: --describe-edid: " << e.message << "\n";
    return kUsageError;
  }
}

bool EndsWith(std::string_view s, std::string_view tail) {
  // The size is compared first, since for a string shorter than the tail the unsigned subtraction
  // would wrap round and substr would throw.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Options first; the first argument that is not one (or "--") starts the program's switches.
ShotOptions ParseCommandLine(const std::vector<std::string>& args, bool& help) {
  ShotOptions o;
  size_t i = 0;
  // Moves i on to the value and returns it, so after the call args[i] is the value and no longer
  // the option; the messages for --seed, --lang and --idle rely on this. Whatever follows counts
  // as the value, even if it looks like an option: "--keys --out" sets the keys to "--out".
  auto value = [&](const std::string& name) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      // Skips the "--" itself. The other break leaves i on the first argument that is not an
      // option, which is already a switch.
      ++i;
      break;
    }
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    if (a.rfind("--", 0) != 0) break;
    if (a == "--help") {
      // Parsing goes on, so a bad option after --help is still reported as an error instead of the
      // help being shown.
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
    } else if (a == "--no-mouse") {
      o.host.mouse = false;
    } else if (a == "--display") {
      ParseDisplay(o.host, value(a));
    } else if (a == "--answer") {
      o.host.console_input = ParseAnswer(value(a));
    } else if (a == "--date") {
      std::string error;
      const auto t = rastex::ParseWallClock(value(a), &error);
      if (!t) throw UsageError{"--date: " + error};
      o.host.wall_clock_start = *t;
      o.date_given = true;
    } else if (a == "--seed") {
      // ParseInt returns an int, so the largest seed is 2147483647, and the cast below loses
      // nothing once negative numbers are refused.
      const auto n = ParseInt(value(a));
      if (!n || *n < 0) throw UsageError{"--seed: \"" + args[i] + "\" is not a number >= 0"};
      o.host.random_seed = static_cast<uint32_t>(*n);
      o.seed_given = true;
    } else if (a == "--lang") {
      const auto lang = rastex::LanguageNamed(value(a));
      if (!lang) throw UsageError{"--lang: \"" + args[i] + "\" is neither de nor en"};
      o.host.language = *lang;
    } else if (a == "--idle") {
      const auto n = ParseInt(value(a));
      if (!n || *n < 0) throw UsageError{"--idle: \"" + args[i] + "\" is not a number >= 0"};
      o.idle_ms = *n;
    } else if (a == "--size") {
      o.export_sizes = ParseExportSizes(value(a));
    } else if (a == "--edid") {
      try {
        o.host.edid = ReadEdidFile(value(a));
      } catch (const UsageError& e) {
        // The message from ReadEdidFile starts with the path; this puts the name of the option in
        // front of it.
        throw UsageError{"--edid: " + e.message};
      }
    } else if (a == "--describe-edid") {
      o.describe_edid = value(a);
    } else if (a == "--report-steps") {
      o.report_steps = true;
    } else if (a == "--buttons") {
      o.buttons = true;
    } else if (a == "--all") {
      o.export_dir = value(a);
      if (o.export_dir.empty()) throw UsageError{"--all needs a directory"};
    } else {
      throw UsageError{"unknown option " + a + " (see --help)"};
    }
  }
  // When "--" is the last argument or there are only options, i equals args.size() and the range
  // is empty.
  o.switches.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  // Combinations are checked after the loop, so the order of the options on the command line does
  // not matter.
  if (!o.export_sizes.empty() && o.export_dir.empty()) {
    throw UsageError{"--size goes with --all DIR"};
  }
  // --idle 0 passes here, because it cannot be told from an idle time that was not given.
  if (!o.export_dir.empty() &&
      (!o.keys.empty() || !o.out.empty() || o.idle_ms > 0 || !o.switches.empty())) {
    throw UsageError{
        "--all chooses the keys, switches and files itself: it takes no --keys, "
        "--out, --idle or switches"};
  }
  return o;
}

// The scripted host with the end of the script put off: once the keys are used up and the
// program waits, it runs on `idle_ms` of virtual time without input (a pump image goes on
// switching) before the run stops as waiting, with the screen shown at that moment.
class IdleHost : public rastex::ScriptedHost {
 public:
  IdleHost(rastex::ScriptedHostConfig config, std::vector<rastex::ScriptStep> steps, double idle_ms)
      : ScriptedHost(std::move(config), std::move(steps)), idle_ms_(idle_ms) {}

  // The base class throws ScriptWaiting once the script is used up. With an idle time this is
  // turned into "no input", so the program keeps running until StopWhenIdleOver throws the same
  // exception later.
  rastex::HostInput PollEvents(rastex::InputDemand demand) override {
    try {
      return ScriptedHost::PollEvents(demand);
    } catch (const rastex::ScriptWaiting&) {
      // Without an idle time the run stops right where the script ends.
      if (idle_ms_ <= 0) throw;
      // Set at the first poll after the last key and then left alone, since later polls come
      // through here too and would keep putting the end off. With 25 ms of idle time and the keys
      // used up at 1000 ms, the run stops at 1025.
      if (idle_end_ms_ < 0) idle_end_ms_ = virtual_ms() + idle_ms_;
      StopWhenIdleOver();
      return {};
    }
  }
  // This and the two overrides below let the base class act first and then check the time, so a
  // program that reads the clock, sleeps or waits without polling is stopped as well.
  double NowMs() override {
    const double now = ScriptedHost::NowMs();
    StopWhenIdleOver();
    return now;
  }
  void SleepMs(double ms) override {
    ScriptedHost::SleepMs(ms);
    StopWhenIdleOver();
  }
  void WaitForInput(double max_ms) override {
    ScriptedHost::WaitForInput(max_ms);
    StopWhenIdleOver();
  }

 private:
  // Time only moves forward inside these calls, so the frame held now is the one that was on
  // the screen when the idle time ran out. Only once: whatever runs while the stop unwinds the
  // program must not be stopped again.
  void StopWhenIdleOver() {
    if (idle_end_ms_ >= 0 && !stopped_ && virtual_ms() >= idle_end_ms_) {
      stopped_ = true;
      // Carries the time reached, which can lie past the planned end: with the end at 1025, a
      // sleep of 50 ms that begins at 1000 stops the run at 1050.
      throw rastex::ScriptWaiting{virtual_ms()};
    }
  }

  double idle_ms_;
  // Virtual time at which the run is to stop; negative until the keys are used up.
  double idle_end_ms_ = -1;
  bool stopped_ = false;
};

struct RunRequest {
  std::string keys;
  double idle_ms = 0;
  rastex::ScriptedHostConfig host;
  std::vector<std::string> switches;
};

// What is left of a run once its host is gone. frame is empty if graphics mode was never opened,
// and ready_after_ms can have fewer entries than the script has steps.
struct RunResult {
  bool waiting = false;
  int exit_code = 0;  // when !waiting
  rastex::Surface frame;
  rastex::DacPalette dac;
  std::string console;
  std::string errors;
  std::vector<double> ready_after_ms;
  std::vector<rastex::ButtonPlace> buttons;
};

// One run of the program on a script. A bad script throws UsageError.
RunResult RunOnce(const RunRequest& request) {
  std::string error;
  auto steps = rastex::ParseScript(request.keys, &error);
  if (!steps) throw UsageError{"--keys: " + error};
  IdleHost host(request.host, std::move(*steps), request.idle_ms);
  RunResult result;
  rastex::RunOptions options;
  // The callback is the one place where RunOnce gets to see the Program, so the button places are
  // copied out there. It writes into result by reference, which is why result is declared before
  // the options.
  options.on_stop = [&result](const rastex::Program& p) {
    result.buttons = rastex::ButtonPlaces(p);
  };
  try {
    result.exit_code = rastex::RunProgram(request.switches, host, options);
  } catch (const rastex::ScriptWaiting&) {
    // Running out of keys is a regular end of the run. Other exceptions from the program pass
    // through to the caller.
    result.waiting = true;
  }
  // The host lives outside the try block, so its frame, palette and transcripts can still be read
  // whether the program returned or was unwound.
  result.ready_after_ms = host.ready_after_ms();
  result.frame = host.frame();
  result.dac = host.dac();
  result.console = host.console_transcript();
  result.errors = host.error_transcript();
  return result;
}

bool WriteScreen(const std::string& path, const RunResult& run, std::string* error) {
  if (run.frame.empty()) {
    *error = path + ": there is no screen, graphics mode was never opened";
    return false;
  }
  // ParseCommandLine lets through .png and .raw and no other ending, so what is not raw is a PNG.
  // The raw dump gets no palette, just the frame.
  if (EndsWith(path, ".raw")) return rastex::WriteRawDumpFile(path, run.frame, error);
  return rastex::WritePngFile(path, run.frame, run.dac, {}, error);
}

// Steps are separated by blanks, so the script's words name them in order.
std::vector<std::string> ScriptWords(const std::string& keys) {
  std::vector<std::string> words;
  std::istringstream in(keys);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void PrintStepReport(const std::string& keys, const std::vector<double>& ready_after_ms) {
  const std::vector<std::string> words = ScriptWords(keys);
  for (size_t i = 0; i < words.size(); ++i) {
    std::cout << "step " << i + 1 << ' ' << words[i];
    // Steps past the end of the list are those after which the program did not look for input
    // again: with three words and two times, the third line says "ended".
    if (i < ready_after_ms.size()) {
      std::cout << " ready " << std::fixed << std::setprecision(1) << ready_after_ms[i];
    } else {
      std::cout << " ended";
    }
    std::cout << '\n';
  }
}

void PrintButtons(const std::vector<rastex::ButtonPlace>& buttons) {
  for (const rastex::ButtonPlace& b : buttons) {
    std::cout << "button " << b.name << ' ' << b.x0 << ' ' << b.y0 << ' ' << b.x1 << ' ' << b.y1
              << '\n';
  }
}

// One run of the program on the script. Prints the transcript and the end line.
int RunShot(const ShotOptions& o) {
  RunResult run;
  try {
    run = RunOnce({o.keys, o.idle_ms, o.host, o.switches});
  } catch (const UsageError& e) {
    Complain(e.message);
    return kUsageError;
  }
  std::cout << run.console;
  // Keeps the end line on a line of its own when the transcript stops in the middle of one.
  if (!run.console.empty() && run.console.back() != '\n') std::cout << '\n';
  if (o.report_steps) PrintStepReport(o.keys, run.ready_after_ms);
  if (o.buttons) PrintButtons(run.buttons);
  // Printed before the screen is written, so a caller that reads stdout learns how the run ended
  // even if the file then fails.
  std::cout << (run.waiting ? "waiting" : "exit " + std::to_string(run.exit_code)) << std::endl;
  std::cerr << run.errors;
  std::string error;
  // A program that ended by itself leaves no file, and the status is still 0; its own exit code is
  // in the end line.
  if (run.waiting && !o.out.empty() && !WriteScreen(o.out, run, &error)) {
    Complain("cannot write " + error);
    return kRunFailed;
  }
  return 0;
}

// --- Export of every screen ---------------------------------------------------------------

constexpr int kNoProbe = -1;

// One screen of the export and the keys that lead to it from the menu. idle_ms and probe_colour
// serve the screens that change by themselves: the first picks the moment, the second lets
// CheckExportRun confirm that it was the right one.
struct ExportScreen {
  const char* name;
  const char* keys;  // after the key that selects the resolution
  int idle_ms;
  int probe_colour;  // colour index expected at (0, 0), or kNoProbe
};

// The pump's two frames differ at (0, 0), outside the border: white (15) on the bright one,
// black (0) on the dark one. The program looks for input only after the dark frame of a pair,
// so the bright one is caught 25 ms after the keys ran out, half-way through the next one.
constexpr ExportScreen kMenuScreens[] = {
    {"menu", "", 0, kNoProbe},
    {"testcard-neg", "F5", 0, kNoProbe},
    {"testcard-pos", "AltP F5", 0, kNoProbe},
    {"testcard-text-neg", "AltT F5", 0, kNoProbe},
    {"testcard-text-pos", "AltT AltP F5", 0, kNoProbe},
    {"grid", "F6", 0, kNoProbe},
    {"colourfields-white", "F7", 0, kNoProbe},
    {"colourfields-red", "F7 Space", 0, kNoProbe},
    {"colourfields-green", "F7 Space Space", 0, kNoProbe},
    {"colourfields-blue", "F7 Space Space Space", 0, kNoProbe},
    {"pump-bright", "F8", 25, 15},
    {"pump-dark", "F8", 0, 0},
    {"moire", "F9", 0, kNoProbe},
    {"text-neg", "F10", 0, kNoProbe},
    {"text-pos", "AltP F10", 0, kNoProbe},
    {"info-1", "F11", 0, kNoProbe},
    {"info-2", "F11 Right", 0, kNoProbe},
    {"info-3", "F11 Right Right", 0, kNoProbe},
    {"monitor", "AltM", 0, kNoProbe},
    {"keys", "?", 0, kNoProbe},
    {"more", "AltW", 0, kNoProbe},
    {"pure-black", "AltW F1", 0, kNoProbe},
    {"pure-white", "AltW F1 Space", 0, kNoProbe},
    {"pure-red", "AltW F1 Space Space", 0, kNoProbe},
    {"pure-green", "AltW F1 Space Space Space", 0, kNoProbe},
    {"pure-blue", "AltW F1 Space Space Space Space", 0, kNoProbe},
    {"pure-cyan", "AltW F1 Space Space Space Space Space", 0, kNoProbe},
    {"pure-magenta", "AltW F1 Space Space Space Space Space Space", 0, kNoProbe},
    {"pure-yellow", "AltW F1 Space Space Space Space Space Space Space", 0, kNoProbe},
    {"pure-grey", "AltW F1 Space Space Space Space Space Space Space Space", 0, kNoProbe},
    {"greys-grey", "AltW F2", 0, kNoProbe},
    {"greys-red", "AltW F2 Space", 0, kNoProbe},
    {"greys-green", "AltW F2 Space Space", 0, kNoProbe},
    {"greys-blue", "AltW F2 Space Space Space", 0, kNoProbe},
    {"levels", "AltW F3", 0, kNoProbe},
    {"gamma", "AltW F4", 0, kNoProbe},
    {"clockphase-1", "AltW F5", 0, kNoProbe},
    {"clockphase-2", "AltW F5 Right", 0, kNoProbe},
    {"clockphase-3", "AltW F5 Right Right", 0, kNoProbe},
    {"clockphase-4", "AltW F5 Right Right Right", 0, kNoProbe},
    {"clockphase-5", "AltW F5 Right Right Right Right", 0, kNoProbe},
    {"clockphase-6", "AltW F5 Right Right Right Right Right", 0, kNoProbe},
    {"clockphase-7", "AltW F5 Right Right Right Right Right Right", 0, kNoProbe},
    {"clockphase-8", "AltW F5 Right Right Right Right Right Right Right", 0, kNoProbe},
    {"safearea", "AltW F6", 0, kNoProbe},
};

// A size of the export and the two ways to get there: by key for the screens behind the menu, by
// switch for the title screen, which is taken before any key is sent.
struct ExportResolution {
  int width, height;
  const char* menu_key;      // selects it at the menu ("" for the start resolution)
  const char* start_switch;  // starts the program in it, for the title screen ("" for none)
  bool title;                // the title screen can be shown in it
};

constexpr ExportResolution kResolutions[] = {
    {640, 480, "", "", true},
    {800, 600, "F2", "/r800", true},
    {1024, 768, "F3", "/r1024", true},
    {1280, 1024, "F4", "", false},  // no start switch reaches it
};

// One file of the export: the run that makes it and what it must show.
struct ExportJob {
  std::string file;
  std::string screen;
  int width = 0, height = 0;
  // Points to a string literal, so the job does not own it. It goes into the text of the PNG; the
  // depth of the run itself comes from its switches.
  const char* depth = "256 colours";
  RunRequest run;
  int probe_colour = kNoProbe;
};

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) {
    // Empty words leave no blank behind: "" and "F5" give "F5", while "F2" and "AltP F5" give "F2
    // AltP F5".
    if (!w.empty()) text += (text.empty() ? "" : " ") + w;
  }
  return text;
}

std::string SizeName(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

ExportJob MakeJob(std::string screen, const ExportResolution& r, std::string keys,
                  std::vector<std::string> switches, const rastex::ScriptedHostConfig& host) {
  ExportJob job;
  // Has to come before the move below, which leaves screen without its text. "title" at 800x600
  // gives title-800x600.png.
  job.file = screen + "-" + SizeName(r.width, r.height) + ".png";
  job.screen = std::move(screen);
  job.width = r.width;
  job.height = r.height;
  job.run.keys = std::move(keys);
  job.run.switches = std::move(switches);
  job.run.host = host;
  return job;
}

// Every screen at one size, shown as the display's own size.
void AddNativeJobs(rastex::DisplaySize size, rastex::ScriptedHostConfig host,
                   std::vector<ExportJob>& jobs) {
  // host is a copy that belongs to this call, so the display set up for one size does not reach
  // the jobs of the next.
  SetDisplay(host, {size}, size);
  const ExportResolution r{size.width, size.height, "F12", "/rnativ", true};
  // No keys and no /nologo, so the run stops while the title screen is showing. The jobs below
  // pass /nologo so that their first key goes to the menu.
  jobs.push_back(MakeJob("title", r, "", {"/v256", r.start_switch}, host));
  for (const ExportScreen& s : kMenuScreens) {
    ExportJob job = MakeJob(s.name, r, Join({r.menu_key, s.keys}), {"/v256", "/nologo"}, host);
    job.run.idle_ms = s.idle_ms;
    job.probe_colour = s.probe_colour;
    jobs.push_back(std::move(job));
  }
}

std::vector<ExportJob> ExportJobs(const rastex::ScriptedHostConfig& host,
                                  const std::vector<rastex::DisplaySize>& sizes) {
  std::vector<ExportJob> jobs;
  if (!sizes.empty()) {
    // Given sizes take the place of the fixed resolutions and of menu16: each size yields the
    // title and the 45 entries of kMenuScreens, 46 files in all.
    for (const rastex::DisplaySize size : sizes) AddNativeJobs(size, host, jobs);
    return jobs;
  }
  for (const ExportResolution& r : kResolutions) {
    // 1280x1024 gets no title file, so the default export has 3 titles, 45 screens at each of 4
    // sizes and menu16, together 184 files.
    if (!r.title) continue;
    std::vector<std::string> switches = {"/v256"};
    if (*r.start_switch != '\0') switches.push_back(r.start_switch);
    jobs.push_back(MakeJob("title", r, "", switches, host));
  }
  for (const ExportResolution& r : kResolutions) {
    for (const ExportScreen& s : kMenuScreens) {
      // The key for the resolution goes first, because the screen's own keys leave the menu.
      // testcard-pos at 800x600 becomes "F2 AltP F5".
      ExportJob job = MakeJob(s.name, r, Join({r.menu_key, s.keys}), {"/v256", "/nologo"}, host);
      job.run.idle_ms = s.idle_ms;
      job.probe_colour = s.probe_colour;
      jobs.push_back(std::move(job));
    }
  }
  // Entry 0 is 640x480, the resolution the program starts in, so this job needs no key.
  ExportJob menu16 = MakeJob("menu16", kResolutions[0], "", {"/v16", "/nologo"}, host);
  menu16.depth = "16-colour operation";
  jobs.push_back(std::move(menu16));
  return jobs;
}

std::vector<rastex::PngText> ExportText(const ExportJob& job) {
  std::vector<rastex::PngText> text =
      rastex::ScreenPngText(job.screen, job.width, job.height, job.depth);
  text.push_back({"switches", Join(job.run.switches)});
  text.push_back({"keys", job.run.keys});
  // Left out when no idle time was used. Of the table's screens only pump-bright has one, and it
  // gets "25 ms".
  if (job.run.idle_ms > 0)
    text.push_back({"idle", std::to_string(std::lround(job.run.idle_ms)) + " ms"});
  return text;
}

// Why the run did not end on the screen the job names; empty when it did.
std::string CheckExportRun(const ExportJob& job, const RunResult& run) {
  if (!run.waiting) {
    // What the program itself printed is the best explanation of an early end: its errors if there
    // are any, otherwise its console output.
    std::string said = run.errors.empty() ? run.console : run.errors;
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    // If nothing is left after the trimming above, the search returns npos and the erase has
    // nothing to remove.
    said.erase(0, said.find_first_not_of("\n "));
    return "the program ended with exit code " + std::to_string(run.exit_code) +
           (said.empty() ? "" : " (\"" + said + "\")");
  }
  // A key for a resolution that is not available need not end the program, so a run can stop as
  // waiting and still show another size than the file name promises.
  if (run.frame.width() != job.width || run.frame.height() != job.height) {
    return "the screen is " + SizeName(run.frame.width(), run.frame.height()) + ", not " +
           SizeName(job.width, job.height) + " (is the resolution on the display?)";
  }
  // If a run for pump-bright is caught on the dark frame, colour 0 is found instead of 15 and the
  // export fails, rather than saving the dark picture under the bright name.
  if (job.probe_colour != kNoProbe && run.frame.At(0, 0) != job.probe_colour) {
    return "caught the wrong frame: colour " + std::to_string(run.frame.At(0, 0)) +
           " at (0, 0), expected " + std::to_string(job.probe_colour);
  }
  return {};
}

int ExportAll(const ShotOptions& o) {
  const std::filesystem::path dir = o.export_dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A directory that is already there sets no error and is used as it is.
  if (ec || !std::filesystem::is_directory(dir)) {
    Complain("cannot create the export directory " + dir.string() + ": " +
             (ec ? ec.message() : "not a directory"));
    return kUsageError;
  }
  rastex::ScriptedHostConfig host = o.host;
  // Fills in just what the user left open, so a given --date or --seed holds for every run of the
  // export.
  if (!o.date_given) host.wall_clock_start = {2026, 1, 1, 4, 12, 0, 0, 0};
  if (!o.seed_given) host.random_seed = 1;
  for (const ExportJob& job : ExportJobs(host, o.export_sizes)) {
    // A new host for each job, so no screen depends on the keys or settings of the one before it.
    const RunResult run = RunOnce(job.run);
    // The first screen that does not come out right ends the export; files written before it stay
    // in the directory.
    if (const std::string why = CheckExportRun(job, run); !why.empty()) {
      Complain(job.file + " (rastex " + Join(job.run.switches) + ", keys \"" + job.run.keys +
               "\"): " + why);
      return kRunFailed;
    }
    const std::string path = (dir / job.file).string();
    std::string error;
    if (!rastex::WritePngFile(path, run.frame, run.dac, ExportText(job), &error)) {
      Complain("cannot write into the export directory: " + error);
      // An export directory that cannot be written counts as a bad command line, as the help says,
      // so this is status 2 and not 1.
      return kUsageError;
    }
    // std::endl flushes, so the names appear one by one while the export is still running.
    std::cout << rastex::EscapeControls(path) << std::endl;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  ShotOptions options;
  bool help = false;
  try {
    options = ParseCommandLine(args, help);
  } catch (const UsageError& e) {
    Complain(e.message);
    return kUsageError;
  }
  if (help) {
    std::cout << kHelp;
    return 0;
  }
  // --help comes before this, and this comes before any run: with --describe-edid, the options for
  // a run or an export are parsed and then ignored.
  if (!options.describe_edid.empty()) return DescribeEdidFile(options.describe_edid);
  try {
    return options.export_dir.empty() ? RunShot(options) : ExportAll(options);
  } catch (const std::exception& e) {
    // Exceptions thrown by the program pass through RunOnce and end here with status 1, which
    // keeps them apart from mistakes on the command line.
    Complain(std::string("the run failed: ") + e.what());
    return kRunFailed;
  }
}
