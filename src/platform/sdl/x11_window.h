// The frame window where it is an X window: every Xlib call of the host (RandR's monitors aside,
// in x11_monitors), and every place where the host leans on how SDL's X11 driver works inside
// (marked "SDL internals:", there too). Each function does nothing (or answers "not X") for a
// window on another video driver.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

struct _XDisplay;  // Xlib's Display, without Xlib's header

namespace rastex::sdl::x11 {

// SDL internals: the X11 driver holds a FocusIn or FocusOut back for 200 ms (for focus that only
// passes through), and hands it on in the first pump after that.
inline constexpr double kSdlFocusDelayMs = 201;

// Whether the window is an X window.
bool IsX11(SDL_Window* window);
// The X connection of a window, nullptr when it is not an X window.
_XDisplay* DisplayOf(SDL_Window* window);
// The X window's id, 0 when it is not an X window.
unsigned long XWindowOf(SDL_Window* window);

// Whether a window manager looks after the window's display. Only an X display can be without
// one; in doubt the answer is yes.
bool WindowManagerRuns(SDL_Window* window);

// A window asks for fullscreen before it is mapped by naming the state in its own property;
// the window manager then maps it so at once. Asked for later (as SDL does) the answer is
// awaited in steps of ten milliseconds, the first of them always lost.
void AskForFullscreenBeforeMap(SDL_Window* window);

// Maps the window and returns once the X server has it mapped. SDL's own showing waits for
// that without end, and a window manager can let a request to map pass unanswered (openbox,
// rarely, right after it started); the request is made again each second. False when the
// window is still unmapped after 20 seconds.
bool MapAndAwait(SDL_Window* window);

// A window SDL makes on X has no background: it would show whatever was on the screen beneath.
// A black one is painted by the server itself wherever the frame is not, on every exposure, so
// the window surface never carries the black around the frame to the server. All of the window
// is painted black at once, also where a frame was drawn before.
void PaintBlackAroundTheFrame(SDL_Window* window);

// Where the X server has the pointer now, in screen coordinates.
// SDL internals: SDL's own global position is only refreshed by the events it has read, so it
// can lag behind a pointer moved just before.
std::optional<SDL_Point> PointerOnScreen(SDL_Window* window);

// The frame window's X errors: requests that still reach a window just destroyed, and a window
// another client destroyed under us (`xdotool windowclose`), which counts as a request to close.
// Watch after the window and its renderer are made (making them sets handlers of SDL's and the
// GL driver's own and puts back what was there before they began).
void WatchFrameWindow(SDL_Window* window);
// Whether an error since the last call said the watched window is gone.
bool TakeFrameWindowLost();
// The watched window was destroyed by another client.
void MarkFrameWindowDestroyed();
bool IsFrameWindowDestroyedEvent(unsigned long x_window);

// Destroys a window of SDL's, also one another client destroyed already.
void DestroyWindow(SDL_Window* window, bool destroyed_by_another_client);

// Ends the run with a German message and exit code 1 when the X connection is lost.
void EndRunOnLostDisplay();

// Blocks until the window's X connection has something to read or `ms` passed. False when the
// window is not on X (SDL's own wait is then the one to use).
bool WaitForEvents(SDL_Window* window, int ms);

// An X event SDL hands on (SDL_SYSWMEVENT) as far as the host cares.
struct SystemEvent {
  enum class Kind : uint8_t { kOther, kWindowDestroyed, kKeyPress, kFocusChange, kMonitorChange };
  Kind kind = Kind::kOther;
  unsigned long window = 0;  // kWindowDestroyed: which
  uint32_t keysym = 0;       // kKeyPress: the key's symbol on the layout
  bool ctrl_or_alt = false;  // kKeyPress: held with Ctrl or Alt
};
// SDL internals: SDL hands a key press to us before it turns it into its key and text events.
SystemEvent ReadSystemEvent(const SDL_SysWMmsg* msg);

}  // namespace rastex::sdl::x11
