#include "platform/sdl/video.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/desktop/frame_sizes.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/monitor_edid.h"
#include "platform/sdl/process_setup.h"
#include "platform/sdl/x11_window.h"
#include "platform/text/catalogue.h"
#include "platform/text/printable.h"

namespace rastex::sdl {
namespace {

std::string NoDisplayReason(Language lang, const std::string& sdl_error) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x == nullptr || *x == 0) && (wayland == nullptr || *wayland == 0)) {
    return std::string(Tr(lang, "weder $DISPLAY noch $WAYLAND_DISPLAY ist gesetzt"));
  }
  std::string which =
      x && *x ? FillIn(Tr(lang, "X-Anzeige \"{}\""), {EscapeControls(x)}) : std::string();
  if (wayland && *wayland) {
    which += (which.empty() ? "" : std::string(Tr(lang, " oder "))) +
             FillIn(Tr(lang, "Wayland-Anzeige \"{}\""), {EscapeControls(wayland)});
  }
  return FillIn(Tr(lang, "{} nicht erreichbar: {}"), {which, Quoted(sdl_error)});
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
    return Fail(std::string(Tr(language_, "nur eine unsichtbare Anzeige")));
  }
  if (driver == "x11") x11::EndRunOnLostDisplay();
  composes_keys_ = driver == "x11" && compose_here;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the host reads some of X's own events
  ready_ = true;
  return true;
}

bool Video::Fail(const std::string& reason) {
  error_ = NoDisplayReason(language_, reason);
  failed_ = true;
  return false;
}

// Asking RandR takes round trips and the EDIDs: the list is kept until the desktop changes.
std::optional<x11::Monitor> Video::RandrView() {
  if (!chosen_ && !desktop_changed_) return std::nullopt;
  if (!listed_) listed_ = x11::ListMonitors(window_).value_or(std::vector<x11::Monitor>{});
  const std::vector<x11::Monitor>& monitors = *listed_;
  if (monitors.empty()) return std::nullopt;
  const auto chosen = std::find_if(monitors.begin(), monitors.end(), [&](const x11::Monitor& m) {
    return chosen_ && m.info.connector == *chosen_;
  });
  if (chosen != monitors.end()) return *chosen;
  // The monitor chosen went: the default one takes its place.
  const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                    [](const x11::Monitor& m) { return m.primary; });
  return primary != monitors.end() ? *primary : monitors.front();
}

bool Video::DesktopMode(SDL_DisplayMode& mode) {
  if (!Ready()) return false;
  if (const std::optional<x11::Monitor> m = RandrView()) {
    mode = SDL_DisplayMode{};
    mode.w = m->info.width;
    mode.h = m->info.height;
    mode.refresh_rate = (m->info.refresh_mhz + 500) / 1000;
    return true;
  }
  return SDL_GetDesktopDisplayMode(display_, &mode) == 0;
}

SDL_Rect Video::Bounds() {
  if (const std::optional<x11::Monitor> m = RandrView()) return x11::BoundsOf(m->info);
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(display_, &desktop) == 0) bounds = {0, 0, desktop.w, desktop.h};
  SDL_GetDisplayBounds(display_, &bounds);
  return bounds;
}

std::vector<uint8_t> Video::Edid(std::vector<std::string>* refusals) {
  if (!Ready()) return {};
  if (const std::optional<x11::Monitor> m = RandrView()) return m->info.edid;
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(display_, &desktop) != 0) return {};
  return MonitorEdid(window_, display_, refusals);
}

// Always asked afresh: the list also stands for what the other answers read from then on.
std::vector<MonitorInfo> Video::Monitors() {
  std::vector<MonitorInfo> out;
  if (!Ready()) return out;
  listed_ = x11::ListMonitors(window_).value_or(std::vector<x11::Monitor>{});
  for (const x11::Monitor& m : *listed_) out.push_back(m.info);
  return out;
}

// SDL switches modes on the display it knows at the monitor's place; its index is the one whose
// bounds are the monitor's.
bool Video::Choose(int index, std::string* error) {
  const std::vector<MonitorInfo> monitors = Monitors();
  // Without RandR, SDL's one display is the only monitor there is.
  const int count = monitors.empty() ? (Ready() ? 1 : 0) : static_cast<int>(monitors.size());
  if (index < 0 || index >= count) {
    if (error) {
      *error = FillIn(Tr(language_, "kein Monitor {} ({} angeschlossen)"),
                      {std::to_string(index + 1), std::to_string(count)});
    }
    return false;
  }
  if (monitors.empty()) return true;
  const MonitorInfo& chosen = monitors[static_cast<size_t>(index)];
  chosen_ = chosen.connector;
  const SDL_Rect want = x11::BoundsOf(chosen);
  sdl_display_matches_ = false;
  for (int i = 0; i < SDL_GetNumVideoDisplays() && !sdl_display_matches_; ++i) {
    SDL_Rect bounds;
    sdl_display_matches_ = SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_RectEquals(&bounds, &want);
    if (sdl_display_matches_) display_ = i;
  }
  return true;
}

// After a change of the desktop SDL's modes may be those of before: no switch then.
bool Video::CanSwitchModes() const { return !desktop_changed_ && sdl_display_matches_; }

std::optional<SDL_DisplayMode> Video::ExactMode(int w, int h) {
  if (!CanSwitchModes()) return std::nullopt;
  const int count = SDL_GetNumDisplayModes(display_);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display_, i, &m) == 0 && m.w == w && m.h == h) return m;
  }
  return std::nullopt;
}

std::vector<DisplaySize> Video::Modes(bool keep_display_mode) {
  SDL_DisplayMode desktop;
  if (!DesktopMode(desktop)) return {};
  // A mode larger than the desktop is a frame size only where the display switches to it.
  const bool only_desktop = keep_display_mode || !CanSwitchModes();
  std::vector<DisplaySize> modes;
  for (const DisplaySize m : ModeSizes()) {
    if (only_desktop && (m.width > desktop.w || m.height > desktop.h)) continue;
    modes.push_back(m);
  }
  return FrameSizes({desktop.w, desktop.h}, modes);
}

std::vector<DisplaySize> Video::ModeSizes() {
  if (const std::optional<x11::Monitor> m = RandrView()) return m->modes;
  std::vector<DisplaySize> sizes;
  const int count = SDL_GetNumDisplayModes(display_);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display_, i, &m) == 0) sizes.push_back({m.w, m.h});
  }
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
  const std::optional<x11::Monitor> randr = RandrView();
  const char* name = randr ? randr->info.name.c_str() : SDL_GetDisplayName(display_);
  const std::string display = "display " + std::to_string(randr ? randr->index : display_);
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
