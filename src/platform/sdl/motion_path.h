// Which way motion frames take to an X window: the first of the refresh-locked paths the system
// offers, or the one RASTEX_PRESENT names ("present", "gl"; "clock" for none, the host then
// paces by its clock). RASTEX_FRAME_LOG names where the path writes down every frame shown, for
// checks that count the frames from the X side.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/sdl/present_extension.h"
#include "platform/text/catalogue.h"

namespace rastex::sdl::x11 {

// For a frame of `width` x `height` in `window`, the host's clock starting at `clock_start`.
// nullptr when no path opens. `warning` is the line to tell when RASTEX_PRESENT names no path
// (they are then tried as if it were unset), else left empty.
std::unique_ptr<PresentPath> OpenMotionPath(SDL_Window* window, int width, int height,
                                            std::chrono::steady_clock::time_point clock_start,
                                            Language language, std::string* warning);

}  // namespace rastex::sdl::x11
