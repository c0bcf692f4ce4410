/*
 * Runs Xvfb, openbox, Xephyr, weston and Xwayland as child processes and drives them with shell
 * tools such as xprop, xwininfo and xdotool. An X server is spawned holding the write end of a
 * pipe, and the display number it writes there is what later commands use. Constructors return
 * early on failure with the error text set, so ok() has to be asked before other calls. The
 * environment is shared state: DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR change in a fixed
 * order, because a child inherits the values in force when it is spawned.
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
#include <filesystem>
#include <thread>

extern char** environ;

namespace rastex::testing {
namespace {

// Returns the child's pid, or -1 when the spawn fails. The pointers in args refer to argv's own
// strings, and the closing null ends the list.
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

// waitpid with WNOHANG gives 0 while the child runs. Once it has exited, the call reaps it and
// returns its pid, so the answer turns false.
bool Alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

// After SIGTERM the child has 100 waits of 20 ms, about two seconds, before SIGKILL. If the loop
// has already reaped it, the next waitpid returns -1 and the kill is skipped. Resetting pid to -1
// makes a repeated call do nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// An X server that picks a free display itself and names it on a pipe (-displayfd, given as
// the argument after it), so two test runs on one machine never race for a number. The display
// (":N"), or empty with `error` set.
std::string StartNamingItsDisplay(std::vector<std::string> argv, pid_t& pid, std::string& error) {
  const std::string program = argv.front();
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    error = "no pipe for " + program + " to name its display on";
    return {};
  }
  // The read end closes on exec; the write end stays inheritable, because the server has to write
  // to it.
  fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
  argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(pipe_fds[1])});
  pid = Spawn(argv);
  // With the parent's copy closed, a server that dies early leaves no writer, so read returns 0 at
  // once instead of poll running to its timeout.
  close(pipe_fds[1]);
  if (pid < 0) {
    close(pipe_fds[0]);
    error = program + " cannot be started (is it installed?)";
    return {};
  }
  std::string number;
  // A start that takes this long is a broken installation, not a slow machine.
  constexpr int kStartTimeoutMs = 60'000;
  // The newline marks the number as complete: "99\n" becomes ":99". The timeout applies to each
  // byte, and a timeout, error or end of file leaves the newline missing, which is tested below.
  while (number.empty() || number.back() != '\n') {
    pollfd p{pipe_fds[0], POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, kStartTimeoutMs) <= 0 || read(pipe_fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(pipe_fds[0]);
  if (number.empty() || number.back() != '\n') {
    Stop(pid);
    error = program + " named no display";
    return {};
  }
  number.pop_back();
  return ":" + number;
}

std::string OutputOf(const std::string& display, const std::string& command) {
  // In a pipeline the DISPLAY prefix reaches just the first command and the redirection just the
  // last, as with xwd and convert in CaptureRoot.
  const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::vector<int> WindowRectOn(const std::string& display, const std::string& title) {
  const std::string info = OutputOf(display, "xwininfo -name '" + title + "'");
  // atoi skips the blanks after the label, so "Width: 640" gives 640. A missing label gives -1,
  // and one such value empties the whole result.
  const auto field = [&](const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
  };
  std::vector<int> rect = {field("Absolute upper-left X:"), field("Absolute upper-left Y:"),
                           field("Width:"), field("Height:")};
  if (std::find(rect.begin(), rect.end(), -1) != rect.end()) return {};
  return rect;
}

}  // namespace

XServer::XServer(int width, int height, WindowManager wm) : width_(width), height_(height) {
  if (!StartXvfb(width, height)) return;
  // Must precede the start of openbox, which finds its server through the inherited environment.
  setenv("DISPLAY", display_.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  if (wm == WindowManager::kOpenbox && !StartOpenbox()) return;
  ok_ = true;
}

XServer::~XServer() {
  // The window manager goes before the server it is connected to. After a failed start a pid may
  // still be -1, which Stop ignores.
  Stop(wm_);
  Stop(xvfb_);
}

bool XServer::StartXvfb(int width, int height) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Without -noreset the server starts afresh whenever its last client leaves: a probe that
  // leaves before the window manager has connected would cut the manager off mid-start.
  display_ = StartNamingItsDisplay({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                                   xvfb_, error_);
  return !display_.empty();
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
    // 250 rounds with 20 ms pauses give openbox at least five seconds; if it exits, the wait ends
    // early.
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
  // system returns a wait status that has to be decoded: an exit with 3 gives 3, an end by a
  // signal gives -1.
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string XServer::Output(const std::string& command) const {
  return OutputOf(display_, command);
}

std::vector<uint8_t> XServer::CaptureRoot() const {
  const std::string out =
      Output("xwd -root -silent -display " + display_ + " | convert xwd:- -depth 8 rgb:-");
  // Three bytes a pixel, so 640 x 480 needs 921600. The length is the test of the pipeline: a
  // failed capture or conversion yields too few bytes.
  const size_t expected = static_cast<size_t>(width_) * height_ * 3;
  if (out.size() != expected) return {};
  return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<int> XServer::WindowRect(const std::string& title) const {
  return WindowRectOn(display_, title);
}

bool XServer::RequestClose(const std::string& title) const {
  // xdotool reads the name as a regular expression, and the anchors keep "Menu" from matching
  // "Menu 2". It prints one id a line; strtoul stops at the newline, so the first match is used.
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
      // Format 32 selects the long values in data.l: the protocol atom first, then a timestamp.
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", False));
      e.xclient.data.l[1] = CurrentTime;
      // An empty event mask directs the event to the client that created the window. Success means
      // the request was sent, not that the window has closed.
      sent = send(d, window, False, NoEventMask, &e) != 0;
      flush(d);
      close_display(d);
    }
  }
  dlclose(xlib);
  return sent;
}

// outer_ is built first and leaves DISPLAY on the outer server, where Xephyr or weston then opens
// its windows. Two outputs of 800x600 get an outer screen of 1664x664, both widths plus 64.
NestedXServer::NestedXServer(Kind kind, int width, int height)
    : outer_(kind == Kind::kTwoOutputs ? 2 * width + 64 : width + 64, height + 64,
             XServer::WindowManager::kNone) {
  if (!outer_.ok()) {
    error_ = outer_.error();
    return;
  }
  if (kind == Kind::kResizable) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height);
    display_ = StartNamingItsDisplay(
        {"Xephyr", "-resizeable", "-screen", screen, "-nolisten", "tcp", "-noreset"}, inner_,
        error_);
  } else if (StartWeston(width, height)) {
    display_ = StartNamingItsDisplay({"Xwayland", "-rootless", "-nolisten", "tcp", "-noreset"},
                                     inner_, error_);
  }
  // The host under test must find X, not the compositor the server runs on.
  unsetenv("WAYLAND_DISPLAY");
  // Covers a failed weston as well as a failed inner server; error_ already holds the reason.
  if (display_.empty()) return;
  setenv("DISPLAY", display_.c_str(), 1);
  ok_ = true;
}

// The inner server ends before weston, and weston before its folder is removed. outer_ is a
// member, so its Xvfb is stopped after this body has run.
NestedXServer::~NestedXServer() {
  Stop(inner_);
  Stop(weston_);
  if (!runtime_dir_.empty()) std::filesystem::remove_all(runtime_dir_);
}

// Weston in a runtime folder of its own, on a socket named after it; Xwayland finds it there
// through the environment it inherits.
bool NestedXServer::StartWeston(int width, int height) {
  // mkdtemp writes the unique name over the Xs, so this has to be a writable array.
  char dir[] = "/tmp/rastex-weston-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    error_ = "no runtime folder for weston";
    return false;
  }
  runtime_dir_ = dir;
  const std::string socket = "rastex-test-" + std::to_string(getpid());
  setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);
  weston_ = Spawn({"weston", "--backend=x11-backend.so", "--output-count=2", "--use-pixman",
                   "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                   "--socket=" + socket, "--idle-time=0"});
  if (weston_ < 0) {
    error_ = "weston cannot be started (is it installed?)";
    return false;
  }
  const std::string path = runtime_dir_ + "/" + socket;
  // Up to 1500 waits of 20 ms, about 30 seconds, cut short if weston exits. The check below tells
  // a socket from a timeout or an exit.
  for (int i = 0; i < 1500 && Alive(weston_) && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!std::filesystem::exists(path)) {
    error_ = "weston made no socket";
    return false;
  }
  // Set once the socket exists, so the Xwayland started next can connect to it.
  setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
  return true;
}

std::vector<int> NestedXServer::WindowRect(const std::string& title) const {
  return WindowRectOn(display_, title);
}

int NestedXServer::Run(const std::string& command) const {
  const std::string line = "DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int64_t ProcessCpuMicros() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // User and system time are added: 1 s 250000 us and 0 s 50000 us give 1300000.
  const auto micros = [](const timeval& t) { return t.tv_sec * 1'000'000LL + t.tv_usec; };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

}  // namespace rastex::testing
