/*
 * Runs Xvfb and, on request, openbox as child processes and reaches them through shell tools and
 * Xlib. The constructor starts the server first, because openbox needs its display name in the
 * environment; ok_ turns true only after the last requested step. Screen capture, window lookup
 * and the close request build on Output, which runs a shell line with DISPLAY set.
 */
#include "x_server.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace rastex::testing {
namespace {

pid_t Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// With WNOHANG, waitpid returns 0 only while the child still runs; once it has ended, this call
// also reaps it.
bool Alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

// Allows about two seconds (100 x 20 ms) after SIGTERM before SIGKILL. Setting pid to -1 makes a
// second call do nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // If the loop already reaped the child, this returns -1 rather than 0, so no SIGKILL goes to a
  // process id that may be in use again.
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

}  // namespace

XServer::XServer(int width, int height, WindowManager wm) : width_(width), height_(height) {
  if (!StartXvfb(width, height)) return;
  // Spawn hands environ to its children, so this must come before StartOpenbox.
  setenv("DISPLAY", display_.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  if (wm == WindowManager::kOpenbox && !StartOpenbox()) return;
  ok_ = true;
}

XServer::~XServer() {
  // The manager is a client of the server, so it goes first, while its display still exists.
  Stop(wm_);
  Stop(xvfb_);
}

// Xvfb picks a free display itself and names it on a pipe (-displayfd), so two test runs on one
// machine never race for a number.
bool XServer::StartXvfb(int width, int height) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    error_ = "no pipe for Xvfb to name its display on";
    return false;
  }
  fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
  // Without -noreset the server starts afresh whenever its last client leaves: a probe that
  // leaves before the window manager has connected would cut the manager off mid-start.
  xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", screen,
                 "-nolisten", "tcp", "-noreset"});
  // With a copy of the write end left open here, the read below would not see end of file if Xvfb
  // died, and would sit out the timeout.
  close(pipe_fds[1]);
  if (xvfb_ < 0) {
    close(pipe_fds[0]);
    error_ = "Xvfb cannot be started (is it installed?)";
    return false;
  }
  std::string number;
  // A start that takes this long is a broken installation, not a slow machine.
  constexpr int kStartTimeoutMs = 60'000;
  while (number.empty() || number.back() != '\n') {
    // The timeout counts anew for each byte. A timeout, read error or end of file leaves the loop
    // without the newline that marks a complete number.
    pollfd p{pipe_fds[0], POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, kStartTimeoutMs) <= 0 || read(pipe_fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(pipe_fds[0]);
  if (number.empty() || number.back() != '\n') {
    Stop(xvfb_);
    error_ = "Xvfb named no display";
    return false;
  }
  number.pop_back();
  display_ = ":" + number;
  return true;
}

bool XServer::StartOpenbox() {
  wm_ = Spawn({"openbox", "--sm-disable"});
  if (wm_ < 0) {
    error_ = "openbox cannot be started";
    return false;
  }
  // The client list is set late in openbox's start, just before it takes existing windows and
  // starts answering; a window mapped before that may never be mapped at all, and SDL would
  // wait for it forever.
  for (int i = 0; i < 250 && Alive(wm_); ++i) {
    // xprop prints the type in parentheses only for a property that exists, so an empty client
    // list also counts as ready. The sleeps add up to five seconds at most.
    if (Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos &&
        Output("xprop -root _NET_CLIENT_LIST").find("_NET_CLIENT_LIST(WINDOW)") !=
            std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error_ = "openbox did not take over the display";
  return false;
}

int XServer::Run(const std::string& command) const {
  const std::string line = "DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit status is dropped, so a failed command shows only as missing or unexpected text. In a
// pipeline the DISPLAY prefix reaches just the first command.
std::string XServer::Output(const std::string& command) const {
  const std::string line = "DISPLAY=" + display_ + " " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::vector<uint8_t> XServer::CaptureRoot() const {
  const std::string out =
      Output("xwd -root -silent -display " + display_ + " | convert xwd:- -depth 8 rgb:-");
  // At 640 x 480 this is 921,600 bytes; a failure of either tool shows up only as another length.
  const size_t expected = static_cast<size_t>(width_) * height_ * 3;
  if (out.size() != expected) return {};
  return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<int> XServer::WindowRect(const std::string& title) const {
  const std::string info = Output("xwininfo -name '" + title + "'");
  // atoi skips the blanks after the label and stops at the line end, so "Width: 640" gives 640. -1
  // marks an absent label.
  const auto field = [&](const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
  };
  std::vector<int> rect = {field("Absolute upper-left X:"), field("Absolute upper-left Y:"),
                           field("Width:"), field("Height:")};
  if (std::find(rect.begin(), rect.end(), -1) != rect.end()) return {};
  return rect;
}

bool XServer::RequestClose(const std::string& title) const {
  // The anchors keep out titles that merely contain this one.
  const std::string ids = Output("xdotool search --name '^" + title + "$'");
  if (ids.empty()) return false;
  const Window window = std::strtoul(ids.c_str(), nullptr, 10);
  // Xlib is loaded at run time: the tests link only SDL, which loads it the same way.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (xlib == nullptr) return false;
  auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
  auto intern = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(xlib, "XInternAtom"));
  auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
      dlsym(xlib, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XFlush"));
  auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
  bool sent = false;
  if (open_display && intern && send && flush && close_display) {
    if (Display* d = open_display(display_.c_str())) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = window;
      e.xclient.message_type = intern(d, "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", False));
      e.xclient.data.l[1] = CurrentTime;
      // An empty event mask sends the message to the client that created the window. A nonzero
      // result does not mean that the window has closed.
      sent = send(d, window, False, NoEventMask, &e) != 0;
      flush(d);
      close_display(d);
    }
  }
  dlclose(xlib);
  return sent;
}

// Adds user and system time over all threads, without child processes such as Xvfb; 1 s and
// 250,000 microseconds give 1,250,000.
int64_t ProcessCpuMicros() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto micros = [](const timeval& t) { return t.tv_sec * 1'000'000LL + t.tv_usec; };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

}  // namespace rastex::testing
