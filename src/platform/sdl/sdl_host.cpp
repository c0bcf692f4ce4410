// The SDL host. Frames are shown 1:1 in device pixels: on an exact display mode when the display
// has one of the frame's size, otherwise centred on black on the desktop mode. Nothing is ever
// scaled, so a test pattern's single-pixel lines stay single pixels.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/desktop/console.h"
#include "platform/desktop/key_composer.h"
#include "platform/desktop/raw_terminal.h"
#include "platform/printable.h"
#include "platform/screenshot.h"
#include "platform/sdl/monitor_edid.h"
#include "platform/utf8.h"

namespace rastex {
namespace {

// Keys that are not text, by SDL scan code (the key's place, whatever the layout).
struct ScancodeKey {
  SDL_Scancode scancode;
  HostKey key;
};
constexpr std::array<ScancodeKey, 26> kScancodeKeys = {{
    {SDL_SCANCODE_F1, HostKey::kF1},
    {SDL_SCANCODE_F2, HostKey::kF2},
    {SDL_SCANCODE_F3, HostKey::kF3},
    {SDL_SCANCODE_F4, HostKey::kF4},
    {SDL_SCANCODE_F5, HostKey::kF5},
    {SDL_SCANCODE_F6, HostKey::kF6},
    {SDL_SCANCODE_F7, HostKey::kF7},
    {SDL_SCANCODE_F8, HostKey::kF8},
    {SDL_SCANCODE_F9, HostKey::kF9},
    {SDL_SCANCODE_F10, HostKey::kF10},
    {SDL_SCANCODE_F11, HostKey::kF11},
    {SDL_SCANCODE_F12, HostKey::kF12},
    {SDL_SCANCODE_ESCAPE, HostKey::kEscape},
    {SDL_SCANCODE_RETURN, HostKey::kEnter},
    {SDL_SCANCODE_BACKSPACE, HostKey::kBackspace},
    {SDL_SCANCODE_TAB, HostKey::kTab},
    {SDL_SCANCODE_UP, HostKey::kUp},
    {SDL_SCANCODE_DOWN, HostKey::kDown},
    {SDL_SCANCODE_LEFT, HostKey::kLeft},
    {SDL_SCANCODE_RIGHT, HostKey::kRight},
    {SDL_SCANCODE_HOME, HostKey::kHome},
    {SDL_SCANCODE_END, HostKey::kEnd},
    {SDL_SCANCODE_PAGEUP, HostKey::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, HostKey::kPageDown},
    {SDL_SCANCODE_INSERT, HostKey::kInsert},
    {SDL_SCANCODE_DELETE, HostKey::kDelete},
}};

// The numeric pad: its digit with NumLock on, its cursor or edit key with NumLock off.
struct PadKey {
  SDL_Scancode scancode;
  HostKey numlock_on;
  HostKey numlock_off;
};
constexpr std::array<PadKey, 12> kPadKeys = {{
    {SDL_SCANCODE_KP_0, HostKey::kKp0, HostKey::kKpInsert},
    {SDL_SCANCODE_KP_1, HostKey::kKp1, HostKey::kKpEnd},
    {SDL_SCANCODE_KP_2, HostKey::kKp2, HostKey::kKpDown},
    {SDL_SCANCODE_KP_3, HostKey::kKp3, HostKey::kKpPageDown},
    {SDL_SCANCODE_KP_4, HostKey::kKp4, HostKey::kKpLeft},
    {SDL_SCANCODE_KP_5, HostKey::kKp5, HostKey::kKpCenter},
    {SDL_SCANCODE_KP_6, HostKey::kKp6, HostKey::kKpRight},
    {SDL_SCANCODE_KP_7, HostKey::kKp7, HostKey::kKpHome},
    {SDL_SCANCODE_KP_8, HostKey::kKp8, HostKey::kKpUp},
    {SDL_SCANCODE_KP_9, HostKey::kKp9, HostKey::kKpPageUp},
    {SDL_SCANCODE_KP_PERIOD, HostKey::kCharacter, HostKey::kKpDelete},
    {SDL_SCANCODE_KP_ENTER, HostKey::kKpEnter, HostKey::kKpEnter},
}};

// Frame sizes the program asks for; each that fits the desktop can be shown centred.
constexpr std::array<DisplaySize, 5> kStandardSizes = {
    {{640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}};

// Print saves the screen; desktops often take Print for their own screenshot tool, so Ctrl+S
// does the same. Neither reaches the program.
bool IsSaveScreenKey(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_PRINTSCREEN) return true;
  return key.sym == SDLK_s && (key.mod & KMOD_CTRL) && !(key.mod & (KMOD_ALT | KMOD_SHIFT));
}

// The sounds of a save: a short high one when it worked, a longer low one when not.
struct HostBeep {
  int hz;
  int ms;
};
constexpr HostBeep kSavedBeep = {1760, 60};
constexpr HostBeep kNotSavedBeep = {220, 300};

constexpr double kPumpIntervalMs = 0.5;
// The shortest press the emulated mouse driver reports (see PressButton).
constexpr double kMinPressMs = 50;
// SDL's X11 driver holds a FocusIn or FocusOut back for 200 ms (for focus that only passes
// through), and hands it on in the first pump after that.
constexpr double kSdlFocusDelayMs = 201;

constexpr int kAudioRate = 48000;
constexpr int16_t kAudioAmplitude = 6000;

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The windowing system's own reason, in its own words and marked as such.
std::string Quoted(const std::string& reason) { return "\"" + reason + "\""; }

KeyMods ModsOf(uint16_t mod) {
  KeyMods m = KeyMods::kNone;
  if (mod & KMOD_SHIFT) m = m | KeyMods::kShift;
  if (mod & KMOD_CTRL) m = m | KeyMods::kCtrl;
  if (mod & KMOD_ALT) m = m | KeyMods::kAlt;
  return m;
}

uint8_t ButtonBit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    default:
      return 0;
  }
}

