// SDL's video, started when first needed: which monitor the frame goes on, its desktop mode and
// the frame sizes it shows 1:1, and why there is no display when there is none.
//
// SDL takes its view of the displays when video starts. Under X11 the monitors come from RandR,
// and once one is chosen or the desktop changed (SDL's view may be stale then), RandR's answers
// for the chosen monitor stand in for SDL's.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/sdl/x11_monitors.h"
#include "platform/text/language.h"

namespace rastex::sdl {

class Video {
 public:
  // Starts video at the first call. False, with error() saying why in German, when there is no
  // display a user could see.
  bool Ready();
  const std::string& error() const { return error_; }
  // The language error() words its reasons in.
  void SetLanguage(Language language) { language_ = language; }
  // Whether Xlib was handed no compose table, so the host composes dead keys itself.
  bool composes_keys() const { return composes_keys_; }

  // The frame window while there is one: X requests go over its connection.
  void UseWindow(SDL_Window* window) { window_ = window; }

  // The chosen monitor's desktop mode (its size and refresh) and its place on the desktop.
  bool DesktopMode(SDL_DisplayMode& mode);
  SDL_Rect Bounds();
  // An exact display mode of this size that SDL can switch the chosen monitor to.
  std::optional<SDL_DisplayMode> ExactMode(int w, int h);
  // See Host::DisplayModes; `keep_display_mode` leaves out modes larger than the desktop.
  std::vector<DisplaySize> Modes(bool keep_display_mode);
  DisplayInfo Info();
  // Kernel EDID files that are there but cannot be read add a line each to `refusals`.
  std::vector<uint8_t> Edid(std::vector<std::string>* refusals);

  // See Host::Monitors and Host::ChooseMonitor.
  std::vector<MonitorInfo> Monitors();
  bool Choose(int index, std::string* error);
  // A monitor came or went, or the desktop's size changed.
  void DesktopChanged() {
    desktop_changed_ = true;
    listed_.reset();
  }

 private:
  bool Fail(const std::string& reason);
  // The chosen monitor as RandR sees it now, when its answers stand in for SDL's.
  std::optional<x11::Monitor> RandrView();
  std::vector<DisplaySize> ModeSizes();
  bool CanSwitchModes() const;

  bool ready_ = false;
  bool failed_ = false;
  bool composes_keys_ = false;
  std::string error_;
  int display_ = 0;                  // SDL's index of the chosen monitor
  bool sdl_display_matches_ = true;  // SDL's display `display_` is where the chosen monitor is
  SDL_Window* window_ = nullptr;
  std::optional<std::string> chosen_;                // the connector of the monitor chosen
  bool desktop_changed_ = false;                     // since SDL took its view
  std::optional<std::vector<x11::Monitor>> listed_;  // RandR's list as last asked
  Language language_ = Language::kGerman;
};

}  // namespace rastex::sdl
