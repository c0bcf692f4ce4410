// Saving the screen as a PNG file where the user finds it, without ever losing or spoiling a
// file: the pictures folder as desktop tools find it, a new name for every save, the file
// written whole or not at all, and one line that says what happened.
#pragma once

#include <ctime>
#include <string>

#include "platform/text/language.h"
#include "platform/video/surface.h"

namespace rastex {

// The folder desktop tools save pictures in: $XDG_PICTURES_DIR, else XDG_PICTURES_DIR from
// user-dirs.dirs in $XDG_CONFIG_HOME (default ~/.config), else the home folder; the working
// directory only when there is no home. A user-dirs.dirs that is there but cannot be that file
// (a FIFO, a device, far too large) counts as none; `warning` then receives a line saying so.
std::string PicturesFolder(std::string* warning = nullptr);

struct ScreenshotResult {
  bool saved = false;
  std::string message;  // one line for the user, ending in a newline; names are escaped
};

// Saves `frame` in `folder` as rastex-YYYYMMDD-HHMMSS.png after the local time `when`, with
// -2, -3 ... when that name is taken (two saves in one second). Never throws for what the file
// system does; the message, in `lang`, says where the file went or why it did not.
ScreenshotResult SaveScreenshot(const Surface& frame, const DacPalette& dac,
                                const std::string& folder, std::time_t when,
                                Language lang = Language::kGerman);

}  // namespace rastex
