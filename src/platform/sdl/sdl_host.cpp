// The SDL host composes its parts: the process set-up, SDL's video with the frame window (its
// X side in x11_window), a presenter, key translation, the mouse buttons, the speaker and the
// console. Frames are shown 1:1 in device pixels: on an exact display mode when the display has
// one of the frame's size, otherwise centred on black on the desktop mode. Nothing is ever
// scaled, so a test pattern's single-pixel lines stay single pixels.
#include "platform/sdl/sdl_host.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/desktop/clock.h"
#include "platform/desktop/console.h"
#include "platform/desktop/mouse_buttons.h"
#include "platform/desktop/raw_terminal.h"
#include "platform/desktop/save_screen.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/messages.h"
#include "platform/sdl/motion_path.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/process_setup.h"
#include "platform/sdl/video.h"
#include "platform/sdl/x11_window.h"
#include "platform/text/catalogue.h"
#include "platform/text/printable.h"
#include "platform/text/utf8.h"

namespace rastex {
namespace {

using sdl::Quoted;
using sdl::SizeText;

// The sounds of a save: a short high one when it worked, a longer low one when not.
struct HostBeep {
  int hz;
  int ms;
};
constexpr HostBeep kSavedBeep = {1760, 60};
constexpr HostBeep kNotSavedBeep = {220, 300};

constexpr double kPumpIntervalMs = 0.5;

// What the mouse buttons of the device are now.
uint8_t ButtonsOnTheDevice() {
  const Uint32 state = SDL_GetGlobalMouseState(nullptr, nullptr);
  uint8_t buttons = 0;
  for (uint8_t b : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
    if (state & SDL_BUTTON(b)) buttons |= sdl::ButtonBit(b);
  }
  return buttons;
}

}  // namespace

struct SdlHost::Impl {
  explicit Impl(SdlHostOptions o)
      : options(std::move(o)), start(std::chrono::steady_clock::now()) {}

  ~Impl() {
    CloseFrame();
    if (arrow) SDL_FreeCursor(arrow);
  }

  // --- Video --------------------------------------------------------------------------------
  bool EnsureVideo() {
    if (!video.Ready()) return false;
    if (video.composes_keys()) keyboard.ComposeHere();
    return true;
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
      return fail(FillIn(Tr(language, "kein Bildschirm für ein Bild von {}: {}"),
                         {SizeText(w, h), video.error()}));
    }
    SDL_DisplayMode desktop;
    if (!video.DesktopMode(desktop)) {
      return fail(FillIn(Tr(language, "Anzeigemodus nicht lesbar: {}"), {Quoted(SDL_GetError())}));
    }
    const std::optional<SDL_DisplayMode> exact =
        options.keep_display_mode ? std::nullopt : video.ExactMode(w, h);
    const bool switch_mode = exact && (exact->w != desktop.w || exact->h != desktop.h);
    if (!exact && (w > desktop.w || h > desktop.h)) {
      return fail(FillIn(Tr(language, "ein Bild von {} passt nicht auf die Anzeige von {}"),
                         {SizeText(w, h), SizeText(desktop.w, desktop.h)}));
    }
    const SDL_Rect bounds = video.Bounds();
    std::string why;
    if (!watching_monitors) desktop_shape = sdl::x11::ShapeOf(nullptr);
    if (switch_mode) switched_to = DisplaySize{exact->w, exact->h};
    if (!MakeWindow(w, h, switch_mode ? &*exact : nullptr, bounds, why)) return fail(why);
    video.UseWindow(window);
    if (!watching_monitors) sdl::x11::WatchMonitorChanges(window);
    watching_monitors = true;
    frame_w = w;
    frame_h = h;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    keyboard.Reset();
    window_gone = false;
    if (!switch_mode && !ShowCoveringTheDisplay()) {
      return fail(std::string(Tr(language, "der Fenstermanager zeigt das Fenster nicht")));
    }
    sdl::x11::WatchFrameWindow(window);
    if (!switch_mode) display_to_cover = bounds;
    if (!presenter) presenter = sdl::MakeWindowSurfacePresenter(window, w, h);
    if (!renderer_presents && SDL_GetWindowSurface(window) == nullptr) {
      return fail(FillIn(Tr(language, "kein Bildpuffer im Fenster: {}"), {Quoted(SDL_GetError())}));
    }
    SDL_RaiseWindow(window);
    ShowArrow();
    KeepPointer(pointer);
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    ToFramePixels(mx, my, mouse.x, mouse.y);
    buttons.Reset(ButtonsOnTheDevice());
    mouse.buttons = buttons.down();
    report_mouse = true;
    if (renderer_presents) presenter->Redraw(nullptr);
    return true;
  }