// Decodes text input into code points. Text that is not UTF-8 (some input paths hand over
// Latin-1 in a non-UTF-8 locale) is taken byte by byte as Latin-1.
std::vector<char32_t> CodePoints(const char* text) {
  std::vector<char32_t> out;
  for (std::string_view rest = text; !rest.empty();) {
    const Utf8Char c = DecodeUtf8(rest);
    out.push_back(c.well_formed ? c.code_point : static_cast<uint8_t>(rest[0]));
    rest.remove_prefix(c.well_formed ? c.length : 1);
  }
  return out;
}

// The X display of a window, or nullptr when it is not an X window.
Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

unsigned long XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

// Whether a window manager looks after the window's display. Only an X display can be without
// one; there the root window names the manager's check window. In doubt the answer is yes.
bool WindowManagerRuns(SDL_Window* window) {
  Display* display = XDisplayOf(window);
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

// A window asks for fullscreen before it is mapped by naming the state in its own property;
// the window manager then maps it so at once. Asked for later (as SDL does) the answer is
// awaited in steps of ten milliseconds, the first of them always lost.
void AskForFullscreenBeforeMap(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, XWindowOf(window), state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&fullscreen), 1);
}

// A window SDL makes on X has no background: it would show whatever was on the screen beneath.
// A black one is painted by the server itself wherever the frame is not, on every exposure,
// so the window surface never carries the black around the frame to the server.
void PaintBlackAroundTheFrame(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  XSetWindowBackground(display, XWindowOf(window), BlackPixel(display, DefaultScreen(display)));
}

// Xlib's default error handler ends the process with exit code 1. At the end of a frame a
// request can still reach the window just destroyed, which would turn a clean end into a
// failure. Such an error is harmless and ignored; so is a bad drawing context once another
// client destroyed the window (SDL makes the window surface's anew for a window already gone,
// which fails, and frees it at the end). Every other error goes on to the handler that was in
// place before.
// Xlib's handler takes no user data, so the previous one is kept where the callback finds it.
// When it is the frame's own window that is gone, another client destroyed it under us
// (`xdotool windowclose`): that is taken as a request to close, like the close button.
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

// Lets the X server answer every request sent so far while our handler is in place: SDL puts
// Xlib's own handler back when video shuts down, and an error still on its way then (say, for
// destroying a window another client destroyed first) would end the process.
void SyncX(Display* display) {
  if (display != nullptr) XSync(display, False);
}

// Where the X server has the pointer now. SDL's own global position is only refreshed by the
// events it has read, so it can lag behind a pointer moved just before.
std::optional<SDL_Point> XPointerOf(SDL_Window* window) {
  Display* display = window ? XDisplayOf(window) : nullptr;
  if (display == nullptr) return std::nullopt;
  Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask)) {
    return std::nullopt;
  }
  return SDL_Point{x, y};
}

// SDL hides a window before it destroys it and then waits for the UnmapNotify of its hiding;
// a window another client destroyed was unmapped already and sends none, so the wait would never
// end. One is put back into Xlib's queue for it to find.
void PutBackUnmapNotify(Display* display, unsigned long window) {
  XEvent e{};
  e.xunmap.type = UnmapNotify;
  e.xunmap.display = display;
  e.xunmap.event = window;
  e.xunmap.window = window;
  XPutBackEvent(display, &e);
}

void InstallXErrorHandler() {
  const XErrorHandlerFn previous = XSetErrorHandler(IgnoreErrorsOfGoneWindows);
  if (previous != IgnoreErrorsOfGoneWindows) previous_x_error_handler.store(previous);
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

void InstallXIoErrorHandler() { XSetIOErrorHandler(EndOnLostDisplay); }

}  // namespace

struct SdlHost::Impl {
  explicit Impl(SdlHostOptions o) : options(std::move(o)) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
    // A window surface is then the window system's own (X11: shared memory), never a texture of
    // a GL context made behind our back.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    KeepFrameBuffersFromPilingUp();
    LeaveTheSessionBusAloneWhereThereIsNone();
    // The events subsystem also turns SIGINT and SIGTERM into a quit event. No timer subsystem:
    // it would start a thread for timers the host never sets.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
      throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
    }
    start = std::chrono::steady_clock::now();
  }

  ~Impl() {
    CloseFrame();
    if (arrow) SDL_FreeCursor(arrow);
    if (audio_device != 0) SDL_CloseAudioDevice(audio_device);
    SDL_Quit();
  }

  // Frame-sized buffers come and go with every change of resolution. The C library's moving
  // mmap threshold would keep them on the heap after the first is freed, where the freed ones
  // stay resident; a fixed threshold maps each and gives it back when it goes.
  static void KeepFrameBuffersFromPilingUp() {
#ifdef __GLIBC__
    constexpr int kMapFromBytes = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapFromBytes);
