// The terminal in raw mode (no echo, one key at a time) while a start-up question waits, and
// back as it was on every way out of the process that can be caught: the end of the wait,
// exit() from anywhere, and the signals whose default action ends or stops the process.
#pragma once

namespace rastex {

// Raw mode on `fd` for the object's lifetime, when `fd` is a terminal. While it lasts, SIGHUP,
// SIGINT, SIGQUIT, SIGTERM and SIGTSTP that nobody else handles put the terminal back before
// they take effect (SIGCONT after a stop takes raw mode up again), and so does exit(). One at a
// time: a second one while the first lasts does nothing.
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
