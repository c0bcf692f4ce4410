// rastex-shot --motion: a motion pattern's frames on a virtual display, one PNG a frame.
#pragma once

#include "options.h"

namespace rastex::shot {

// --motion list: the names, one a line.
int ListMotionPatterns();
// --motion NAME: the first o.frames frames at o.refresh_hz into o.out_dir.
int WriteMotionFrames(const ShotOptions& o);

}  // namespace rastex::shot
