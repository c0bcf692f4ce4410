#include "platform/desktop/raw_terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace rastex {
namespace {

// Signals whose default action would end or stop the process with the terminal still raw: sent
// by someone (HUP, TERM, USR1, ALRM, XCPU ...) or raised by a fault of the process itself (SEGV,
// BUS, FPE, ILL, ABRT). SIGTSTP comes first: it stops rather than ends, and SIGCONT undoes it.
// SIGKILL and SIGSTOP cannot be caught; nothing can restore the terminal after them.
constexpr std::array kLeavingSignals = {
    SIGTSTP, SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGILL,  SIGTRAP, SIGABRT,
    SIGBUS,  SIGFPE,  SIGSEGV,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT,
    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
};

// The one piece of state a signal handler and an exit handler can reach: a handler gets no
// pointer to anything, so this cannot live in an object. Written only while no handler of ours
// is installed, then read-only until `raw` is cleared.
struct TerminalState {
  int fd = -1;
  termios saved{};
  termios raw_mode{};
  std::atomic<bool> raw{false};
  std::array<bool, kLeavingSignals.size()> installed{};  // ours, in place of SIG_DFL
  bool continue_installed = false;
};
TerminalState state;

void InstallHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void SetDefault(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// The terminal back, then the signal once more with its default action: it ends the process
// (or stops it) as it would have without us. While the handler runs the signal is blocked, so
// it takes effect as the handler returns.
void LeaveOnSignal(int sig) {
  const int saved_errno = errno;
  RestoreRawTerminal();
  SetDefault(sig);
  raise(sig);
  errno = saved_errno;
}

// After a stop: raw mode again for the question that still waits, and the stop handler back in
// place. A job continued in the background leaves the terminal to the shell.
void ResumeOnContinue(int) {
  const int saved_errno = errno;
  if (state.raw.load() && tcgetpgrp(state.fd) == getpgrp()) {
    tcsetattr(state.fd, TCSANOW, &state.raw_mode);
  }
  if (state.installed[0]) InstallHandler(SIGTSTP, LeaveOnSignal);
  errno = saved_errno;
}

bool HasDefaultAction(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_DFL;
}

// Only where nothing else is in place: a signal someone handles (SDL turns SIGINT and SIGTERM
// into a request to quit, which ends the wait in order) or ignores stays theirs.
void InstallHandlers() {
  for (size_t i = 0; i < kLeavingSignals.size(); ++i) {
    state.installed[i] = HasDefaultAction(kLeavingSignals[i]);
    if (state.installed[i]) InstallHandler(kLeavingSignals[i], LeaveOnSignal);
  }
  state.continue_installed = HasDefaultAction(SIGCONT);
  if (state.continue_installed) InstallHandler(SIGCONT, ResumeOnContinue);
}

void RemoveHandlers() {
  for (size_t i = 0; i < kLeavingSignals.size(); ++i) {
    if (state.installed[i]) SetDefault(kLeavingSignals[i]);
    state.installed[i] = false;
  }
  if (state.continue_installed) SetDefault(SIGCONT);
  state.continue_installed = false;
}

void RestoreAtExit() { RestoreRawTerminal(); }

}  // namespace

// Keys typed ahead while the question waited (a refused "y" and then the "j") were meant for
// the question, not for the shell's next command line: they go with raw mode.
void RestoreRawTerminal() {
  if (!state.raw.load()) return;
  tcflush(state.fd, TCIFLUSH);
  tcsetattr(state.fd, TCSANOW, &state.saved);
}

RawTerminal::RawTerminal(int fd) {
  if (state.raw.load() || !isatty(fd) || tcgetattr(fd, &state.saved) != 0) return;
  static const bool at_exit = std::atexit(RestoreAtExit) == 0;
  (void)at_exit;
  state.fd = fd;
  state.raw_mode = state.saved;
  state.raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  state.raw_mode.c_cc[VMIN] = 1;
  state.raw_mode.c_cc[VTIME] = 0;
  // Ctrl+C stays: it ends the run in order. Ctrl+\ and Ctrl+Z are plain keys while the question
  // waits, so that a key typed by mistake neither kills nor stops the run.
  state.raw_mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  state.raw_mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  state.raw.store(true);
  InstallHandlers();
  active_ = tcsetattr(fd, TCSANOW, &state.raw_mode) == 0;
  if (!active_) {
    RemoveHandlers();
    state.raw.store(false);
  }
}

RawTerminal::~RawTerminal() {
  if (!active_) return;
  RestoreRawTerminal();
  state.raw.store(false);
  RemoveHandlers();
}

}  // namespace rastex
