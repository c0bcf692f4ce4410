// The SDL host composes its parts: the process set-up, SDL's video with the frame window (its
// X side in x11_window), a presenter, key translation, the mouse buttons, the speaker and the
// console. Frames are shown 1:1 in device pixels: on an exact display mode when the display has
// one of the frame's size, otherwise centred on black on the desktop mode. Nothing is ever
// scaled, so a test pattern's single-pixel lines stay single pixels.
#include "platform/sdl/sdl_host.h"

#include "platform/sdl/host_impl.h"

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

// What the mouse buttons of the device are now.
uint8_t ButtonsOnTheDevice() {
  // Asks the system for the buttons instead of reading the state SDL builds from events, so a
  // button pressed before the window existed counts too.
  const Uint32 state = SDL_GetGlobalMouseState(nullptr, nullptr);
  uint8_t buttons = 0;
  for (uint8_t b : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
    // SDL's mask has left at 1, middle at 2 and right at 4; each button goes through ButtonBit
    // rather than the mask being copied.
    if (state & SDL_BUTTON(b)) buttons |= sdl::ButtonBit(b);
  }
  return buttons;
}

}  // namespace

bool SdlHost::Impl::EnsureVideo() {
  if (!video.Ready()) return false;
  if (video.composes_keys()) keyboard.ComposeHere();
  return true;
}

// Any open frame is closed first, so a failed call leaves no frame at all, not the earlier one.
// The steps depend on each other: the display is checked, then the window made and shown, then its
// pixels obtained, and last the pointer and mouse state taken over.
bool SdlHost::Impl::OpenFrame(int w, int h, std::string* error) {
  CloseFrame();
  // Taken after CloseFrame, which records the position while the old window still exists. The
  // exchange empties it, so a position is used for one opening only.
  const std::optional<SDL_Point> pointer = std::exchange(pointer_at_close, std::nullopt);
  // Callers build `why` before the call, so SDL_GetError is read before CloseFrame makes further
  // SDL calls that could replace the text.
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
  // An exact mode of the desktop's own size needs no switch: a 1920x1080 frame on a 1920x1080
  // desktop gets a covering window like any centred frame.
  const bool switch_mode = exact && (exact->w != desktop.w || exact->h != desktop.h);
  // Either side being too large is enough to refuse: 1600x1200 on a 1920x1080 desktop fails on its
  // height, though the width would fit.
  if (!exact && (w > desktop.w || h > desktop.h)) {
    return fail(FillIn(Tr(language, "ein Bild von {} passt nicht auf die Anzeige von {}"),
                       {SizeText(w, h), SizeText(desktop.w, desktop.h)}));
  }
  const SDL_Rect bounds = video.Bounds();
  std::string why;
  // Read before MakeWindow, which may switch the display mode, and only until the first window has
  // set up the watch for monitor changes.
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
  // A window with a switched mode was created visible and fullscreen; the one on the desktop mode
  // is still hidden and is shown here.
  if (!switch_mode && !ShowCoveringTheDisplay()) {
    return fail(std::string(Tr(language, "der Fenstermanager zeigt das Fenster nicht")));
  }
  sdl::x11::WatchFrameWindow(window);
  if (!switch_mode) display_to_cover = bounds;
  // MakeWindow has already set the presenter when a renderer is used; an empty one means the
  // window surface.
  if (!presenter) presenter = sdl::MakeWindowSurfacePresenter(window, w, h);
  // The surface is fetched now so that a failure is reported here. The presenter itself skips
  // drawing without a word when it gets none.
  if (!renderer_presents && SDL_GetWindowSurface(window) == nullptr) {
    return fail(FillIn(Tr(language, "kein Bildpuffer im Fenster: {}"), {Quoted(SDL_GetError())}));
  }
  SDL_RaiseWindow(window);
  ShowArrow();
  KeepPointer(pointer);
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  ToFramePixels(mx, my, mouse.x, mouse.y);
  // Starting from the device's state keeps a button held across a reopening counted as down.
  buttons.Reset(ButtonsOnTheDevice());
  mouse.buttons = buttons.down();
  report_mouse = true;
  // The new renderer has no frame in its texture yet, so this clears the window to black until the
  // first Present.
  if (renderer_presents) presenter->Redraw(nullptr);
  return true;
}

