#include "platform/sdl/monitor_edid.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/edid/edid.h"
#include "platform/file/read_file.h"
#include "platform/sdl/x11_window.h"

namespace rastex::sdl {
namespace {

// The largest EDID: a base block and 255 extensions.
constexpr size_t kMaxEdidBytes = 256 * 128;

std::vector<uint8_t> OutputEdid(Display* display, RROutput output) {
  const Atom edid_atom = XInternAtom(display, RR_PROPERTY_RANDR_EDID, True);
  if (edid_atom == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XRRGetOutputProperty(display, output, edid_atom, 0, kMaxEdidBytes / 4, False, False,
                           AnyPropertyType, &type, &format, &items, &after, &data);
  std::vector<uint8_t> edid;
  if (status == Success && format == 8 && data != nullptr) edid.assign(data, data + items);
  if (data != nullptr) XFree(data);
  return edid;
}

// The EDID of a connected output on the CRTC that shows (x, y).
std::vector<uint8_t> EdidAt(Display* display, int x, int y) {
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources == nullptr) return {};
  std::vector<uint8_t> edid;
  for (int c = 0; c < resources->ncrtc && edid.empty(); ++c) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
    if (crtc == nullptr) continue;
    const bool shows = crtc->mode != None && x >= crtc->x && y >= crtc->y &&
                       x < crtc->x + static_cast<int>(crtc->width) &&
                       y < crtc->y + static_cast<int>(crtc->height);
    for (int o = 0; shows && o < crtc->noutput && edid.empty(); ++o) {
      edid = OutputEdid(display, crtc->outputs[o]);
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return edid;
}

// The kernel's files, read as any other: never waiting, never past what they can hold. One that
// cannot be read counts as no monitor there.
std::vector<uint8_t> EdidFile(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = ReadSmallFile(path, kMaxEdidBytes, nullptr);
  if (!bytes) return {};
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

bool Connected(const std::filesystem::path& connector) {
  constexpr size_t kMaxStatusBytes = 64;
  const std::optional<std::string> status =
      ReadSmallFile(connector / "status", kMaxStatusBytes, nullptr);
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
  Display* display = x11::DisplayOf(window);
  // Without a window of ours, a short connection of its own, to the server SDL uses.
  std::unique_ptr<Display, int (*)(Display*)> own(nullptr, XCloseDisplay);
  if (display == nullptr) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != "x11") return std::nullopt;
    own.reset(XOpenDisplay(nullptr));
    display = own.get();
  }
  if (display == nullptr) return std::nullopt;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || (major == 1 && minor < 3)) {
    return std::nullopt;
  }
  return EdidAt(display, x, y);
}

std::vector<uint8_t> DrmEdid(int width, int height, const std::string& drm_dir) {
  std::vector<std::vector<uint8_t>> connected, matching;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(drm_dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) != 0 || name.find('-') == std::string::npos) continue;
    if (!Connected(entry.path())) continue;
    std::vector<uint8_t> bytes = EdidFile(entry.path() / "edid");
    if (bytes.empty()) continue;
    if (Lists(bytes, width, height)) matching.push_back(bytes);
    connected.push_back(std::move(bytes));
  }
  if (matching.size() == 1) return matching.front();
  if (matching.empty() && connected.size() == 1) return connected.front();
  return {};
}

std::vector<uint8_t> MonitorEdid(SDL_Window* window, int display_index) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display_index, &bounds) != 0) return {};
  if (auto edid = RandrEdid(window, bounds.x, bounds.y)) return *edid;
  return DrmEdid(bounds.w, bounds.h);
}

}  // namespace rastex::sdl
