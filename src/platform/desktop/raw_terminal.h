// The terminal in raw mode (no echo, one key at a time) while a start-up question waits, and
// back as it was on every way out of the process that can be caught: the end of the wait,
// exit() from anywhere, and the signals whose default action ends or stops the process.
#pragma once

namespace rastex {

// Raw mode on `fd` for the object's lifetime, when `fd` is a terminal. While it lasts, every
// signal that nobody else handles and whose default ends or stops the process (SIGHUP, SIGTERM,
// SIGSEGV, SIGABRT, SIGUSR1, SIGXCPU ... and SIGTSTP) puts the terminal back before it takes
// effect, with the same end as without us (SIGCONT after a stop takes raw mode up again), and so
// does exit(). Input typed but not read is discarded when the terminal goes back. One at a time:
// a second one while the first lasts does nothing.
class RawTerminal {
 public:
  explicit RawTerminal(int fd);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  bool active_ = false;
};

// Puts a terminal that a RawTerminal made raw back as it was; nothing otherwise. Safe in a
// signal handler and in a handler that ends the process (a lost display connection).
void RestoreRawTerminal();

}  // namespace rastex
