/*
 * Guards the standard streams for the life of one object: the constructor fills closed descriptors
 * and ignores SIGPIPE, the destructor restores the earlier signal action. Two flags steer later
 * calls: output moves to stderr for good after the first failed write, and key reading gives up at
 * once when stdin was closed. Keys are awaited in short polls so that the caller's quit test keeps
 * running.
 */
#include "platform/desktop/console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/desktop/raw_terminal.h"

namespace rastex {
namespace {

constexpr int kQuitCheckMs = 50;
// A function or cursor key sends ESC and the rest of its sequence at once.
constexpr int kSequenceGapMs = 30;

void SwallowEscapeSequence() {
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, kSequenceGapMs) <= 0) return;
    unsigned char rest = 0;
    if (read(STDIN_FILENO, &rest, 1) != 1) return;
  }
}

}  // namespace

Console::Console() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // open() takes the lowest free number and the descriptors are checked in rising order, so
    // null_fd normally equals fd already and must then stay open.
    const int null_fd = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
    if (fd == STDIN_FILENO) stdin_closed_ = true;
    if (fd == STDOUT_FILENO) stdout_broken_ = true;
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved_sigpipe_);
}

Console::~Console() { sigaction(SIGPIPE, &saved_sigpipe_, nullptr); }

bool Console::WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void Console::Write(std::string_view text) {
  if (!stdout_broken_ && WriteAll(STDOUT_FILENO, text)) return;
  stdout_broken_ = true;
  // After a write that fails midway the whole text goes to stderr, including the part stdout
  // already took.
  WriteAll(STDERR_FILENO, text);
}

void Console::WriteError(std::string_view text) {
  std::fflush(stderr);
  WriteAll(STDERR_FILENO, text);
}

void Console::WriteErrorLinesOnce(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (told_.insert(line).second) WriteError(line + "\n");
  }
}

void Console::Clear() {
  if (isatty(STDOUT_FILENO)) Write("\x1b[H\x1b[2J");
}

bool Console::InputIsTerminal() const { return !stdin_closed_ && isatty(STDIN_FILENO) == 1; }

int Console::ReadKey(const std::function<bool()>& quit_pending) {
  if (stdin_closed_) return -1;
  RawTerminal raw(STDIN_FILENO);
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&p, 1, kQuitCheckMs);
    // Asked before the poll result counts, so a pending quit wins over a waiting key.
    if (quit_pending()) return -1;
    if (ready > 0) break;
  }
  unsigned char byte = 0;
  if (read(STDIN_FILENO, &byte, 1) != 1) return -1;
  if (byte == 0x1B && isatty(STDIN_FILENO)) SwallowEscapeSequence();
  return byte;
}

}  // namespace rastex
