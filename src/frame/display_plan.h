// Following the desktop while the program runs: a monitor that comes or goes, a desktop whose
// size or scale changes, another monitor chosen. The waits for input (input.h) report a change
// as an event of its own; whoever runs the screen on view then plans the display anew here and
// draws that screen again, or brings the menu back.
#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

// Whether the display changed since graphics were last planned for it.
bool DisplayChanged(const Program& p);

enum class Replanned : uint8_t {
  // Graphics are open again in the mode on view (at the display's new size where that mode is the
  // display's own): the screen on view is to be drawn again.
  kRedraw,
  // The mode on view no longer fits: graphics are open at the largest size that does, the console
  // says why, and the menu is to come back.
  kToMenu,
};

// A screen of several pages (or steps) that ends for a change of the display notes the page it
// was on; shown again at the new size, it starts from there. Taken once; 0 when none is noted.
void NotePageOnView(Program& p, int page);
int TakePageOnView(Program& p);

// Opens graphics again for the display as the host gives it now: its own size, the sizes it
// shows 1:1. Outside any drawing-state scope: the mode set resets the drawing settings, the
// palette and the mouse driver. Also the way to follow a monitor the user chose.
Replanned ReplanDisplay(Program& p);

}  // namespace rastex
