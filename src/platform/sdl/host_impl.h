// The SDL host's state and its parts, shared by the files that do its jobs: sdl_host.cpp (the
// frame window, presenting, motion, saving the screen) and sdl_host_input.cpp (events, waits).
#pragma once

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "platform/sdl/sdl_host.h"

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

struct SdlHost::Impl {
  explicit Impl(SdlHostOptions o)
      : options(std::move(o)), start(std::chrono::steady_clock::now()) {}

  ~Impl() {
    CloseFrame();
    if (arrow) SDL_FreeCursor(arrow);
  }

  // --- Video --------------------------------------------------------------------------------
  bool EnsureVideo();

  bool OpenFrame(int w, int h, std::string* error);

  // The monitor just chosen gets the open frame: the window is made anew there, as OpenFrame
  // places it, showing what it showed. A frame larger than that monitor stays where it is until
  // the program opens one that fits.
  bool MoveFrameToChosenMonitor(std::string* error);

  // On the desktop mode the window covers the display from the start and is mapped only once
  // it asks for fullscreen where a window manager runs, so nothing waits on a change of size.
  // Without a window manager nothing would act on the request: the window covers the display
  // by its size alone. With `mode`, the display switches to it.
  bool MakeWindow(int w, int h, const SDL_DisplayMode* mode, SDL_Rect bounds, std::string& why);

  // Off X (Wayland) only SDL's own fullscreen request covers the display. False when the
  // window manager never maps the window.
  bool ShowCoveringTheDisplay();

  // --- Pointer ------------------------------------------------------------------------------
  // SDL internals: SDL moves the pointer when a new frame window takes over from the last one
  // (by the old frame's offset on the display, as if it kept its place in a window where it
  // never was); it goes back where the user left it.
  void KeepPointer(const std::optional<SDL_Point>& before);

  // A window without a cursor of its own shows the root window's, which without a window
  // manager is the X server's cross.
  void ShowArrow();

  // A window manager that does not take the fullscreen request must not leave the frame in a
  // corner. What it made of the window shows in the events that follow the mapping; reading
  // them costs round trips to the server, so they are read after the first frame is shown.
  void CoverDisplayOnce();

  void CloseFrame();

  // Where the frame sits in the window's output, in device pixels.
  SDL_Rect FrameRect() const;

  void Present(const Surface& frame, const DacPalette& dac, bool cursor_visible);

  void Redraw();

  // --- Motion -------------------------------------------------------------------------------
  // The refresh-locked path, opened with the first motion frame of a window: still screens
  // never pay for its connection, pixmap or GL. A renderer has a path of its own to the screen.
  sdl::x11::PresentPath* PresentPath();

  RefreshRate Refresh();

  std::optional<FrameShown> PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                                             const std::vector<rastex::FrameRect>& changed,
                                             const std::function<FrameShown()>& clock);

  // A close request or a signal, seen without taking any other event from SDL's queue.
  bool QuitAsked();

  // Window coordinates (points) to frame pixels.
  void ToFramePixels(int wx, int wy, int& fx, int& fy) const;

  // --- Input --------------------------------------------------------------------------------
  void OnMouse(int wx, int wy, HostInput& in);

  void OnButton(const SDL_MouseButtonEvent& e, HostInput& in);

  double Now() const;

  // Reading the window system's queue is the dear part of a poll; tight poll loops read it at
  // most every kPumpIntervalMs and otherwise take only what is already queued.
  void PumpIfDue();

  // Blocks on the window system's connection; a button release held back for the PC (see
  // MouseButtons) is due at its time, not at the end of a long wait. The wait is whole
  // milliseconds, rounded down so it never ends late; less than one is slept.
  void WaitForInput(double max_ms);

  void WaitForEvents(int ms);

  void OnWindowEvent(const SDL_WindowEvent& e);

  void OnEvent(const SDL_Event& e, HostInput& in);

  HostInput Poll();

  // Another client destroying the window (`xdotool windowclose`) asks the program to close
  // like the close button does; SDL itself lets the run go on without a window.
  void OnSystemEvent(const SDL_SysWMmsg* msg, HostInput& in);

  // The frame's own switch of the display's mode, and its way back, tell of a change too; taken
  // for the desktop's, they would have the program open its frame again, switching once more.
  // What is asked is the desktop as it is now, whenever the news comes: the desktop as last told,
  // or (where the server sizes its screen to the mode) that with the screen at the switched size.
  bool DesktopReshaped();

  void LoseWindow();

  bool QuitPending();

  // --- Print Screen -------------------------------------------------------------------------
  // Whatever the file system says, the run goes on; the user hears and reads what happened.
  void SaveScreen();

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

}  // namespace rastex
