// The terminal a real-screen host was started from: its standard streams made safe to use for
// the whole run, console and error text, and one keystroke read raw while the host still
// watches its window for a request to end.
#pragma once

#include <signal.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rastex {

class Console {
 public:
  // A closed stdin, stdout or stderr gets /dev/null in its place, so that no file or socket
  // opened later (the display connection) takes its number and receives console text. A broken
  // pipe becomes an error to handle, not a signal that kills the run, until the object goes.
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Text to stdout; to stderr once stdout is closed or its reader has gone.
  void Write(std::string_view text);
  // Text to stderr, after anything stdio still holds for it.
  void WriteError(std::string_view text);
  // Each line to stderr the first time it comes: files read again and again are refused once.
  void WriteErrorLinesOnce(const std::vector<std::string>& lines);
  // Clears the terminal when stdout is one.
  void Clear();
  // One keystroke without echo (the rest of a terminal's multi-byte key swallowed), or a byte of
  // stdin when it is not a terminal. -1 at the end of input or once `quit_pending` says so; it is
  // asked every few tens of milliseconds while nothing is typed.
  int ReadKey(const std::function<bool()>& quit_pending);
  // Whether stdin is a terminal (a closed one is /dev/null by now: no).
  bool InputIsTerminal() const;

  // Writes all of `text` to `fd`; false when the descriptor takes no more.
  static bool WriteAll(int fd, std::string_view text);

 private:
  struct sigaction saved_sigpipe_ {};
  bool stdin_closed_ = false;
  bool stdout_broken_ = false;
  std::set<std::string> told_;
};

}  // namespace rastex
