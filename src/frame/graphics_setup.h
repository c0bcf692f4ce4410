// Registers the linked fonts and drivers, installs the graphics exit hook, chooses colour depth
// and start resolution and opens graphics mode. Failures end the program with exit code 1.
#pragma once

#include "frame/program.h"
#include "frame/resolutions.h"

namespace rastex {

void RegisterGraphics(Program& p);
// "nativ" as the display offers it now: its own size in 256-colour operation, else none.
void NoteNativeSize(Program& p);
void OpenGraphics(Program& p);
void ReopenGraphics(Program& p, int16_t driver, int16_t mode);
// As ReopenGraphics, but a mode whose frame does not fit in memory is refused, not the end: false,
// with a line on stderr naming the size; graphics are then closed.
bool ReopenGraphicsIfItFits(Program& p, int16_t driver, int16_t mode);

// The detection functions handed to InstallUserDriver: the start mode (2) when the detected
// hardware suits the driver, the library's general error (-11) when not.
int DetectSvga256(Program& p);
int DetectSvga16(Program& p);
// Installed by RegisterGraphics: puts the exit procedure it replaced back, then closes graphics.
void GraphicsExitHook(Program& p);

}  // namespace rastex
