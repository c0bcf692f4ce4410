// A private X server (Xvfb) for one test, optionally with openbox as its window manager, and
// the X tools the tests drive it with.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rastex::testing {

class XServer {
 public:
  enum class WindowManager { kNone, kOpenbox };

  // Starts Xvfb on a free display with one screen of width x height x 24 and points $DISPLAY at
  // it. ok() is false (with error()) when it could not start.
  XServer(int width, int height, WindowManager wm);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }

  // The root window as RGB bytes, row by row; empty on failure.
  std::vector<uint8_t> CaptureRoot() const;
  // Runs a command line with $DISPLAY set to this server; its exit status.
  int Run(const std::string& command) const;
  // The output of a command line run on this server.
  std::string Output(const std::string& command) const;
  // The on-screen rectangle (x, y, width, height) of the window named `title`; empty when none.
  std::vector<int> WindowRect(const std::string& title) const;
  // Asks the window named `title` to close, as a window manager's close button does
  // (WM_DELETE_WINDOW). False when no such window was found.
  bool RequestClose(const std::string& title) const;

 private:
  bool StartXvfb(int width, int height);
  friend class NestedXServer;
  bool StartOpenbox();

  bool ok_ = false;
  std::string error_;
  std::string display_;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  int width_ = 0;
  int height_ = 0;
};

// An X server with more to it than Xvfb has, on an Xvfb of its own; $DISPLAY names the inner one.
//   kResizable   Xephyr -resizeable: `xrandr -s` changes its screen's size
//   kTwoOutputs  Xwayland on weston's X11 backend with two outputs of width x height side by
//                side: two RandR outputs, each with a CRTC
class NestedXServer {
 public:
  enum class Kind { kResizable, kTwoOutputs };
  NestedXServer(Kind kind, int width, int height);
  ~NestedXServer();
  NestedXServer(const NestedXServer&) = delete;
  NestedXServer& operator=(const NestedXServer&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // Runs a command line with $DISPLAY set to the inner server; its exit status.
  int Run(const std::string& command) const;
  // See XServer::WindowRect.
  std::vector<int> WindowRect(const std::string& title) const;

 private:
  bool StartWeston(int width, int height);

  XServer outer_;
  bool ok_ = false;
  std::string error_;
  std::string display_;
  std::string runtime_dir_;
  pid_t weston_ = -1;
  pid_t inner_ = -1;
};

// Microseconds of CPU time this process has used.
int64_t ProcessCpuMicros();

}  // namespace rastex::testing
