// What the process needs around SDL: frame buffers that go back to the system, no session bus
// started behind the user's back, SDL's hints and its events, and Xlib's compose table left
// unread when the display opens.
#pragma once

#include <optional>
#include <string>

namespace rastex::sdl {

// For the host's lifetime, one at a time: sets up the process (what it sets stays), then starts
// SDL's events, which also turn SIGINT and SIGTERM into a quit event; ends SDL when it goes.
// Throws std::runtime_error when SDL cannot start.
class ProcessSetup {
 public:
  ProcessSetup();
  ~ProcessSetup();
  ProcessSetup(const ProcessSetup&) = delete;
  ProcessSetup& operator=(const ProcessSetup&) = delete;
};

// Xlib's input method reads the whole compose table when SDL opens the display. Where the
// desktop asks for no input method of its own (an X one named in $XMODIFIERS, or IBus or Fcitx,
// which SDL reaches over D-Bus, compose by themselves), Xlib is handed an empty table and the
// host composes dead keys and the Compose key with KeyComposer, which reads the table at the
// first such key.
bool HostComposesItself();

// Hands Xlib the empty table while it lasts (when `compose_here`); the user's own table stays
// theirs to name afterwards, since KeyComposer reads $XCOMPOSEFILE as Xlib would.
class ComposeTableHiddenFromXlib {
 public:
  explicit ComposeTableHiddenFromXlib(bool compose_here);
  ~ComposeTableHiddenFromXlib();
  ComposeTableHiddenFromXlib(const ComposeTableHiddenFromXlib&) = delete;
  ComposeTableHiddenFromXlib& operator=(const ComposeTableHiddenFromXlib&) = delete;

 private:
  bool hidden_;
  std::optional<std::string> before_;
};

}  // namespace rastex::sdl
