#include "platform/sdl/x11_window.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/desktop/raw_terminal.h"
#include "platform/sdl/x11_monitors.h"
#include "platform/text/printable.h"

// Last: Xlib's macros (KeyPress, None) would clash with names in the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace rastex::sdl::x11 {
unsigned long XWindowOf(SDL_Window* window) {
  if (window == nullptr) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

namespace {

// Xlib's default error handler ends the process with exit code 1. At the end of a frame a
// request can still reach the window just destroyed, which would turn a clean end into a
// failure. Such an error is harmless and ignored; so is a bad drawing context once another
// client destroyed the window (SDL internals: SDL makes the window surface's anew for a window
// already gone, which fails, and frees it at the end). Every other error goes on to the handler
// that was in place before.
// Xlib's handler takes no user data, so the previous one and the window watched are kept where
// the callback finds them.
using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
std::atomic<XErrorHandlerFn> previous_x_error_handler{nullptr};
std::atomic<unsigned long> frame_x_window{0};
std::atomic<bool> frame_x_window_lost{false};
std::atomic<bool> frame_x_window_destroyed{false};  // by another client

int IgnoreErrorsOfGoneWindows(Display* display, XErrorEvent* error) {
  constexpr unsigned char kBadWindow = 3;
  constexpr unsigned char kBadDrawable = 9;
  if (error->error_code == kBadWindow || error->error_code == kBadDrawable) {
    const unsigned long window = frame_x_window.load();
    if (window != 0 && error->resourceid == window) frame_x_window_lost.store(true);
    return 0;
  }
  constexpr unsigned char kBadGC = 13;
  if (error->error_code == kBadGC && frame_x_window_destroyed.load()) return 0;
  const XErrorHandlerFn previous = previous_x_error_handler.load();
  return previous != nullptr ? previous(display, error) : 0;
}

void InstallXErrorHandler() {
  const XErrorHandlerFn previous = XSetErrorHandler(IgnoreErrorsOfGoneWindows);
  if (previous != IgnoreErrorsOfGoneWindows) previous_x_error_handler.store(previous);
}

// SDL internals: SDL hides a window before it destroys it and then waits for the UnmapNotify of
// its hiding; a window another client destroyed was unmapped already and sends none, so the wait
// would never end. One is put back into Xlib's queue for it to find.
void PutBackUnmapNotify(Display* display, unsigned long window) {
  XEvent e{};
  e.xunmap.type = UnmapNotify;
  e.xunmap.display = display;
  e.xunmap.event = window;
  e.xunmap.window = window;
  XPutBackEvent(display, &e);
}

// Xlib's own handler for a lost display connection prints the display's name as it is and calls
// exit(1). The run still ends so (nothing can be shown any more), but with a terminal that a
// waiting question made raw put back first, and with the name made safe to print.
int EndOnLostDisplay(Display* display) {
  RestoreRawTerminal();
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  const std::string message = "rastex: Verbindung zur Anzeige \"" +
                              EscapeControls(name != nullptr ? name : "") +
                              "\" verloren (X-Server beendet?)\n";
  std::fflush(stdout);
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, message.data(), message.size());
  std::exit(1);
}

uint32_t KeysymOf(XKeyEvent key) {
  KeySym keysym = NoSymbol;
  char ignored[16];
  XLookupString(&key, ignored, sizeof ignored, &keysym, nullptr);
  return static_cast<uint32_t>(keysym);
}

}  // namespace

bool IsX11(SDL_Window* window) { return XWindowOf(window) != 0; }

Display* DisplayOf(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// The root window names the manager's check window.
bool WindowManagerRuns(SDL_Window* window) {
  Display* display = DisplayOf(window);
  if (display == nullptr) return true;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool runs = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success) {
    runs = type == XA_WINDOW && count == 1;
  }
  if (data) XFree(data);
  return runs;
}

void AskForFullscreenBeforeMap(SDL_Window* window) {
  Display* display = DisplayOf(window);
  if (display == nullptr) return;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, XWindowOf(window), state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&fullscreen), 1);
}