#endif
  }

  // SDL asks the session bus for the screen saver and input methods. Where there is none, the
  // D-Bus library would start one of its own (dbus-launch): a fork at every start, and a bus
  // left running behind us that no screen saver or input method listens on. An address it
  // cannot use makes it give up at once; the X screen saver is still held off through X.
  static void LeaveTheSessionBusAloneWhereThereIsNone() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != 0) return;
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    if (runtime_dir != nullptr && *runtime_dir != 0) {
      struct stat bus {};
      if (stat((std::string(runtime_dir) + "/bus").c_str(), &bus) == 0) return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }

  // --- Video --------------------------------------------------------------------------------
  bool EnsureVideo() {
    if (video_ready) return true;
    if (video_failed) return false;
    // Without $WAYLAND_DISPLAY, asking Wayland only prints complaints; X and the console's
    // kernel mode setting remain.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
    const bool compose_here = ComposesItself();
    const std::optional<std::string> compose_file = HideComposeTableFromXlib(compose_here);
    const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    PutBackComposeFile(compose_here, compose_file);
    if (!initialised || SDL_GetNumVideoDisplays() < 1) {
      video_error = NoDisplayReason(SDL_GetError());
      video_failed = true;
      return false;
    }
    // SDL falls back to an invisible offscreen "display" when it finds no real one; a window
    // there would leave the user looking at nothing while the program waits.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool asked_for = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!asked_for && (driver == "offscreen" || driver == "dummy")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      video_error = NoDisplayReason("nur eine unsichtbare Anzeige");
      video_failed = true;
      return false;
    }
    if (driver == "x11") InstallXIoErrorHandler();
    if (driver == "x11" && compose_here) {
      composer.emplace(KeyComposer::LocaleFromEnvironment());
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // see OnSystemEvent
    video_ready = true;
    return true;
  }

  static std::string NoDisplayReason(const std::string& sdl_error) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == 0) && (wayland == nullptr || *wayland == 0)) {
      return "weder $DISPLAY noch $WAYLAND_DISPLAY ist gesetzt";
    }
    std::string which =
        x && *x ? std::string("X-Anzeige \"") + EscapeControls(x) + "\"" : std::string();
    if (wayland && *wayland) {
      which += (which.empty() ? "" : " oder ") + std::string("Wayland-Anzeige \"") +
               EscapeControls(wayland) + "\"";
    }
    return which + " nicht erreichbar: " + Quoted(sdl_error);
  }

  bool DesktopMode(SDL_DisplayMode& mode) {
    return EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0;
  }

  // An exact display mode of this size, if the display has one.
  bool ExactMode(int w, int h, SDL_DisplayMode& found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w == w && m.h == h) {
        found = m;
        return true;
      }
    }
    return false;
  }

  std::vector<DisplaySize> Modes() {
    std::vector<DisplaySize> sizes;
    SDL_DisplayMode desktop;
    if (!DesktopMode(desktop)) return sizes;
    const auto add = [&](DisplaySize s) {
      if (std::find(sizes.begin(), sizes.end(), s) == sizes.end()) sizes.push_back(s);
    };
    for (const DisplaySize s : kStandardSizes) {
      if (s.width <= desktop.w && s.height <= desktop.h) add(s);
    }
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
      if (options.keep_display_mode && (m.w > desktop.w || m.h > desktop.h)) continue;
      add({m.w, m.h});
    }
    std::sort(sizes.begin(), sizes.end(), [](DisplaySize a, DisplaySize b) {
      return a.width * a.height < b.width * b.height ||
             (a.width * a.height == b.width * b.height && a.width < b.width);
    });
    return sizes;
  }

  bool OpenFrame(int w, int h, std::string* error) {
    CloseFrame();
    const std::optional<SDL_Point> pointer = std::exchange(pointer_at_close, std::nullopt);
    const auto fail = [&](const std::string& why) {
      if (error) *error = why;
      CloseFrame();
      return false;
    };
    if (!EnsureVideo()) {
      return fail("kein Bildschirm für ein Bild von " + SizeText(w, h) + ": " + video_error);
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
      return fail("Anzeigemodus nicht lesbar: " + Quoted(SDL_GetError()));
    }
    SDL_DisplayMode exact;
    const bool has_exact = !options.keep_display_mode && ExactMode(w, h, exact);
    const bool switch_mode = has_exact && (exact.w != desktop.w || exact.h != desktop.h);
    if (!has_exact && (w > desktop.w || h > desktop.h)) {
      return fail("ein Bild von " + SizeText(w, h) + " passt nicht auf die Anzeige von " +
                  SizeText(desktop.w, desktop.h));
    }
    SDL_Rect bounds{0, 0, desktop.w, desktop.h};
    SDL_GetDisplayBounds(0, &bounds);
    // On the desktop mode the window covers the display from the start and is mapped only once
    // it asks for fullscreen where a window manager runs, so nothing waits on a change of size.
    // Without a window manager nothing would act on the request: the window covers the display
    // by its size alone.
    const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI |
                         (switch_mode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_HIDDEN);
    const SDL_Rect place = switch_mode ? SDL_Rect{bounds.x, bounds.y, w, h} : bounds;
    // Where the frame goes straight into the window surface no GL context is made. Otherwise the
    // window is made for OpenGL from the start where it can be: the accelerated renderer would
    // destroy and remake it, which costs a third of a second under X11.
    const bool opengl = !DrawsIntoWindowSurface();
    window = SDL_CreateWindow("rastex", place.x, place.y, place.w, place.h,
                              flags | (opengl ? SDL_WINDOW_OPENGL : 0));
    const bool has_opengl = opengl && window != nullptr;
    if (window == nullptr) {
      window = SDL_CreateWindow("rastex", place.x, place.y, place.w, place.h, flags);
    }
    if (window == nullptr) return fail("kein Fenster: " + Quoted(SDL_GetError()));
    if (switch_mode && SDL_SetWindowDisplayMode(window, &exact) != 0) {
      return fail("Anzeige nicht auf " + SizeText(w, h) +
                  " umschaltbar: " + Quoted(SDL_GetError()));
    }
    std::string why;
    if (opengl && !MakeRenderer(has_opengl, w, h, why)) return fail(why);
    frame_w = w;
    frame_h = h;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    if (composer) composer->Reset();
    frame_x_window.store(XWindowOf(window));
    frame_x_window_lost.store(false);
    frame_x_window_destroyed.store(false);
    window_gone = false;
    if (!switch_mode) ShowCoveringTheDisplay();
    // After the window and its renderer: making them sets handlers of SDL's and the GL
    // driver's own and puts back what was there before they began.
    if (frame_x_window.load() != 0) InstallXErrorHandler();
    if (!switch_mode) display_to_cover = bounds;
    if (!renderer && SDL_GetWindowSurface(window) == nullptr) {
      return fail("kein Bildpuffer im Fenster: " + Quoted(SDL_GetError()));
    }
    SDL_RaiseWindow(window);
    ShowArrow();
    KeepPointer(pointer);
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    ToFramePixels(mx, my, mouse.x, mouse.y);
    TakeButtonsFromTheDevice();
    report_mouse = true;
    if (renderer || have_frame) Render();
    return true;
  }

  // Off X (Wayland) only SDL's own fullscreen request covers the display.
  void ShowCoveringTheDisplay() {
    if (frame_x_window.load() == 0) {
      SDL_ShowWindow(window);
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    if (WindowManagerRuns(window)) AskForFullscreenBeforeMap(window);
    PaintBlackAroundTheFrame(window);
    SDL_ShowWindow(window);
  }

  // Xlib's input method reads the whole compose table when SDL opens the display. Where the
  // desktop asks for no input method of its own (an X one named in $XMODIFIERS, or IBus or Fcitx,
  // which SDL reaches over D-Bus, compose by themselves), Xlib is handed an empty table and the
  // host composes dead keys and the Compose key with KeyComposer, which reads the table at the
  // first such key.
  static bool ComposesItself() {
    const char* modifiers = std::getenv("XMODIFIERS");
    if (modifiers != nullptr && *modifiers != 0 && std::strstr(modifiers, "@im=none") == nullptr) {
      return false;
    }
    for (const char* name : {"SDL_IM_MODULE", "GTK_IM_MODULE", "QT_IM_MODULE"}) {
      const char* module = std::getenv(name);
      if (module == nullptr) continue;
      if (std::strstr(module, "ibus") != nullptr || std::strstr(module, "fcitx") != nullptr) {
        return false;
      }
    }
    return true;
  }

  static std::optional<std::string> HideComposeTableFromXlib(bool compose_here) {
    if (!compose_here) return std::nullopt;
    const char* file = std::getenv("XCOMPOSEFILE");
    std::optional<std::string> before;
    if (file != nullptr) before = file;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    return before;
  }

  // The user's own table stays theirs to name: KeyComposer reads $XCOMPOSEFILE as Xlib would.
  static void PutBackComposeFile(bool compose_here, const std::optional<std::string>& before) {
    if (!compose_here) return;
    if (before) {
      setenv("XCOMPOSEFILE", before->c_str(), 1);
    } else {
      unsetenv("XCOMPOSEFILE");
    }
  }

  // --- Pointer ------------------------------------------------------------------------------
  // Where the pointer is on the display, while a frame window is open on X.
  std::optional<SDL_Point> PointerOnScreen() const { return XPointerOf(window); }

  // SDL moves the pointer when a new frame window takes over from the last one (by the old
  // frame's offset on the display, as if it kept its place in a window where it never was);
  // it goes back where the user left it.
  void KeepPointer(const std::optional<SDL_Point>& before) {
    const std::optional<SDL_Point> now = PointerOnScreen();
    if (!before || !now || (now->x == before->x && now->y == before->y)) return;
    SDL_WarpMouseGlobal(before->x, before->y);
  }

  // A window without a cursor of its own shows the root window's, which without a window
  // manager is the X server's cross.
  void ShowArrow() {
    if (arrow == nullptr) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow) SDL_SetCursor(arrow);
  }

  // The X server takes a frame from shared memory at the cost of one copy: that needs no GL
  // context, whose software rasteriser alone would map some 55 MB and start a thread per core.
  // Wayland and the console have no window surface of their own in SDL: there, and where
  // SDL_RENDER_DRIVER asks for a GL driver (vsync on an X server without a compositor), the
  // frame goes through the accelerated renderer.
  static bool DrawsIntoWindowSurface() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    return asked == nullptr || *asked == 0 || std::strcmp(asked, "software") == 0;
  }

  bool MakeRenderer(bool has_opengl, int w, int h, std::string& error) {
    if (has_opengl) {
      renderer =
          SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    // Without OpenGL each try at it remakes the window, almost half a second every time:
    // draw in software straight into the window.
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
      error = "kein Zeichenwerkzeug: " + Quoted(SDL_GetError());
      return false;
    }
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (texture == nullptr) {
      error = "kein Bildpuffer: " + Quoted(SDL_GetError());
      return false;
    }
    return true;
  }

  // A window manager that does not take the fullscreen request must not leave the frame in a
  // corner. What it made of the window shows in the events that follow the mapping; reading
  // them costs round trips to the server, so they are read after the first frame is shown.
  void CoverDisplayOnce() {
    if (!display_to_cover) return;
    const SDL_Rect bounds = *std::exchange(display_to_cover, std::nullopt);
    SDL_PumpEvents();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    if (w < bounds.w || h < bounds.h) SDL_SetWindowSize(window, bounds.w, bounds.h);
    if (x != bounds.x || y != bounds.y) SDL_SetWindowPosition(window, bounds.x, bounds.y);
  }

  void CloseFrame() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) {
      pointer_at_close = PointerOnScreen();
      frame_x_window.store(0);
      SDL_StopTextInput();
      ::Display* display = XDisplayOf(window);
      if (window_gone && display != nullptr) PutBackUnmapNotify(display, XWindowOf(window));
      SDL_DestroyWindow(window);
      SyncX(display);
    }
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    frame_w = frame_h = 0;
    have_frame = false;
    display_to_cover.reset();
    // What the frame's buffers leave behind goes back to the system before the next size.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  }

  // The size of what the window shows, in device pixels.
  void OutputSize(int& w, int& h) {
    w = frame_w;
    h = frame_h;
    if (renderer) {
      SDL_GetRendererOutputSize(renderer, &w, &h);
    } else if (window) {
      SDL_GetWindowSizeInPixels(window, &w, &h);
    }
  }

  // Where the frame sits in the window's output, in device pixels.
  SDL_Rect FrameRect() {
    int out_w = 0, out_h = 0;
    OutputSize(out_w, out_h);
    return SDL_Rect{(out_w - frame_w) / 2, (out_h - frame_h) / 2, frame_w, frame_h};
  }

  void Render() {
    if (renderer) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      if (have_frame) {
        const SDL_Rect dst = FrameRect();
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
      }
      SDL_RenderPresent(renderer);
      return;
    }
    if (have_frame) ShowInWindowSurface(last_frame, last_dac);
  }

  // Only the frame's own rectangle travels to the X server; the server paints the black around
  // it (see PaintBlackAroundTheFrame).
  void ShowInWindowSurface(const Surface& frame, const DacPalette& dac) {
    SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
    if (screen == nullptr) return;
    if (screen != prefaulted) PrefaultFrameRows(screen);
    PutFrame(screen, frame, dac);
    const SDL_Rect whole{0, 0, screen->w, screen->h};
    const SDL_Rect at{(screen->w - frame_w) / 2, (screen->h - frame_h) / 2, frame_w, frame_h};
    SDL_Rect rect{};
    if (SDL_IntersectRect(&at, &whole, &rect)) SDL_UpdateWindowSurfaceRects(window, &rect, 1);
  }

  // A new window surface is fresh shared memory: the first write to each page would fault on its
  // own, a few microseconds each, milliseconds before the first frame. The rows the frame covers
  // are made present in one call instead.
  void PrefaultFrameRows(SDL_Surface* screen) {
    prefaulted = screen;
#ifdef MADV_POPULATE_WRITE
    const int top = std::max(0, (screen->h - frame_h) / 2);
    const int rows = std::min(frame_h, screen->h - top);
    if (rows <= 0) return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(screen->pixels) +
                       static_cast<uintptr_t>(top) * static_cast<uintptr_t>(screen->pitch);
    const uintptr_t end =
        begin + static_cast<uintptr_t>(rows) * static_cast<uintptr_t>(screen->pitch);
    const uintptr_t first = begin & ~(page - 1);
    // Older kernels refuse the advice; the pages then fault as they are written.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
  }

  // The frame into the window surface, centred; what lies outside the surface is left out.
  void PutFrame(SDL_Surface* screen, const Surface& frame, const DacPalette& dac) {
    std::array<uint32_t, 256> colour{};
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = dac.Entry(i);
      colour[i] = SDL_MapRGB(screen->format, dac.To8Bit(e[0]), dac.To8Bit(e[1]), dac.To8Bit(e[2]));
    }
    const SDL_Rect at{(screen->w - frame_w) / 2, (screen->h - frame_h) / 2, frame_w, frame_h};
    const int x0 = std::max(0, -at.x), x1 = std::min(frame_w, screen->w - at.x);
    const int y0 = std::max(0, -at.y), y1 = std::min(frame_h, screen->h - at.y);
    const int bytes = screen->format->BytesPerPixel;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* src = frame.Row(y);
      uint8_t* row = static_cast<uint8_t*>(screen->pixels) +
                     static_cast<ptrdiff_t>(at.y + y) * screen->pitch +
                     static_cast<ptrdiff_t>(at.x) * bytes;
      if (bytes == 4) {
        auto* dst = reinterpret_cast<uint32_t*>(row);
        for (int x = x0; x < x1; ++x) dst[x] = colour[src[x]];
      } else {
        for (int x = x0; x < x1; ++x) std::memcpy(row + x * bytes, &colour[src[x]], bytes);
      }
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  }

  void Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) {
    if (!window || frame.width() != frame_w || frame.height() != frame_h) return;
    if (renderer && !FillTexture(frame, dac)) return;
    have_frame = true;
    last_frame = frame;
    last_dac = dac;
    SDL_ShowCursor(cursor_visible ? SDL_ENABLE : SDL_DISABLE);
    if (renderer) {
      Render();
    } else {
      ShowInWindowSurface(frame, dac);
    }
    CoverDisplayOnce();
  }

  bool FillTexture(const Surface& frame, const DacPalette& dac) {
    std::array<uint32_t, 256> argb{};
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = dac.Entry(i);
      argb[i] = 0xFF000000u | uint32_t{dac.To8Bit(e[0])} << 16 | uint32_t{dac.To8Bit(e[1])} << 8 |
                dac.To8Bit(e[2]);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < frame_h; ++y) {
      const uint8_t* src = frame.Row(y);
      auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < frame_w; ++x) dst[x] = argb[src[x]];
    }
    SDL_UnlockTexture(texture);
    return true;
  }

  // Window coordinates (points) to frame pixels.
  void ToFramePixels(int wx, int wy, int& fx, int& fy) {
    int win_w = 1, win_h = 1, out_w = 1, out_h = 1;
    if (window) SDL_GetWindowSize(window, &win_w, &win_h);
    OutputSize(out_w, out_h);
    const SDL_Rect r = FrameRect();
    fx = static_cast<int>(static_cast<int64_t>(wx) * out_w / std::max(win_w, 1)) - r.x;
    fy = static_cast<int>(static_cast<int64_t>(wy) * out_h / std::max(win_h, 1)) - r.y;
  }

  // --- Input --------------------------------------------------------------------------------
  void OnKeyDown(const SDL_KeyboardEvent& e, HostInput& in) {
    suppress_text = false;
    const SDL_Scancode sc = e.keysym.scancode;
    const KeyMods mods = ModsOf(e.keysym.mod);
    if (IsSaveScreenKey(e.keysym)) {
      SaveScreen();
      return;
    }
    for (const auto& k : kScancodeKeys) {
      if (k.scancode == sc) {
        in.keys.push_back({k.key, 0, mods});
        return;
      }
    }
    for (const auto& k : kPadKeys) {
      if (k.scancode != sc) continue;
      const bool numlock = (e.keysym.mod & KMOD_NUM) != 0;
      const HostKey key = numlock ? k.numlock_on : k.numlock_off;
      // The pad's digits also arrive as text; the key event is the one that counts.
      suppress_text = true;
      if (key == HostKey::kCharacter) {
        in.keys.push_back({HostKey::kCharacter, U'.', mods});
      } else {
        in.keys.push_back({key, 0, mods});
      }
      return;
    }
    // Alt and Ctrl combinations go by the key's meaning on the current layout (Alt+T is 't'
    // wherever T is); plain text comes as text input, with Shift and dead keys applied.
    const bool alt_or_ctrl = HasMod(mods, KeyMods::kAlt) || HasMod(mods, KeyMods::kCtrl);
    const SDL_Keycode sym = e.keysym.sym;
    if (alt_or_ctrl && sym >= 0x20 && sym < 0x110000 && !(sym & SDLK_SCANCODE_MASK)) {
      in.keys.push_back({HostKey::kCharacter, static_cast<char32_t>(sym), mods});
      suppress_text = true;
    }
  }

  void OnKeyUp(const SDL_KeyboardEvent& e, HostInput& in) {
    const bool alt_key =
        e.keysym.scancode == SDL_SCANCODE_LALT || e.keysym.scancode == SDL_SCANCODE_RALT;
    if (alt_key && (SDL_GetModState() & KMOD_ALT) == 0) {
      in.keys.push_back({HostKey::kAltRelease, 0, KeyMods::kNone});
    }
  }

  void OnText(const SDL_TextInputEvent& e, HostInput& in) {
    if (suppress_text || compose_swallows_text) {
      suppress_text = false;
      compose_swallows_text = false;
      return;
    }
    PushText(e.text, in);
  }

  void OnMouse(int wx, int wy, HostInput& in) {
    ToFramePixels(wx, wy, mouse.x, mouse.y);
    in.mouse = mouse;
  }

  double Now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  }

  // Reading the window system's queue is the dear part of a poll; tight poll loops read it at
  // most every kPumpIntervalMs and otherwise take only what is already queued.
  void PumpIfDue() {
    const double now = Now();
    if (now - last_pump_ms < kPumpIntervalMs) return;
    SDL_PumpEvents();
    last_pump_ms = now;
  }

  // Blocks on the window system's connection; a button release held back for the PC (see
  // PressButton) is due at its time, not at the end of a long wait. The wait is whole
  // milliseconds, rounded down so it never ends late; less than one is slept.
  void WaitForInput(double max_ms) {
    // SDL hands a change of focus on only in a pump a fifth of a second after it came.
    if (focus_change_due_ms > Now()) max_ms = std::min(max_ms, focus_change_due_ms - Now());
    for (uint8_t bit : {kMouseLeft, kMouseRight, kMouseMiddle}) {
      if (deferred_release & bit) {
        max_ms = std::min(max_ms, pressed_at_ms[std::countr_zero(bit)] + kMinPressMs - Now());
      }
    }
    if (max_ms >= 1) {
      WaitForEvents(static_cast<int>(max_ms));
      last_pump_ms = Now();
    } else if (max_ms > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(max_ms));
    }
  }

  // A press and its release can arrive in one batch (a synthetic click, a fast tap); the driver
  // only reports the current state, so the button stays down for kMinPressMs to be seen at all.
  void PressButton(uint8_t bit) {
    mouse.buttons |= bit;
    deferred_release &= static_cast<uint8_t>(~bit);
    pressed_at_ms[std::countr_zero(bit)] = Now();
  }

  void ReleaseButton(uint8_t bit) {
    if (Now() - pressed_at_ms[std::countr_zero(bit)] < kMinPressMs) {
      deferred_release |= bit;
    } else {
      mouse.buttons &= static_cast<uint8_t>(~bit);
    }
  }

  // A release that was still on its way when the old window went (a click on a resolution
  // button) is never delivered: the new window starts from what the buttons really are, or
  // the PC would keep that button down and every later click would count as still held.
  void TakeButtonsFromTheDevice() {
    const Uint32 state = SDL_GetGlobalMouseState(nullptr, nullptr);
    uint8_t buttons = 0;
    for (uint8_t b : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
      if (state & SDL_BUTTON(b)) buttons |= ButtonBit(b);
    }
    mouse.buttons = buttons;
    deferred_release = 0;
  }

  void ReleaseDeferredButtons(HostInput& in) {
    for (uint8_t bit : {kMouseLeft, kMouseRight, kMouseMiddle}) {
      if ((deferred_release & bit) && Now() - pressed_at_ms[std::countr_zero(bit)] >= kMinPressMs) {
        deferred_release &= static_cast<uint8_t>(~bit);
        mouse.buttons &= static_cast<uint8_t>(~bit);
        in.mouse = mouse;
      }
    }
  }

  HostInput Poll() {
    HostInput in;
    PumpIfDue();
    ReleaseDeferredButtons(in);
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
              e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            Render();
          }
          break;
        case SDL_KEYDOWN:
          OnKeyDown(e.key, in);
          break;
        case SDL_KEYUP:
          OnKeyUp(e.key, in);
          break;
        case SDL_TEXTINPUT:
          OnText(e.text, in);
          break;
        case SDL_MOUSEMOTION:
          OnMouse(e.motion.x, e.motion.y, in);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (const uint8_t bit = ButtonBit(e.button.button)) PressButton(bit);
          OnMouse(e.button.x, e.button.y, in);
          break;
        case SDL_MOUSEBUTTONUP:
          if (const uint8_t bit = ButtonBit(e.button.button)) {
            // SDL keeps a button down whose release went to a window since destroyed (a click
            // on a resolution button) and then drops the next press as no change: the release
            // of a button that is up here ends such a click, which it completes.
            if ((mouse.buttons & bit) == 0) PressButton(bit);
            ReleaseButton(bit);
          }
          OnMouse(e.button.x, e.button.y, in);
          break;
        case SDL_SYSWMEVENT:
          OnSystemEvent(e.syswm.msg, in);
          break;
        default:
          break;
      }
    }
    if (frame_x_window_lost.exchange(false)) LoseWindow();
    // A new window tells the PC where the buttons are even before the pointer does anything:
    // a press held over from the old window must be seen released before the next click.
    if (report_mouse && !in.mouse) in.mouse = mouse;
    report_mouse = false;
    in.quit = quit;
    return in;
  }

  // SDL's own wait has a second X connection send the window a wake-up message for each event
  // queued while it waits, and one still on its way when the window goes (a mode switch, the
  // end) fails there with BadWindow, which no handler of ours sees before Xlib's default one
  // ends the process. So under X the wait is a poll of the display's socket, and SDL only reads
  // what came; it never waits itself and so never sends a wake-up.
  void WaitForEvents(int ms) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    ::Display* display = window ? XDisplayOf(window) : nullptr;
    if (display == nullptr) {
      SDL_WaitEventTimeout(nullptr, ms);  // no window: nothing to wake
      return;
    }
    // Round trips SDL makes once it has read its events (taking the keyboard focus asks the
    // server for the keys held) can leave new ones read from the socket but not handled, where
    // a poll of the socket no longer sees them. XPending takes in what was read, and sends what
    // is still to go, without waiting.
    if (XPending(display) > 0) {
      SDL_PumpEvents();
      return;
    }
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, ms);
    SDL_PumpEvents();
  }

  // Another client destroying the window (`xdotool windowclose`) asks the program to close
  // like the close button does; SDL itself lets the run go on without a window.
  void OnSystemEvent(const SDL_SysWMmsg* msg, HostInput& in) {
    if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = msg->msg.x11.event;
    const unsigned long own = frame_x_window.load();
    if (e.type == DestroyNotify && own != 0 && e.xdestroywindow.window == own) LoseWindow();
    if (e.type == KeyPress) Compose(e.xkey, in);
    if (e.type == FocusIn || e.type == FocusOut) focus_change_due_ms = Now() + kSdlFocusDelayMs;
  }

  // SDL reports a key press to us before it turns it into its key and text events, so the
  // verdict on the press comes first and holds for the text that follows. Alt and Ctrl
  // combinations go by the key itself (see OnKeyDown).
  void Compose(XKeyEvent key, HostInput& in) {
    compose_swallows_text = false;
    if (!composer || (key.state & (ControlMask | Mod1Mask)) != 0) return;
    const KeyComposer::Result r = composer->Feed(KeysymOf(key));
    if (r.verdict == KeyComposer::Verdict::kPass) return;
    compose_swallows_text = true;
    PushText(r.text.c_str(), in);
  }

  static uint32_t KeysymOf(XKeyEvent key) {
    KeySym keysym = NoSymbol;
    char ignored[16];
    XLookupString(&key, ignored, sizeof ignored, &keysym, nullptr);
    return static_cast<uint32_t>(keysym);
  }

  static void PushText(const char* utf8, HostInput& in) {
    for (const char32_t c : CodePoints(utf8)) {
      if (c >= 0x20 && c != 0x7F) in.keys.push_back({HostKey::kCharacter, c, KeyMods::kNone});
    }
  }

  void LoseWindow() {
    window_gone = true;
    frame_x_window_destroyed.store(true);
    quit = true;
  }

  bool QuitPending() {
    SDL_PumpEvents();
    if (frame_x_window_lost.exchange(false)) LoseWindow();
    return quit || SDL_HasEvent(SDL_QUIT);
  }

  // --- Print Screen -------------------------------------------------------------------------
  // Whatever the file system says, the run goes on; the user hears and reads what happened.
  void SaveScreen() {
    if (!have_frame) return;
    std::string warning;
    const std::string folder =
        options.screenshot_dir.empty() ? PicturesFolder(&warning) : options.screenshot_dir;
    if (!warning.empty()) console.WriteError(warning + "\n");
    const ScreenshotResult result =
        SaveScreenshot(last_frame, last_dac, folder, std::time(nullptr));
    if (result.saved) {
      console.Write(result.message);
    } else {
      console.WriteError(result.message);
    }
    Beep(result.saved ? kSavedBeep : kNotSavedBeep);
  }

  // --- Audio --------------------------------------------------------------------------------
  // A beep of the host's own sounds over whatever tone the program plays, which goes on after.
  void Beep(const HostBeep& beep) {
    EnsureAudio();
    beep_hz.store(beep.hz);
    beep_samples_left.store(kAudioRate * beep.ms / 1000);
  }

  static void FillAudio(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<Impl*>(userdata);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int samples = len / 2;
    int beep_left = self->beep_samples_left.load();
    for (int i = 0; i < samples; ++i) {
      const int hz = beep_left > 0 ? self->beep_hz.load() : self->tone_hz.load();
      if (beep_left > 0) --beep_left;
      if (hz <= 0) {
        out[i] = 0;
        continue;
      }
      self->phase += static_cast<double>(hz) / kAudioRate;
      if (self->phase >= 1.0) self->phase -= 1.0;
      out[i] = self->phase < 0.5 ? kAudioAmplitude : static_cast<int16_t>(-kAudioAmplitude);
    }
    self->beep_samples_left.store(beep_left);
  }

  void EnsureAudio() {
    if (audio_device != 0 || audio_failed) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audio_failed = true;
      return;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Impl::FillAudio;
    want.userdata = this;
    SDL_AudioSpec got{};
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (audio_device == 0) {
      audio_failed = true;
      return;
    }
    SDL_PauseAudioDevice(audio_device, 0);
  }

  // First, so the standard streams are safe before SDL or the display opens a descriptor.
  Console console;
  SdlHostOptions options;
  std::chrono::steady_clock::time_point start;

  bool video_ready = false;
  bool video_failed = false;
  std::string video_error;
  SDL_Window* window = nullptr;
  SDL_Cursor* arrow = nullptr;
  std::optional<SDL_Point> pointer_at_close;  // where the last frame window left the pointer
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int frame_w = 0, frame_h = 0;
  bool have_frame = false;
  Surface last_frame;
  DacPalette last_dac;
  SDL_Surface* prefaulted = nullptr;
  std::optional<SDL_Rect> display_to_cover;  // checked once after the first frame  // the window
                                             // surface whose frame rows are present

  double last_pump_ms = -1e9;
  MouseState mouse;
  uint8_t deferred_release = 0;              // buttons up on the device, still down for the PC
  std::array<double, 3> pressed_at_ms = {};  // by button bit number
  bool suppress_text = false;
  // Our own composition where Xlib's is left out (see ComposesItself): the text of the key
  // press last seen is replaced or dropped.
  std::optional<KeyComposer> composer;
  bool compose_swallows_text = false;
  double focus_change_due_ms = 0;  // when SDL will hand on the focus change last seen
  bool report_mouse = false;       // the next poll reports the pointer, changed or not
  bool window_gone = false;        // destroyed by another client
  bool quit = false;

  SDL_AudioDeviceID audio_device = 0;
  bool audio_failed = false;
  std::atomic<int> tone_hz{0};
  std::atomic<int> beep_hz{0};
  std::atomic<int> beep_samples_left{0};
  double phase = 0;  // audio thread only
};

