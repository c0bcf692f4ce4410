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

// The largest EDID: a base block and 255 extensions.
inline constexpr size_t kMaxEdidBytes = 256 * 128;

// The EDID of the monitor that shows SDL's display `display_index`, read through `window`'s X
// connection when there is one (else a connection of its own). Empty when nobody knows it.
std::vector<uint8_t> MonitorEdid(SDL_Window* window, int display_index);

// The X11 answer alone: nullopt when there is no X server with RandR to ask, else the EDID of
// the output whose CRTC shows the point (x, y) of the screen (empty when it has none).
std::optional<std::vector<uint8_t>> RandrEdid(SDL_Window* window, int x, int y);

// The kernel's answer alone: the EDID of the connected connector under `drm_dir`
// (/sys/class/drm/card*-*) whose monitor lists `width` x `height`; the only connected one when
// none does. Empty when there is no such connector or it is ambiguous.
std::vector<uint8_t> DrmEdid(int width, int height, const std::string& drm_dir = "/sys/class/drm");

}  // namespace rastex::sdl
