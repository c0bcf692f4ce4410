// rastex-shot: runs rastex headless on a key script and writes the screen it ends on.
#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "platform/headless/scripted_host.h"
#include "platform/png_writer.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kRunFailed = 1;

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
                       640x480, 800x600, 1024x768, 1280x1024); "none" for no display
  --answer BYTES       console input for the start-up questions; \n \r \t \\ \xHH allowed
  --date TIME          wall clock at start, YYYY-MM-DDTHH:MM:SS.hh (seconds optional)
  --seed N             seed of the random generator (default 1)
  --help               this text

SWITCHES are the program's own (/v256, /r800, /nologo, ...); the first argument that is not
an option starts them, "--" too.

Exit status: 0 when the program ran (its own end is in the last line), 1 when the run or the
output failed, 2 for a bad command line.
)";

struct ShotOptions {
  std::string keys;
  std::string out;
  rastex::ScriptedHostConfig host;
  std::vector<std::string> switches;
};

struct UsageError {
  std::string message;
};

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

rastex::DisplaySize ParseSize(std::string_view text) {
  const size_t x = text.find('x');
  if (x != std::string_view::npos) {
    const auto w = ParseInt(text.substr(0, x));
    const auto h = ParseInt(text.substr(x + 1));
    if (w && h && *w > 0 && *h > 0) return {*w, *h};
  }
  throw UsageError{"--display: \"" + std::string(text) + "\" is not a size like 800x600"};
}

std::vector<rastex::DisplaySize> ParseDisplayList(std::string_view text) {
  std::vector<rastex::DisplaySize> sizes;
  if (text == "none") return sizes;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    sizes.push_back(ParseSize(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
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
        const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) throw UsageError{"--answer: \\x needs two hexadecimal digits"};
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        throw UsageError{std::string("--answer: unknown escape \\") + text[i]};
    }
  }
  return bytes;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Options first; the first argument that is not one (or "--") starts the program's switches.
ShotOptions ParseCommandLine(const std::vector<std::string>& args, bool& help) {
  ShotOptions o;
  size_t i = 0;
  auto value = [&](const std::string& name) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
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
    } else if (a == "--no-mouse") {
      o.host.mouse = false;
    } else if (a == "--display") {
      o.host.display_modes = ParseDisplayList(value(a));
    } else if (a == "--answer") {
      o.host.console_input = ParseAnswer(value(a));
    } else if (a == "--date") {
      std::string error;
      const auto t = rastex::ParseWallClock(value(a), &error);
      if (!t) throw UsageError{"--date: " + error};
      o.host.wall_clock_start = *t;
    } else if (a == "--seed") {
      const auto n = ParseInt(value(a));
      if (!n || *n < 0) throw UsageError{"--seed: \"" + args[i] + "\" is not a number >= 0"};
      o.host.random_seed = static_cast<uint32_t>(*n);
    } else {
      throw UsageError{"unknown option " + a + " (see --help)"};
    }
  }
  o.switches.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return o;
}

bool WriteScreen(const std::string& path, const rastex::ScriptedHost& host, std::string* error) {
  if (host.frame().empty()) {
    *error = "no screen to write: graphics mode was never opened";
    return false;
  }
  if (EndsWith(path, ".raw")) return rastex::WriteRawDumpFile(path, host.frame(), error);
  return rastex::WritePngFile(path, host.frame(), host.dac(), {}, error);
}

// One run of the program on the script. Prints the transcript and the end line.
int RunShot(const ShotOptions& o) {
  std::string error;
  auto steps = rastex::ParseScript(o.keys, &error);
  if (!steps) {
    std::cerr << "rastex-shot: --keys: " << error << "\n";
    return kUsageError;
  }
  rastex::ScriptedHost host(o.host, std::move(*steps));
  std::string end_line;
  bool waiting = false;
  try {
    end_line = "exit " + std::to_string(rastex::RunProgram(o.switches, host));
  } catch (const rastex::ScriptWaiting&) {
    waiting = true;
    end_line = "waiting";
  }
  const std::string& console = host.console_transcript();
  std::cout << console;
  if (!console.empty() && console.back() != '\n') std::cout << '\n';
  std::cout << end_line << std::endl;
  std::cerr << host.error_transcript();
  if (waiting && !o.out.empty() && !WriteScreen(o.out, host, &error)) {
    std::cerr << "rastex-shot: cannot write " << o.out << ": " << error << "\n";
    return kRunFailed;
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
    std::cerr << "rastex-shot: " << e.message << "\n";
    return kUsageError;
  }
  if (help) {
    std::cout << kHelp;
    return 0;
  }
  try {
    return RunShot(options);
  } catch (const std::exception& e) {
    std::cerr << "rastex-shot: the run failed: " << e.what() << "\n";
    return kRunFailed;
  }
}
