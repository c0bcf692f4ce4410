/*
 * Finds the EDID of the monitor behind an SDL display. MonitorEdid takes the display's bounds and
 * asks RandR by their top left corner; only when that gives nullopt does it search the kernel's
 * connectors, by the bounds' size. An empty EDID from RandR counts as an answer and ends the
 * search.
 */
#include "platform/sdl/monitor_edid.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/edid/edid.h"
#include "platform/file/read_file.h"
#include "platform/sdl/x11_monitors.h"

namespace rastex::sdl {
namespace {

bool Connected(const std::filesystem::path& connector) {
  constexpr size_t kMaxStatusBytes = 64;
  const std::optional<std::string> status =
      ReadSmallFile(connector / "status", kMaxStatusBytes, nullptr);
  // The whole first line is compared, so "disconnected" does not pass; without a newline the whole
  // text is taken.
  return status && status->substr(0, status->find('\n')) == "connected";
}

bool Lists(const std::vector<uint8_t>& bytes, int width, int height) {
  const edid::Edid e = edid::Decode(bytes);
  return std::any_of(e.listed.begin(), e.listed.end(), [&](const edid::ListedMode& m) {
    return m.mode.width == width && m.mode.height == height;
  });
}

}  // namespace

std::optional<std::vector<uint8_t>> RandrEdid(SDL_Window* window, int x, int y) {
  const std::optional<std::vector<x11::Monitor>> monitors = x11::ListMonitors(window);
  if (!monitors) return std::nullopt;
  for (const x11::Monitor& m : *monitors) {
    const SDL_Rect bounds = x11::BoundsOf(m.info);
    const SDL_Point at{x, y};
    if (!m.info.edid.empty() && SDL_PointInRect(&at, &bounds)) return m.info.edid;
  }
  return std::vector<uint8_t>{};
}

std::vector<uint8_t> DrmEdid(int width, int height, const std::string& drm_dir,
                             std::vector<std::string>* refusals) {
  std::vector<std::vector<uint8_t>> connected, matching;
  std::error_code ec;
  // A directory that cannot be opened sets ec and gives the end iterator: the loop is skipped and
  // the result is empty.
  for (const auto& entry : std::filesystem::directory_iterator(drm_dir, ec)) {
    const std::string name = entry.path().filename().string();
    // card0-HDMI-A-1 passes; card0 has no dash and is skipped.
    if (name.rfind("card", 0) != 0 || name.find('-') == std::string::npos) continue;
    if (!Connected(entry.path())) continue;
    std::vector<uint8_t> bytes = edid::KernelEdid(entry.path() / "edid", refusals);
    if (bytes.empty()) continue;
    if (Lists(bytes, width, height)) matching.push_back(bytes);
    connected.push_back(std::move(bytes));
  }
  // One match among three connected monitors wins; two matches give nothing, and so does no match
  // with two connected.
  if (matching.size() == 1) return matching.front();
  if (matching.empty() && connected.size() == 1) return connected.front();
  return {};
}

std::vector<uint8_t> MonitorEdid(SDL_Window* window, int display_index,
                                 std::vector<std::string>* refusals) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display_index, &bounds) != 0) return {};
  if (auto edid = RandrEdid(window, bounds.x, bounds.y)) return *edid;
  return DrmEdid(bounds.w, bounds.h, "/sys/class/drm", refusals);
}

}  // namespace rastex::sdl