  // The monitor just chosen gets the open frame: the window is made anew there, as OpenFrame
  // places it, showing what it showed. A frame larger than that monitor stays where it is until
  // the program opens one that fits.
  bool MoveFrameToChosenMonitor(std::string* error) {
    SDL_DisplayMode desktop;
    if (!window || !video.DesktopMode(desktop)) return true;
    const int w = frame_w, h = frame_h;
    if (!video.ExactMode(w, h) && (w > desktop.w || h > desktop.h)) return true;
    const bool shown = have_frame;
    const Surface frame = last_frame;
    const DacPalette dac = last_dac;
    const bool cursor_visible = last_cursor_visible;
    if (!OpenFrame(w, h, error)) return false;
    if (shown) Present(frame, dac, cursor_visible);
    return true;
  }

  // On the desktop mode the window covers the display from the start and is mapped only once
  // it asks for fullscreen where a window manager runs, so nothing waits on a change of size.
  // Without a window manager nothing would act on the request: the window covers the display
  // by its size alone. With `mode`, the display switches to it.
  bool MakeWindow(int w, int h, const SDL_DisplayMode* mode, SDL_Rect bounds, std::string& why) {
    const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI |
                         (mode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_HIDDEN);
    const SDL_Rect place = mode ? SDL_Rect{bounds.x, bounds.y, w, h} : bounds;
    // Where the frame goes straight into the window surface no GL context is made. Otherwise the
    // window is made for OpenGL from the start where it can be: the accelerated renderer would
    // destroy and remake it, which costs a third of a second under X11.
    const bool opengl = !sdl::DrawsIntoWindowSurface();
    window = SDL_CreateWindow("rastex", place.x, place.y, place.w, place.h,
                              flags | (opengl ? SDL_WINDOW_OPENGL : 0));
    const bool has_opengl = opengl && window != nullptr;
    if (window == nullptr) {
      window = SDL_CreateWindow("rastex", place.x, place.y, place.w, place.h, flags);
    }
    if (window == nullptr) {
      why = FillIn(Tr(language, "kein Fenster: {}"), {Quoted(SDL_GetError())});
      return false;
    }
    if (mode && SDL_SetWindowDisplayMode(window, mode) != 0) {
      why = FillIn(Tr(language, "Anzeige nicht auf {} umschaltbar: {}"),
                   {SizeText(w, h), Quoted(SDL_GetError())});
      return false;
    }
    if (!opengl) return true;
    presenter = sdl::MakeRendererPresenter(window, w, h, has_opengl, &why);
    renderer_presents = presenter != nullptr;
    return renderer_presents;
  }

  // Off X (Wayland) only SDL's own fullscreen request covers the display. False when the
  // window manager never maps the window.
  bool ShowCoveringTheDisplay() {
    if (!sdl::x11::IsX11(window)) {
      SDL_ShowWindow(window);
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return true;
    }
    const bool managed = sdl::x11::WindowManagerRuns(window);
    if (managed) sdl::x11::AskForFullscreenBeforeMap(window);
    sdl::x11::PaintBlackAroundTheFrame(window);
    if (managed && !sdl::x11::MapAndAwait(window)) return false;
    SDL_ShowWindow(window);
    return true;
  }

  // --- Pointer ------------------------------------------------------------------------------
  // SDL internals: SDL moves the pointer when a new frame window takes over from the last one
  // (by the old frame's offset on the display, as if it kept its place in a window where it
  // never was); it goes back where the user left it.
  void KeepPointer(const std::optional<SDL_Point>& before) {
    const std::optional<SDL_Point> now = sdl::x11::PointerOnScreen(window);
    if (!before || !now || (now->x == before->x && now->y == before->y)) return;
    SDL_WarpMouseGlobal(before->x, before->y);
  }

  // A window without a cursor of its own shows the root window's, which without a window
  // manager is the X server's cross.
  void ShowArrow() {
    if (arrow == nullptr) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow) SDL_SetCursor(arrow);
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
    present_path.reset();
    present_path_tried = false;
    motion_shown = false;
    presenter.reset();
    renderer_presents = false;
    video.UseWindow(nullptr);
    if (window) {
      pointer_at_close = sdl::x11::PointerOnScreen(window);
      SDL_StopTextInput();
      sdl::x11::DestroyWindow(window, window_gone);
    }
    window = nullptr;
    switched_to.reset();
    frame_w = frame_h = 0;
    have_frame = false;
    display_to_cover.reset();
    // What the frame's buffers leave behind goes back to the system before the next size.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  }

