// Print Screen and Ctrl+S on a real desktop: the frame last shown saved as a PNG where desktop
// tools save pictures, and one line on the console that says where it went or why it did not.
#pragma once

#include <string>

#include "platform/desktop/console.h"
#include "platform/text/language.h"
#include "platform/video/surface.h"

namespace rastex {

// Saves `frame` into `folder`, or the pictures folder when `folder` is empty (saying on the
// error stream why user-dirs.dirs was passed over, where it was). Whatever the file system says,
// the run goes on: true when the file was written.
bool SaveShownScreen(const Surface& frame, const DacPalette& dac, const std::string& folder,
                     Language language, Console& console);

}  // namespace rastex