SdlHost::SdlHost(SdlHostOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
SdlHost::~SdlHost() = default;

bool SdlHost::OpenFrame(int width, int height, std::string* error) {
  return impl_->OpenFrame(width, height, error);
}
void SdlHost::CloseFrame() { impl_->CloseFrame(); }
void SdlHost::Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) {
  impl_->Present(frame, dac, cursor_visible);
}

HostInput SdlHost::PollEvents(InputDemand) { return impl_->Poll(); }

void SdlHost::WaitForInput(double max_ms) { impl_->WaitForInput(max_ms); }

double SdlHost::NowMs() { return impl_->Now(); }

void SdlHost::SleepMs(double ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

CivilTime SdlHost::WallClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  CivilTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.weekday = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return t;
}

void SdlHost::Tone(int hz) {
  impl_->EnsureAudio();
  impl_->tone_hz.store(hz);
}

void SdlHost::ToneOff() { impl_->tone_hz.store(0); }

std::vector<DisplaySize> SdlHost::DisplayModes() { return impl_->Modes(); }

DisplayInfo SdlHost::Display() {
  DisplayInfo info;
  SDL_DisplayMode desktop;
  if (!impl_->DesktopMode(desktop)) {
    info.video_driver = "none";
    info.name = "no display";
    return info;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* name = SDL_GetDisplayName(0);
  info.video_driver = driver ? driver : "unknown";
  // The monitor's (or output's) name, when the system knows one, helps tell which screen it is.
  info.name = name && *name ? std::string("display 0 (") + name + ")" : "display 0";
  info.desktop_width = desktop.w;
  info.desktop_height = desktop.h;
  info.desktop_frame = true;  // a frame of the desktop's size needs no mode change
  info.refresh_hz = desktop.refresh_rate;
  return info;
}

bool SdlHost::HasVesa() { return impl_->options.vesa; }
bool SdlHost::HasMouse() { return true; }

std::vector<uint8_t> SdlHost::MonitorEdid() {
  SDL_DisplayMode desktop;
  if (!impl_->DesktopMode(desktop)) return {};
  return sdl::MonitorEdid(impl_->window, 0);
}

void SdlHost::ConsoleWrite(std::string_view utf8) { impl_->console.Write(utf8); }

void SdlHost::ErrorWrite(std::string_view utf8) { impl_->console.WriteError(utf8); }

void SdlHost::ConsoleClear() { impl_->console.Clear(); }

int SdlHost::ConsoleReadKey() {
  return impl_->console.ReadKey([this] { return impl_->QuitPending(); });
}

}  // namespace rastex
