// Where the real screen's EDID comes from: the windowing system first (under X11 the RandR output
// property "EDID" of the output showing the display), the kernel's connectors when there is no
// RandR (Wayland, a console).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rastex::sdl {

// The EDID of the monitor that shows SDL's display `display_index`, read through `window`'s X
// connection when there is one (else a connection of its own). Empty when nobody knows it.
// Kernel files that are there but cannot be read add a line each to `refusals`.
std::vector<uint8_t> MonitorEdid(SDL_Window* window, int display_index,
                                 std::vector<std::string>* refusals = nullptr);

// The X11 answer alone: nullopt when there is no X server with RandR to ask, else the EDID of
// the output whose CRTC shows the point (x, y) of the screen (empty when it has none).
std::optional<std::vector<uint8_t>> RandrEdid(SDL_Window* window, int x, int y);

// The kernel's answer alone: the EDID of the connected connector under `drm_dir`
// (/sys/class/drm/card*-*) whose monitor lists `width` x `height`; the only connected one when
// none does. Empty when there is no such connector or it is ambiguous. EDID files that are there
// but cannot be read add a line each to `refusals`.
std::vector<uint8_t> DrmEdid(int width, int height, const std::string& drm_dir = "/sys/class/drm",
                             std::vector<std::string>* refusals = nullptr);

}  // namespace rastex::sdl