bool MapAndAwait(SDL_Window* window) {
  Display* display = DisplayOf(window);
  if (display == nullptr) return true;
  // The mapping's own event wakes the wait; the short slice only bounds the case where Xlib
  // has read that event already, with a reply, before the wait began.
  constexpr int kSliceMs = 10;
  constexpr int kAskAgainMs = 1000;
  constexpr int kGiveUpMs = 20000;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point asked{};
  while (Clock::now() - start < std::chrono::milliseconds(kGiveUpMs)) {
    if (Clock::now() - asked >= std::chrono::milliseconds(kAskAgainMs)) {
      XMapRaised(display, XWindowOf(window));
      XFlush(display);
      asked = Clock::now();
    }
    XWindowAttributes a;
    if (XGetWindowAttributes(display, XWindowOf(window), &a) && a.map_state != IsUnmapped) {
      return true;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, kSliceMs);
  }
  return false;
}

void PaintBlackAroundTheFrame(SDL_Window* window) {
  Display* display = DisplayOf(window);
  if (display == nullptr) return;
  XSetWindowBackground(display, XWindowOf(window), BlackPixel(display, DefaultScreen(display)));
  XClearWindow(display, XWindowOf(window));
}

std::optional<SDL_Point> PointerOnScreen(SDL_Window* window) {
  Display* display = DisplayOf(window);
  if (display == nullptr) return std::nullopt;
  Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask)) {
    return std::nullopt;
  }
  return SDL_Point{x, y};
}

void WatchFrameWindow(SDL_Window* window) {
  frame_x_window.store(XWindowOf(window));
  frame_x_window_lost.store(false);
  frame_x_window_destroyed.store(false);
  if (frame_x_window.load() != 0) InstallXErrorHandler();
}

bool TakeFrameWindowLost() { return frame_x_window_lost.exchange(false); }

void MarkFrameWindowDestroyed() { frame_x_window_destroyed.store(true); }

bool IsFrameWindowDestroyedEvent(unsigned long x_window) {
  const unsigned long own = frame_x_window.load();
  return own != 0 && x_window == own;
}

// The X server answers every request sent so far while our handler is in place. SDL internals:
// SDL puts Xlib's own handler back when video shuts down, and an error still on its way then
// (say, for destroying a window another client destroyed first) would end the process.
void DestroyWindow(SDL_Window* window, bool destroyed_by_another_client) {
  frame_x_window.store(0);
  Display* display = DisplayOf(window);
  if (destroyed_by_another_client && display != nullptr) {
    PutBackUnmapNotify(display, XWindowOf(window));
  }
  SDL_DestroyWindow(window);
  if (display != nullptr) XSync(display, False);
}

void EndRunOnLostDisplay() { XSetIOErrorHandler(EndOnLostDisplay); }

// SDL internals: SDL's own wait has a second X connection send the window a wake-up message for
// each event queued while it waits, and one still on its way when the window goes (a mode
// switch, the end) fails there with BadWindow, which no handler of ours sees before Xlib's
// default one ends the process. So under X the wait is a poll of the display's socket, and SDL
// only reads what came; it never waits itself and so never sends a wake-up.
bool WaitForEvents(SDL_Window* window, int ms) {
  Display* display = DisplayOf(window);
  if (display == nullptr) return false;
  // SDL internals: round trips SDL makes once it has read its events (taking the keyboard focus
  // asks the server for the keys held) can leave new ones read from the socket but not handled,
  // where a poll of the socket no longer sees them. XPending takes in what was read, and sends
  // what is still to go, without waiting.
  if (XPending(display) > 0) return true;
  pollfd p{ConnectionNumber(display), POLLIN, 0};
  poll(&p, 1, ms);
  return true;
}

SystemEvent ReadSystemEvent(const SDL_SysWMmsg* msg) {
  SystemEvent out;
  if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return out;
  const XEvent& e = msg->msg.x11.event;
  switch (e.type) {
    case DestroyNotify:
      out.kind = SystemEvent::Kind::kWindowDestroyed;
      out.window = e.xdestroywindow.window;
      break;
    case KeyPress:
      out.kind = SystemEvent::Kind::kKeyPress;
      out.keysym = KeysymOf(e.xkey);
      out.ctrl_or_alt = (e.xkey.state & (ControlMask | Mod1Mask)) != 0;
      break;
    case FocusIn:
    case FocusOut:
      out.kind = SystemEvent::Kind::kFocusChange;
      break;
    default: {
      XEvent copy = e;
      if (IsMonitorChange(e.xany.display, &copy)) out.kind = SystemEvent::Kind::kMonitorChange;
      break;
    }
  }
  return out;
}

}  // namespace rastex::sdl::x11
