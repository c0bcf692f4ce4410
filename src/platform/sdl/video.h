// SDL's video, started when first needed: which display the frame goes on, its desktop mode and
// the frame sizes it shows 1:1, and why there is no display when there is none.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace rastex::sdl {

class Video {
 public:
  // Starts video at the first call. False, with error() saying why in German, when there is no
  // display a user could see.
  bool Ready();
  const std::string& error() const { return error_; }
  // Whether Xlib was handed no compose table, so the host composes dead keys itself.
  bool composes_keys() const { return composes_keys_; }

  // SDL's index of the display frames go on.
  int display() const { return display_; }
  bool DesktopMode(SDL_DisplayMode& mode);
  // An exact display mode of this size, if the display has one.
  std::optional<SDL_DisplayMode> ExactMode(int w, int h) const;
  // See Host::DisplayModes; `keep_display_mode` leaves out modes larger than the desktop.
  std::vector<DisplaySize> Modes(bool keep_display_mode);
  DisplayInfo Info();

 private:
  bool Fail(const std::string& reason);

  bool ready_ = false;
  bool failed_ = false;
  bool composes_keys_ = false;
  std::string error_;
  int display_ = 0;
};

}  // namespace rastex::sdl