bool SdlHost::Impl::MoveFrameToChosenMonitor(std::string* error) {
  SDL_DisplayMode desktop;
  if (!window || !video.DesktopMode(desktop)) return true;
  const int w = frame_w, h = frame_h;
  // A frame the new monitor cannot take stays open where it is, and the call still succeeds.
  if (!video.ExactMode(w, h) && (w > desktop.w || h > desktop.h)) return true;
  // OpenFrame goes through CloseFrame, which clears have_frame, and Present overwrites the last_
  // members; everything needed afterwards is copied out first.
  const bool shown = have_frame;
  const Surface frame = last_frame;
  const DacPalette dac = last_dac;
  const bool cursor_visible = last_cursor_visible;
  if (!OpenFrame(w, h, error)) return false;
  if (shown) Present(frame, dac, cursor_visible);
  return true;
}

// `mode` null means a hidden window over all of `bounds`; otherwise a fullscreen one of the
// frame's size at the monitor's corner. On failure a window already made stays in `window`, and
// OpenFrame's fail destroys it.
bool SdlHost::Impl::MakeWindow(int w, int h, const SDL_DisplayMode* mode, SDL_Rect bounds,
                               std::string& why) {
  const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI |
                       (mode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_HIDDEN);
  const SDL_Rect place = mode ? SDL_Rect{bounds.x, bounds.y, w, h} : bounds;
  // Where the frame goes straight into the window surface no GL context is made. Otherwise the
  // window is made for OpenGL from the start where it can be: the accelerated renderer would
  // destroy and remake it, which costs a third of a second under X11.
  const bool opengl = !sdl::DrawsIntoWindowSurface();
  window = SDL_CreateWindow("rastex", place.x, place.y, place.w, place.h,
                            flags | (opengl ? SDL_WINDOW_OPENGL : 0));
  // Remembers whether the OpenGL window itself succeeded; the plain window tried next must get the
  // software renderer.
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

// On X11 the fullscreen request and the black surround come before the window is mapped. Without a
// window manager nobody would answer the request, so both it and the wait are left out.
bool SdlHost::Impl::ShowCoveringTheDisplay() {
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

void SdlHost::Impl::KeepPointer(const std::optional<SDL_Point>& before) {
  const std::optional<SDL_Point> now = sdl::x11::PointerOnScreen(window);
  // Warps only when both positions are known and differ, so a pointer that stayed put gets no
  // needless move.
  if (!before || !now || (now->x == before->x && now->y == before->y)) return;
  SDL_WarpMouseGlobal(before->x, before->y);
}

void SdlHost::Impl::ShowArrow() {
  if (arrow == nullptr) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (arrow) SDL_SetCursor(arrow);
}

// Runs after the first successful Present on the desktop mode; the exchange makes later calls
// return at once. With a switched mode display_to_cover stays empty.
void SdlHost::Impl::CoverDisplayOnce() {
  if (!display_to_cover) return;
  const SDL_Rect bounds = *std::exchange(display_to_cover, std::nullopt);
  // Lets SDL take in pending window changes first, so the position and size compared below are
  // current.
  SDL_PumpEvents();
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  // Only a window that is too small is resized: 1920x1040 on 1920x1080 grows, a larger one is left
  // alone.
  if (w < bounds.w || h < bounds.h) SDL_SetWindowSize(window, bounds.w, bounds.h);
  if (x != bounds.x || y != bounds.y) SDL_SetWindowPosition(window, bounds.x, bounds.y);
}

// Also works with no window open, as OpenFrame relies on. The motion path and the presenter go
// before the window they draw into.
void SdlHost::Impl::CloseFrame() {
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
  // last_frame keeps its old pixels; this flag alone says whether they may be shown or saved.
  have_frame = false;
  display_to_cover.reset();
  // What the frame's buffers leave behind goes back to the system before the next size.
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

SDL_Rect SdlHost::Impl::FrameRect() const {
  const SDL_Point out = presenter ? presenter->OutputSize() : SDL_Point{frame_w, frame_h};
  // A 640x480 frame in a 1920x1080 output lands at 640,300. The presenters centre with the same
  // sum, so both agree on where the frame is.
  return SDL_Rect{(out.x - frame_w) / 2, (out.y - frame_h) / 2, frame_w, frame_h};
}

void SdlHost::Impl::Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) {
  if (!window || !presenter || frame.width() != frame_w || frame.height() != frame_h) return;
  if (!presenter->Present({frame, dac, cursor_visible})) return;
  // The still frame has overwritten what the motion path last sent, so its changed rectangles
  // alone would no longer give a complete picture.
  if (std::exchange(motion_shown, false) && present_path) present_path->ShowWholeNext();
  have_frame = true;
  last_frame = frame;
  last_dac = dac;
  last_cursor_visible = cursor_visible;
  CoverDisplayOnce();
}

void SdlHost::Impl::Redraw() {
  // Motion frames are not kept in last_frame, so redrawing from it would bring back an older still
  // picture; the next motion frame repairs the window instead.
  if (motion_shown && present_path) {
    present_path->ShowWholeNext();
    return;
  }
  if (!presenter) return;
  const sdl::FrameToShow last{last_frame, last_dac, last_cursor_visible};
  presenter->Redraw(have_frame ? &last : nullptr);
}

// Opened at first use and tried once per window; after a failure it stays nullptr until CloseFrame
// clears the flag.
sdl::x11::PresentPath* SdlHost::Impl::PresentPath() {
  if (!present_path_tried && window && !renderer_presents) {
    present_path_tried = true;
    std::string warning;
    present_path = sdl::x11::OpenMotionPath(window, frame_w, frame_h, start, language, &warning);
    if (!warning.empty()) console.WriteError(warning + "\n");
  }
  return present_path.get();
}

RefreshRate SdlHost::Impl::Refresh() {
  if (sdl::x11::PresentPath* path = PresentPath()) return path->Rate();
  const int hz = video.Info().refresh_hz;
  return {static_cast<double>(hz), false, hz > 0 ? "desktop mode" : ""};
}

// Returns nullopt when there is no path or the size differs; SdlHost::PresentAtRefresh then falls
// back to the base class.
std::optional<FrameShown> SdlHost::Impl::PresentAtRefresh(
    const Surface& frame, const DacPalette& dac, const std::vector<rastex::FrameRect>& changed,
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

// Asked repeatedly while a motion frame waits to be shown. It only peeks, so quit and close events
// stay queued for the normal polling.
bool SdlHost::Impl::QuitAsked() {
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

double SdlHost::Impl::Now() const {
  // `start` is also given to the motion path, which puts its shown times on this same scale.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void SdlHost::Impl::SaveScreen() {
  // With no frame to save there is no sound either, neither the high nor the low one.
  if (!have_frame) return;
  const bool saved =
      SaveShownScreen(last_frame, last_dac, options.screenshot_dir, language, console);
  const HostBeep beep = saved ? kSavedBeep : kNotSavedBeep;
  audio.Beep(beep.hz, beep.ms);
}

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
  // If choosing fails the open frame is untouched. If reopening fails, the monitor is already
  // chosen and the frame is closed.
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
  // The language is held twice: here for the messages of opening and saving, and in `video` for
  // its own.
  impl_->language = language;
  impl_->video.SetLanguage(language);
}

}  // namespace rastex