  // Where the frame sits in the window's output, in device pixels.
  SDL_Rect FrameRect() const {
    const SDL_Point out = presenter ? presenter->OutputSize() : SDL_Point{frame_w, frame_h};
    return SDL_Rect{(out.x - frame_w) / 2, (out.y - frame_h) / 2, frame_w, frame_h};
  }

  void Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) {
    if (!window || !presenter || frame.width() != frame_w || frame.height() != frame_h) return;
    if (!presenter->Present({frame, dac, cursor_visible})) return;
    if (std::exchange(motion_shown, false) && present_path) present_path->ShowWholeNext();
    have_frame = true;
    last_frame = frame;
    last_dac = dac;
    last_cursor_visible = cursor_visible;
    CoverDisplayOnce();
  }

  void Redraw() {
    if (motion_shown && present_path) {
      present_path->ShowWholeNext();
      return;
    }
    if (!presenter) return;
    const sdl::FrameToShow last{last_frame, last_dac, last_cursor_visible};
    presenter->Redraw(have_frame ? &last : nullptr);
  }

  // --- Motion -------------------------------------------------------------------------------
  // The refresh-locked path, opened with the first motion frame of a window: still screens
  // never pay for its connection, pixmap or GL. A renderer has a path of its own to the screen.
  sdl::x11::PresentPath* PresentPath() {
    if (!present_path_tried && window && !renderer_presents) {
      present_path_tried = true;
      std::string warning;
      present_path = sdl::x11::OpenMotionPath(window, frame_w, frame_h, start, language, &warning);
      if (!warning.empty()) console.WriteError(warning + "\n");
    }
    return present_path.get();
  }

  RefreshRate Refresh() {
    if (sdl::x11::PresentPath* path = PresentPath()) return path->Rate();
    const int hz = video.Info().refresh_hz;
    return {static_cast<double>(hz), false, hz > 0 ? "desktop mode" : ""};
  }

  std::optional<FrameShown> PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                                             const std::vector<rastex::FrameRect>& changed,
                                             const std::function<FrameShown()>& clock) {
    sdl::x11::PresentPath* path = PresentPath();
    if (path == nullptr || frame.width() != frame_w || frame.height() != frame_h) {
      return std::nullopt;
    }
    SDL_ShowCursor(SDL_DISABLE);
    const SDL_Rect at = FrameRect();
    motion_shown = true;
    return path->Show(
        frame, dac, changed, {at.x, at.y}, [this] { return QuitAsked(); }, clock);
  }

  // A close request or a signal, seen without taking any other event from SDL's queue.
  bool QuitAsked() {
    if (sdl::x11::TakeFrameWindowLost()) LoseWindow();
    if (quit || SDL_HasEvent(SDL_QUIT)) return true;
    std::array<SDL_Event, 16> events;
    const int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_PEEKEVENT,
                                 SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i) {
      if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    }
    return false;
  }

  // Window coordinates (points) to frame pixels.
  void ToFramePixels(int wx, int wy, int& fx, int& fy) const {
    int win_w = 1, win_h = 1;
    if (window) SDL_GetWindowSize(window, &win_w, &win_h);
    const SDL_Rect r = FrameRect();
    const SDL_Point out = presenter ? presenter->OutputSize() : SDL_Point{frame_w, frame_h};
    fx = static_cast<int>(static_cast<int64_t>(wx) * out.x / std::max(win_w, 1)) - r.x;
    fy = static_cast<int>(static_cast<int64_t>(wy) * out.y / std::max(win_h, 1)) - r.y;
  }

  // --- Input --------------------------------------------------------------------------------
  void OnMouse(int wx, int wy, HostInput& in) {
    ToFramePixels(wx, wy, mouse.x, mouse.y);
    mouse.buttons = buttons.down();
    in.mouse = mouse;
  }

  void OnButton(const SDL_MouseButtonEvent& e, HostInput& in) {
    const uint8_t bit = sdl::ButtonBit(e.button);
    if (bit != 0 && e.type == SDL_MOUSEBUTTONDOWN) buttons.Press(bit, Now());
    if (bit != 0 && e.type == SDL_MOUSEBUTTONUP) {
      // SDL keeps a button down whose release went to a window since destroyed (a click on a
      // resolution button) and then drops the next press as no change: the release of a button
      // that is up here ends such a click, which it completes.
      if ((buttons.down() & bit) == 0) buttons.Press(bit, Now());
      buttons.Release(bit, Now());
    }
    OnMouse(e.x, e.y, in);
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
  // MouseButtons) is due at its time, not at the end of a long wait. The wait is whole
  // milliseconds, rounded down so it never ends late; less than one is slept.
  void WaitForInput(double max_ms) {
    // SDL hands a change of focus on only in a pump a fifth of a second after it came.
    if (focus_change_due_ms > Now()) max_ms = std::min(max_ms, focus_change_due_ms - Now());
    if (const std::optional<double> due = buttons.NextReleaseMs()) {
      max_ms = std::min(max_ms, *due - Now());
    }
    if (max_ms >= 1) {
      WaitForEvents(static_cast<int>(max_ms));
      last_pump_ms = Now();
    } else if (max_ms > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(max_ms));
    }
  }

  void WaitForEvents(int ms) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    if (!sdl::x11::WaitForEvents(window, ms)) {
      SDL_WaitEventTimeout(nullptr, ms);  // no X window: nothing to wake
      return;
    }
    SDL_PumpEvents();
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_CLOSE) quit = true;
    // A frame drawn while the window had another size sits elsewhere: nothing of it may stay.
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED && !renderer_presents) {
      sdl::x11::PaintBlackAroundTheFrame(window);
    }
    if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED) Redraw();
  }

  void OnEvent(const SDL_Event& e, HostInput& in) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
        if (keyboard.OnKeyDown(e.key, in)) SaveScreen();
        break;
      case SDL_KEYUP:
        keyboard.OnKeyUp(e.key, in);
        break;
      case SDL_TEXTINPUT:
        keyboard.OnText(e.text, in);
        break;
      case SDL_MOUSEMOTION:
        OnMouse(e.motion.x, e.motion.y, in);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        OnButton(e.button, in);
        break;
      case SDL_SYSWMEVENT:
        OnSystemEvent(e.syswm.msg, in);
        break;
      default:
        break;
    }
  }

  HostInput Poll() {
    HostInput in;
    PumpIfDue();
    if (buttons.ReleaseDue(Now())) {
      mouse.buttons = buttons.down();
      in.mouse = mouse;
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) OnEvent(e, in);
    if (sdl::x11::TakeFrameWindowLost()) LoseWindow();
    // A new window tells the PC where the buttons are even before the pointer does anything:
    // a press held over from the old window must be seen released before the next click.
    if (report_mouse && !in.mouse) in.mouse = mouse;
    report_mouse = false;
    in.quit = quit;
    return in;
  }

  // Another client destroying the window (`xdotool windowclose`) asks the program to close
  // like the close button does; SDL itself lets the run go on without a window.
  void OnSystemEvent(const SDL_SysWMmsg* msg, HostInput& in) {
    using Kind = sdl::x11::SystemEvent::Kind;
    const sdl::x11::SystemEvent e = sdl::x11::ReadSystemEvent(msg);
    if (e.kind == Kind::kWindowDestroyed && sdl::x11::IsFrameWindowDestroyedEvent(e.window)) {
      LoseWindow();
    }
    if (e.kind == Kind::kKeyPress) {
      const std::string refusal = keyboard.OnXKeyPress(e.keysym, e.ctrl_or_alt, in);
      if (!refusal.empty()) console.WriteError(refusal + "\n");
    }
    if (e.kind == Kind::kFocusChange) focus_change_due_ms = Now() + sdl::x11::kSdlFocusDelayMs;
    if (e.kind == Kind::kMonitorChange && DesktopReshaped()) {
      in.monitors_changed = true;
      video.DesktopChanged();
    }
  }

  // The frame's own switch of the display's mode, and its way back, tell of a change too; taken
  // for the desktop's, they would have the program open its frame again, switching once more.
  // What is asked is the desktop as it is now, whenever the news comes: the desktop as last told,
  // or (where the server sizes its screen to the mode) that with the screen at the switched size.
  bool DesktopReshaped() {
    const std::optional<sdl::x11::DesktopShape> now = sdl::x11::ShapeOf(window);
    if (now && desktop_shape) {
      sdl::x11::DesktopShape switched = *desktop_shape;
      if (switched_to) {
        switched.width = switched_to->width;
        switched.height = switched_to->height;
      }
      if (*now == *desktop_shape || *now == switched) return false;
    }
    desktop_shape = now;
    return true;
  }

  void LoseWindow() {
    window_gone = true;
    sdl::x11::MarkFrameWindowDestroyed();
    quit = true;
  }

  bool QuitPending() {
    SDL_PumpEvents();
    if (sdl::x11::TakeFrameWindowLost()) LoseWindow();
    return quit || SDL_HasEvent(SDL_QUIT);
  }

  // --- Print Screen -------------------------------------------------------------------------
  // Whatever the file system says, the run goes on; the user hears and reads what happened.
  void SaveScreen() {
    if (!have_frame) return;
    const bool saved =
        SaveShownScreen(last_frame, last_dac, options.screenshot_dir, language, console);
    const HostBeep beep = saved ? kSavedBeep : kNotSavedBeep;
    audio.Beep(beep.hz, beep.ms);
  }

  // First, so the standard streams are safe before SDL or the display opens a descriptor.
  Console console;
  Language language = Language::kGerman;  // of the run, for the lines the host writes itself
  sdl::ProcessSetup setup;                // and SDL itself
  SdlHostOptions options;
  sdl::SquareWave audio;
  std::chrono::steady_clock::time_point start;

  sdl::Video video;
  SDL_Window* window = nullptr;
  std::unique_ptr<sdl::Presenter> presenter;
  std::unique_ptr<sdl::x11::PresentPath> present_path;
  bool present_path_tried = false;
  bool motion_shown = false;       // the window shows the present path's frame, not the presenter's
  bool renderer_presents = false;  // the presenter is a renderer, made with the window
  SDL_Cursor* arrow = nullptr;
  std::optional<SDL_Point> pointer_at_close;  // where the last frame window left the pointer
  int frame_w = 0, frame_h = 0;
  bool have_frame = false;
  Surface last_frame;
  DacPalette last_dac;
  bool last_cursor_visible = false;
  std::optional<SDL_Rect> display_to_cover;  // checked once after the first frame

  double last_pump_ms = -1e9;
  MouseState mouse;
  MouseButtons buttons;
  sdl::Keyboard keyboard;
  double focus_change_due_ms = 0;  // when SDL will hand on the focus change last seen
  bool report_mouse = false;       // the next poll reports the pointer, changed or not
  bool window_gone = false;        // destroyed by another client
  bool watching_monitors = false;  // the X server tells of monitor changes
  std::optional<sdl::x11::DesktopShape> desktop_shape;  // as last told to the program
  std::optional<DisplaySize> switched_to;  // the display's mode while the frame has switched it
  bool quit = false;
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

