// Reading the connection and handing the program what the listeners gathered.
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/desktop/raw_terminal.h"
#include "platform/wayland/host_impl.h"

namespace rastex {
namespace {

using wayland::DisplayName;
using wayland::Quoted;

// Reading the connection is the dear part of a poll: tight poll loops read it at most this often.
constexpr double kPumpIntervalMs = 0.5;

}  // namespace

void WaylandHost::Impl::Pump(int timeout_ms) {
  // libwayland grants a prepared read only when the queue is empty, so queued events are
  // dispatched first. Once granted, it has to be ended exactly once, by wl_display_read_events or
  // wl_display_cancel_read.
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) LoseConnection();
  }
  // EAGAIN means the socket is full for now; the unsent requests stay buffered for a later flush.
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    LoseConnection();
  }
  std::array<pollfd, 2> fds = {
      {{wl_display_get_fd(display), POLLIN, 0}, {signal_pipe[0], POLLIN, 0}}};
  const int ready = poll(fds.data(), signal_pipe[0] >= 0 ? 2 : 1, timeout_ms);
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    if (wl_display_read_events(display) < 0) LoseConnection();
  } else {
    // Also taken when a signal interrupts poll, which SA_RESTART does not restart; the handler's
    // byte then waits in the pipe for the next Pump.
    wl_display_cancel_read(display);
  }
  if (signal_pipe[0] >= 0 && (fds[1].revents & POLLIN) != 0) {
    char drained[16];
    while (read(signal_pipe[0], drained, sizeof drained) > 0) {
    }
    quit = true;
  }
  if (wl_display_dispatch_pending(display) < 0) LoseConnection();
  last_pump_ms = Now();
  // The events just dispatched may have released the buffer that a postponed Draw was waiting for.
  if (pending_draw) Draw();
}

// _Exit runs no destructors or exit handlers, so the terminal is restored and stdout flushed by
// hand.
void WaylandHost::Impl::LoseConnection() {
  RestoreRawTerminal();
  const int code = wl_display_get_error(display);
  console.WriteError(FillIn(Tr(language,
                               "rastex: Verbindung zur Wayland-Anzeige \"{}\" verloren (Compositor "
                               "beendet?)"),
                            {EscapeControls(DisplayName())}) +
                     (code != 0 ? ": " + Quoted(std::strerror(code)) : std::string()) + "\n");
  std::fflush(stdout);
  std::_Exit(1);
}

HostInput WaylandHost::Impl::Poll() {
  if (Now() - last_pump_ms >= kPumpIntervalMs) Pump(0);
  RepeatHeldKey();
  if (buttons.ReleaseDue(Now())) {
    mouse.buttons = buttons.down();
    gathered.mouse = mouse;
  }
  HostInput in = std::exchange(gathered, HostInput{});
  if (report_mouse && !in.mouse) in.mouse = mouse;
  report_mouse = false;
  in.quit = quit;
  in.monitors_changed = std::exchange(monitors_changed, false);
  return in;
}

void WaylandHost::Impl::WaitForInput(double max_ms) {
  if (!gathered.keys.empty() || gathered.mouse || quit) return;
  const double now = Now();
  if (repeat_key != 0 && repeat_rate > 0) max_ms = std::min(max_ms, next_repeat_ms - now);
  if (const std::optional<double> due = buttons.NextReleaseMs())
    max_ms = std::min(max_ms, *due - now);
  if (max_ms >= 1) {
    // poll counts whole milliseconds: 2.7 becomes Pump(2), which returns early rather than late.
    // Below 1 it would become Pump(0) and not wait, so 0.4 is slept instead and new input is left
    // for a later Pump.
    Pump(static_cast<int>(max_ms));
  } else if (max_ms > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(max_ms));
  }
}

bool WaylandHost::Impl::QuitPending() {
  Pump(0);
  return quit;
}

double WaylandHost::Impl::Now() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace rastex
