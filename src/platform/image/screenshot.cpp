/*
 * Finds the user's pictures folder and saves a frame as a PNG named after the time. PicturesFolder
 * asks the environment, then user-dirs.dirs, read line by line through PicturesLine, then falls
 * back to the home folder. SaveScreenshot does not look for the folder itself but takes it as an
 * argument; it encodes the frame with EncodePng, passes the bytes to SaveNewFile and turns a
 * failure of either into the result's message.
 */
#include "platform/image/screenshot.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file/read_file.h"
#include "platform/file/save_file.h"
#include "platform/image/png_writer.h"
#include "platform/image/screen_png_text.h"
#include "platform/text/catalogue.h"
#include "platform/text/notices.h"
#include "platform/text/printable.h"

namespace rastex {
namespace {

// An unset variable reads as an empty one, so callers test only for empty.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string HomeFolder() {
  if (std::string home = Environment("HOME"); !home.empty()) return home;
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving found null. pw_dir may point
  // into the local buffer, so it is copied into the returned string.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "";
}

// The value of one line `XDG_PICTURES_DIR="$HOME/Bilder"` as xdg-user-dirs writes it: a path
// in double quotes that starts with $HOME or /, with a backslash before " \ $ and `. Anything
// else is not a line for this folder.
std::optional<std::string> PicturesLine(std::string_view line, const std::string& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (!line.starts_with(kKey)) return std::nullopt;
  line.remove_prefix(kKey.size());
  if (line.empty() || line.front() != '"') return std::nullopt;
  line.remove_prefix(1);
  std::string value;
  bool closed = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // The character after a backslash is taken as it is, so \" does not end the value. A lone
    // backslash at the line's end is kept, but the line then fails as unclosed.
    if (line[i] == '\\' && i + 1 < line.size()) {
      value += line[++i];
    } else if (line[i] == '"') {
      closed = true;
      break;
    } else {
      value += line[i];
    }
  }
  if (!closed) return std::nullopt;
  constexpr std::string_view kHome = "$HOME";
  // $HOME must be the whole first component: $HOMES/x is not expanded and is refused below.
  if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    // Without a home, $HOME/Bilder would turn into /Bilder at the root.
    if (home.empty()) return std::nullopt;
    return home + value.substr(kHome.size());
  }
  if (value.starts_with('/')) return value;
  return std::nullopt;
}

// A few hundred bytes as xdg-user-dirs writes it; far more is not that file.
constexpr size_t kMaxUserDirsBytes = 64 * 1024;

std::optional<std::string> UserDirsPicturesFolder(const std::string& home, std::string* warning) {
  std::string config = Environment("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as if it were unset.
  if (config.empty() || config.front() != '/') {
    if (home.empty()) return std::nullopt;
    config = home + "/.config";
  }
  const std::string path = config + "/user-dirs.dirs";
  FileProblem problem;
  const std::optional<std::string> text = ReadSmallFile(path, kMaxUserDirsBytes, &problem);
  if (!text) {
    if (problem.refusal != FileRefusal::kMissing && warning != nullptr) {
      *warning = notices::kUserDirsNotRead + FileProblemText(path, problem, Language::kGerman);
    }
    return std::nullopt;
  }
  std::optional<std::string> folder;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    // The last usable line wins; a later line that PicturesLine refuses leaves the earlier value
    // in place.
    if (auto value = PicturesLine(rest.substr(0, end), home)) folder = std::move(value);
    // For a last line without a newline, end equals rest.size(), and the clamp keeps remove_prefix
    // from going one past the end.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return folder;
}

std::string TimeStamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
  return stamp.data();
}

}  // namespace

std::string PicturesFolder(std::string* warning) {
  if (std::string folder = Environment("XDG_PICTURES_DIR"); !folder.empty()) return folder;
  const std::string home = HomeFolder();
  if (std::optional<std::string> folder = UserDirsPicturesFolder(home, warning)) return *folder;
  return home.empty() ? "." : home;
}

ScreenshotResult SaveScreenshot(const Surface& frame, const DacPalette& dac,
                                const std::string& folder, std::time_t when, Language lang) {
  const std::string_view failed = Tr(lang, "rastex: Bildschirm nicht gespeichert: {}\n");
  std::string error;
  const std::vector<PngText> text = ScreenPngText("screen", frame.width(), frame.height());
  const std::vector<uint8_t> png = EncodePng(frame, dac, text, &error);
  if (png.empty()) return {false, FillIn(failed, {EscapeControls(error)})};
  // Stem and extension go in separately, so a number can come between them when the name is taken.
  const std::optional<std::string> saved =
      SaveNewFile(folder, "rastex-" + TimeStamp(when), ".png", png, &error);
  if (!saved) return {false, FillIn(failed, {error})};
  return {true, FillIn(Tr(lang, "rastex: Bildschirm gespeichert: {}\n"), {EscapeControls(*saved)})};
}

}  // namespace rastex
