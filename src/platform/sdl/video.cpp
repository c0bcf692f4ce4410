#include "platform/sdl/video.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/sdl/messages.h"
#include "platform/sdl/process_setup.h"
#include "platform/sdl/x11_window.h"
#include "platform/text/printable.h"

namespace rastex::sdl {
namespace {

// Frame sizes the program asks for; each that fits the desktop can be shown centred.
constexpr std::array<DisplaySize, 5> kStandardSizes = {
    {{640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}};

std::string NoDisplayReason(const std::string& sdl_error) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x == nullptr || *x == 0) && (wayland == nullptr || *wayland == 0)) {
    return "weder $DISPLAY noch $WAYLAND_DISPLAY ist gesetzt";
  }
  std::string which =
      x && *x ? std::string("X-Anzeige \"") + EscapeControls(x) + "\"" : std::string();
  if (wayland && *wayland) {
    which += (which.empty() ? "" : " oder ") + std::string("Wayland-Anzeige \"") +
             EscapeControls(wayland) + "\"";
  }
  return which + " nicht erreichbar: " + Quoted(sdl_error);
}

}  // namespace

bool Video::Ready() {
  if (ready_) return true;
  if (failed_) return false;
  // Without $WAYLAND_DISPLAY, asking Wayland only prints complaints; X and the console's
  // kernel mode setting remain.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  }
  const bool compose_here = HostComposesItself();
  bool initialised = false;
  {
    const ComposeTableHiddenFromXlib hidden(compose_here);
    initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!initialised || SDL_GetNumVideoDisplays() < 1) return Fail(SDL_GetError());
  // SDL falls back to an invisible offscreen "display" when it finds no real one; a window
  // there would leave the user looking at nothing while the program waits.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool asked_for = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!asked_for && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Fail("nur eine unsichtbare Anzeige");
  }
  if (driver == "x11") x11::EndRunOnLostDisplay();
  composes_keys_ = driver == "x11" && compose_here;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the host reads some of X's own events
  ready_ = true;
  return true;
}

bool Video::Fail(const std::string& reason) {
  error_ = NoDisplayReason(reason);
  failed_ = true;
  return false;
}

bool Video::DesktopMode(SDL_DisplayMode& mode) {
  return Ready() && SDL_GetDesktopDisplayMode(display_, &mode) == 0;
}

std::optional<SDL_DisplayMode> Video::ExactMode(int w, int h) const {
  const int count = SDL_GetNumDisplayModes(display_);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display_, i, &m) == 0 && m.w == w && m.h == h) return m;
  }
  return std::nullopt;
}

std::vector<DisplaySize> Video::Modes(bool keep_display_mode) {
  std::vector<DisplaySize> sizes;
  SDL_DisplayMode desktop;
  if (!DesktopMode(desktop)) return sizes;
  const auto add = [&](DisplaySize s) {
    if (std::find(sizes.begin(), sizes.end(), s) == sizes.end()) sizes.push_back(s);
  };
  for (const DisplaySize s : kStandardSizes) {
    if (s.width <= desktop.w && s.height <= desktop.h) add(s);
  }
  const int count = SDL_GetNumDisplayModes(display_);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display_, i, &m) != 0) continue;
    if (keep_display_mode && (m.w > desktop.w || m.h > desktop.h)) continue;
    add({m.w, m.h});
  }
  std::sort(sizes.begin(), sizes.end(), [](DisplaySize a, DisplaySize b) {
    return a.width * a.height < b.width * b.height ||
           (a.width * a.height == b.width * b.height && a.width < b.width);
  });
  return sizes;
}

DisplayInfo Video::Info() {
  DisplayInfo info;
  SDL_DisplayMode desktop;
  if (!DesktopMode(desktop)) {
    info.video_driver = "none";
    info.name = "no display";
    return info;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* name = SDL_GetDisplayName(display_);
  const std::string display = "display " + std::to_string(display_);
  info.video_driver = driver ? driver : "unknown";
  // The monitor's (or output's) name, when the system knows one, helps tell which screen it is.
  info.name = name && *name ? display + " (" + name + ")" : display;
  info.desktop_width = desktop.w;
  info.desktop_height = desktop.h;
  info.desktop_frame = true;  // a frame of the desktop's size needs no mode change
  info.refresh_hz = desktop.refresh_rate;
  return info;
}

}  // namespace rastex::sdl
