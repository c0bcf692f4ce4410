// The monitors of an X desktop, from RandR: every connected output that shows part of the screen
// (has a CRTC), with its place, size, refresh and EDID, and the news that they changed.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

struct _XDisplay;  // Xlib's Display and XEvent, without Xlib's header
union _XEvent;

namespace rastex::sdl::x11 {

struct Monitor {
  MonitorInfo info;
  std::vector<DisplaySize> modes;  // the output's modes, each size once, in RandR's order
  int index = 0;                   // in the list
  bool primary = false;            // the desktop's primary output
};

// In RandR's order of outputs. nullopt when there is no X server with RandR 1.3 to ask: asked on
// `window`'s connection when it is an X window, else on a short one of its own to the server
// SDL uses (none when SDL's video is not X11).
std::optional<std::vector<Monitor>> ListMonitors(SDL_Window* window);

// The rectangle in which a monitor shows the screen.
inline SDL_Rect BoundsOf(const MonitorInfo& m) { return {m.x, m.y, m.width, m.height}; }

// The current mode's refresh of the monitor under the window's centre, in hertz; 0 when RandR
// does not tell.
double ModeHzUnder(SDL_Window* window);

// What sets a change of the desktop apart from a switch of a monitor's mode for the frame: the
// screen's size and the outputs that show it, each by its connector and place. A mode switch
// changes an output's size alone.
struct DesktopShape {
  int width = 0;
  int height = 0;
  std::vector<std::string> outputs;  // "connector+x+y", in RandR's order
  bool operator==(const DesktopShape&) const = default;
};
// Asked as ListMonitors asks; nullopt where there is no X server with RandR 1.3 to ask.
std::optional<DesktopShape> ShapeOf(SDL_Window* window);

// Asks the X server to send the window's connection word of monitors that come, go or change
// their mode or place, and of a change of the screen's size.
void WatchMonitorChanges(SDL_Window* window);
// Whether `event` is such word. It also brings Xlib's own idea of the screen's size up to date.
bool IsMonitorChange(_XDisplay* display, _XEvent* event);

}  // namespace rastex::sdl::x11