RefreshRate SdlHost::Refresh() { return impl_->Refresh(); }

FrameShown SdlHost::PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                                     const std::vector<FrameRect>& changed) {
  if (const std::optional<FrameShown> shown =
          impl_->PresentAtRefresh(frame, dac, changed, [this] { return AwaitClockRefresh(); })) {
    return *shown;
  }
  return Host::PresentAtRefresh(frame, dac, changed);
}

HostInput SdlHost::PollEvents(InputDemand) { return impl_->Poll(); }

void SdlHost::WaitForInput(double max_ms) { impl_->WaitForInput(max_ms); }

double SdlHost::NowMs() { return impl_->Now(); }

void SdlHost::SleepMs(double ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

CivilTime SdlHost::WallClock() { return LocalWallClock(); }

void SdlHost::Tone(int hz) { impl_->audio.Tone(hz); }

void SdlHost::ToneOff() { impl_->audio.Off(); }

std::vector<DisplaySize> SdlHost::DisplayModes() {
  return impl_->video.Modes(impl_->options.keep_display_mode);
}

DisplayInfo SdlHost::Display() { return impl_->video.Info(); }

bool SdlHost::HasVesa() { return impl_->options.vesa; }
bool SdlHost::HasMouse() { return true; }

std::vector<uint8_t> SdlHost::MonitorEdid() {
  std::vector<std::string> refusals;
  std::vector<uint8_t> edid = impl_->video.Edid(&refusals);
  impl_->console.WriteErrorLinesOnce(refusals);
  return edid;
}

std::vector<MonitorInfo> SdlHost::Monitors() { return impl_->video.Monitors(); }

bool SdlHost::ChooseMonitor(int index, std::string* error) {
  return impl_->video.Choose(index, error) && impl_->MoveFrameToChosenMonitor(error);
}

void SdlHost::ConsoleWrite(std::string_view utf8) { impl_->console.Write(utf8); }

void SdlHost::ErrorWrite(std::string_view utf8) { impl_->console.WriteError(utf8); }

void SdlHost::ConsoleClear() { impl_->console.Clear(); }

bool SdlHost::ConsoleInputIsTerminal() { return impl_->console.InputIsTerminal(); }

int SdlHost::ConsoleReadKey() {
  return impl_->console.ReadKey([this] { return impl_->QuitPending(); });
}

void SdlHost::SetLanguage(Language language) {
  impl_->language = language;
  impl_->video.SetLanguage(language);
}

}  // namespace rastex
