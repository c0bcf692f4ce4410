// A weston on a socket of its own in a runtime folder of its own, named to this process's
// Wayland clients through the environment while it lasts: headless, or (`x11`) as a window on
// the X display $DISPLAY names; `extra` are further arguments of weston's.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

// Starts a compositor as a child process, waits for its socket file to appear, and stops it again
// on destruction. The constructor does all the work and throws nothing of its own when the start
// fails, so callers ask ok() before connecting. The environment variables it sets are
// process-wide, so the instance built last is the one clients find.
extern char** environ;

namespace rastex::testing {

class Weston {
 public:
  Weston(int width, int height, int scale, bool x11 = false,
         const std::vector<std::string>& extra = {}) {
    namespace fs = std::filesystem;
    static int count = 0;
    runtime_ = PrivateTempDir() / ("weston-" + std::to_string(++count));
    fs::create_directories(runtime_);
    // Replacing the mode drops any group and other bits the umask let through; a runtime directory
    // must be accessible to its owner alone.
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    const std::string socket =
        "rastex-test-" + std::to_string(getpid()) + "-" + std::to_string(count);
    // Set before the spawn, because the child gets a copy of environ and creates its socket in
    // this directory.
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    std::vector<std::string> argv = {
        "weston",
        "--backend=" + std::string(x11 ? "x11" : "headless") + "-backend.so",
        "--use-pixman",
        "--socket=" + socket,
        "--no-config",
        "--idle-time=0",
        "--width=" + std::to_string(width / scale),
        "--height=" + std::to_string(height / scale),
        "--scale=" + std::to_string(scale)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::vector<char*> args;
    // These pointers reach into argv's strings, so argv must stay unchanged until the spawn.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A waitpid result of 0 means the child still runs; an early exit ends the wait without using
    // up the 60 seconds.
    while (pid_ > 0 && !fs::exists(runtime_ / socket) && waitpid(pid_, nullptr, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ok_ = pid_ > 0 && fs::exists(runtime_ / socket);
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
  }
  ~Weston() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Blocks until the child has exited, so no zombie remains.
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("WAYLAND_DISPLAY");
  }
  bool ok() const { return ok_; }

 private:
  std::filesystem::path runtime_;
  pid_t pid_ = -1;
  bool ok_ = false;
};

}  // namespace rastex::testing
