// The SDL host's input: SDL's and the X server's events turned into keys, the pointer and
// changes of the desktop, and the waits between them.
#include "platform/sdl/host_impl.h"

namespace rastex {
namespace {

constexpr double kPumpIntervalMs = 0.5;

}  // namespace

void SdlHost::Impl::ToFramePixels(int wx, int wy, int& fx, int& fy) const {
  int win_w = 1, win_h = 1;
  if (window) SDL_GetWindowSize(window, &win_w, &win_h);
  const SDL_Rect r = FrameRect();
  const SDL_Point out = presenter ? presenter->OutputSize() : SDL_Point{frame_w, frame_h};
  fx = static_cast<int>(static_cast<int64_t>(wx) * out.x / std::max(win_w, 1)) - r.x;
  fy = static_cast<int>(static_cast<int64_t>(wy) * out.y / std::max(win_h, 1)) - r.y;
}

void SdlHost::Impl::OnMouse(int wx, int wy, HostInput& in) {
  ToFramePixels(wx, wy, mouse.x, mouse.y);
  mouse.buttons = buttons.down();
  in.mouse = mouse;
}

void SdlHost::Impl::OnButton(const SDL_MouseButtonEvent& e, HostInput& in) {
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

void SdlHost::Impl::PumpIfDue() {
  const double now = Now();
  if (now - last_pump_ms < kPumpIntervalMs) return;
  SDL_PumpEvents();
  last_pump_ms = now;
}

void SdlHost::Impl::WaitForInput(double max_ms) {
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

void SdlHost::Impl::WaitForEvents(int ms) {
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  if (!sdl::x11::WaitForEvents(window, ms)) {
    SDL_WaitEventTimeout(nullptr, ms);  // no X window: nothing to wake
    return;
  }
  SDL_PumpEvents();
}

void SdlHost::Impl::OnWindowEvent(const SDL_WindowEvent& e) {
  if (e.event == SDL_WINDOWEVENT_CLOSE) quit = true;
  // A frame drawn while the window had another size sits elsewhere: nothing of it may stay.
  if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED && !renderer_presents) {
    sdl::x11::PaintBlackAroundTheFrame(window);
  }
  if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED) Redraw();
}

void SdlHost::Impl::OnEvent(const SDL_Event& e, HostInput& in) {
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

HostInput SdlHost::Impl::Poll() {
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

void SdlHost::Impl::OnSystemEvent(const SDL_SysWMmsg* msg, HostInput& in) {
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

bool SdlHost::Impl::DesktopReshaped() {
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

void SdlHost::Impl::LoseWindow() {
  window_gone = true;
  sdl::x11::MarkFrameWindowDestroyed();
  quit = true;
}

bool SdlHost::Impl::QuitPending() {
  SDL_PumpEvents();
  if (sdl::x11::TakeFrameWindowLost()) LoseWindow();
  return quit || SDL_HasEvent(SDL_QUIT);
}

}  // namespace rastex
