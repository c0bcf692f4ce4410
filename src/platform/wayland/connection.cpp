// The connection to the compositor: the globals it offers, the outputs as they come and go, and
// the signals that end the run through the same poll.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/wayland/host_impl.h"

namespace rastex {
namespace {

using wayland::DisplayName;
using wayland::Output;
using wayland::Quoted;

// SIGINT and SIGTERM end the run in order, as the close button does. The handler can only
// reach the pipe a poll watches through a global.
std::atomic<int> signal_pipe_write{-1};

// Runs in signal context, so it only loads an atomic and calls write. The pipe is non-blocking:
// when it is full the byte is dropped, which loses nothing, since the bytes already in it make
// Pump set quit.
void OnEndSignal(int) {
  const int fd = signal_pipe_write.load();
  const char byte = 1;
  if (fd >= 0) [[maybe_unused]]
    ssize_t n = write(fd, &byte, 1);
}

}  // namespace

WaylandHost::Impl::Impl(WaylandHostOptions o) : options(std::move(o)) {
  start = std::chrono::steady_clock::now();
  display = wl_display_connect(nullptr);
  if (display == nullptr) {
    throw std::runtime_error(FillIn(Tr(language, "Wayland-Anzeige \"{}\" nicht erreichbar: {}"),
                                    {EscapeControls(DisplayName()), Quoted(std::strerror(errno))}));
  }
  registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, this);
  // The globals, then what each output and the seat say of themselves.
  if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
    // The reason is copied out before Disconnect frees the display that wl_display_get_error
    // reads.
    const std::string reason = std::strerror(wl_display_get_error(display));
    // A constructor that throws gets no destructor call, so the globals bound so far and the
    // connection are released here.
    Disconnect();
    throw std::runtime_error(FillIn(Tr(language, "Wayland-Anzeige \"{}\" antwortet nicht: {}"),
                                    {EscapeControls(DisplayName()), Quoted(reason)}));
  }
  // Output events during the round trips describe the initial state; with started still false,
  // OnOutputChanged does not report them as a monitor change.
  started = true;
  xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  composer.emplace(KeyComposer::LocaleFromEnvironment());
  InstallEndSignals();
}

// What was made from the globals goes before the globals and the connection. The signal handlers
// stay to the end, so a signal during teardown still only writes to the pipe.
WaylandHost::Impl::~Impl() {
  CloseFrame();
  cursor_buffer.reset();
  if (cursor_surface) wl_surface_destroy(cursor_surface);
  ReleaseKeyboard();
  ReleasePointer();
  if (xkb) xkb_context_unref(xkb);
  Disconnect();
  RemoveEndSignals();
}

// Also runs from the constructor after a failed round trip, when some globals may never have been
// announced; Destroy skips the null ones. The display is closed last because the proxies belong to
// it.
void WaylandHost::Impl::Disconnect() {
  using wayland::Destroy;
  Destroy(seat, wl_seat_destroy);
  for (auto& o : outputs) wayland::ReleaseOutput(*o);
  outputs.clear();
  Destroy(xdg_outputs, zxdg_output_manager_v1_destroy);
  Destroy(presentation, wp_presentation_destroy);
  Destroy(fractional_manager, wp_fractional_scale_manager_v1_destroy);
  Destroy(viewporter, wp_viewporter_destroy);
  Destroy(wm_base, xdg_wm_base_destroy);
  Destroy(shm, wl_shm_destroy);
  Destroy(compositor, wl_compositor_destroy);
  Destroy(registry, wl_registry_destroy);
  wl_display_disconnect(display);
}

void WaylandHost::Impl::InstallEndSignals() {
  // Without a pipe the handlers are not installed and both signals keep their earlier disposition.
  // signal_pipe stays at -1, which tells Pump and RemoveEndSignals that there is nothing to watch
  // or undo.
  if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // Published before the handlers go in, so the first signal already finds the descriptor.
  signal_pipe_write.store(signal_pipe[1]);
  struct sigaction on_end {};
  on_end.sa_handler = &OnEndSignal;
  sigemptyset(&on_end.sa_mask);
  on_end.sa_flags = SA_RESTART;
  sigaction(SIGINT, &on_end, &saved_sigint);
  sigaction(SIGTERM, &on_end, &saved_sigterm);
}

// The old handlers return first, then the descriptor is withdrawn, and only then is the pipe
// closed, so a later signal does not reach OnEndSignal with a closed descriptor.
void WaylandHost::Impl::RemoveEndSignals() {
  if (signal_pipe[0] < 0) return;
  sigaction(SIGINT, &saved_sigint, nullptr);
  sigaction(SIGTERM, &saved_sigterm, nullptr);
  signal_pipe_write.store(-1);
  close(signal_pipe[0]);
  close(signal_pipe[1]);
}

// Bind takes the lower of the offered version and the last number passed to it: wl_compositor
// offered at 6 is bound at 4. A listener table must cover the events of the bound version, so
// raising a number here means checking its table too.
void WaylandHost::Impl::OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                                 uint32_t version) {
  Impl& self = Of(data);
  const std::string_view is = interface;
  if (is == wl_compositor_interface.name) {
    self.compositor_version = std::min(version, 4u);
    self.compositor = self.Bind<wl_compositor>(name, &wl_compositor_interface, version, 4);
  } else if (is == wl_shm_interface.name) {
    self.shm = self.Bind<wl_shm>(name, &wl_shm_interface, version, 1);
  } else if (is == xdg_wm_base_interface.name) {
    self.wm_base = self.Bind<xdg_wm_base>(name, &xdg_wm_base_interface, version, 2);
    xdg_wm_base_add_listener(self.wm_base, &kWmBaseListener, &self);
  } else if (is == wl_seat_interface.name && self.seat == nullptr) {
    // One seat is used at a time; after OnGlobalRemove has cleared it, a seat announced later can
    // take its place.
    self.seat = self.Bind<wl_seat>(name, &wl_seat_interface, version, 5);
    self.seat_name = name;
    wl_seat_add_listener(self.seat, &kSeatListener, &self);
  } else if (is == wl_output_interface.name) {
    self.AddOutput(name, version);
  } else if (is == zxdg_output_manager_v1_interface.name && self.xdg_outputs == nullptr) {
    self.xdg_outputs =
        self.Bind<zxdg_output_manager_v1>(name, &zxdg_output_manager_v1_interface, version, 3);
    // Globals may come in any order: outputs announced before the manager are hooked up here,
    // those after it in AddOutput.
    for (auto& o : self.outputs) wayland::ListenToXdgOutput(*o, self.xdg_outputs);
  } else if (is == wp_viewporter_interface.name) {
    self.viewporter = self.Bind<wp_viewporter>(name, &wp_viewporter_interface, version, 1);
  } else if (is == wp_fractional_scale_manager_v1_interface.name) {
    self.fractional_manager = self.Bind<wp_fractional_scale_manager_v1>(
        name, &wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (is == wp_presentation_interface.name && self.options.presentation_feedback) {
    self.presentation = self.Bind<wp_presentation>(name, &wp_presentation_interface, version, 1);
    wp_presentation_add_listener(self.presentation, &kPresentationListener, &self);
    self.timing.available = true;
  }
}

void WaylandHost::Impl::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  Impl& self = Of(data);
  if (self.seat != nullptr && name == self.seat_name) {
    self.ReleaseKeyboard();
    self.ReleasePointer();
    wl_seat_destroy(self.seat);
    self.seat = nullptr;
    return;
  }
  self.RemoveOutput(name);
}

void WaylandHost::Impl::AddOutput(uint32_t name, uint32_t version) {
  auto output = std::make_unique<Output>();
  output->global_name = name;
  output->proxy = Bind<wl_output>(name, &wl_output_interface, version, 4);
  output->changed = [this](bool) { OnOutputChanged(); };
  wayland::ListenToOutput(*output);
  if (xdg_outputs) wayland::ListenToXdgOutput(*output, xdg_outputs);
  outputs.push_back(std::move(output));
}

void WaylandHost::Impl::RemoveOutput(uint32_t name) {
  const auto it = std::find_if(outputs.begin(), outputs.end(),
                               [&](const auto& o) { return o->global_name == name; });
  if (it == outputs.end()) return;
  const auto index = static_cast<int>(it - outputs.begin());
  // entered points at the Output that the erase below frees, so it is cleared first.
  if (entered == it->get()) entered = nullptr;
  wayland::ReleaseOutput(**it);
  outputs.erase(it);
  if (index < chosen) --chosen;
  if (index == chosen) {
    chosen = 0;
    FullscreenOnChosen();
  }
  monitors_changed = true;
}

void WaylandHost::Impl::OnOutputChanged() {
  if (!started) return;
  monitors_changed = true;
  if (surface != nullptr) ApplyPlan();
}

void WaylandHost::Impl::OnPing(void*, xdg_wm_base* base, uint32_t serial) {
  // Sent only while events are dispatched, so a program that stops polling can be taken for hung
  // by the compositor.
  xdg_wm_base_pong(base, serial);
}

void WaylandHost::Impl::OnClockId(void* data, wp_presentation*, uint32_t clock) {
  Of(data).timing.clock_id = clock;
}

const wl_registry_listener WaylandHost::Impl::kRegistryListener = {&OnGlobal, &OnGlobalRemove};

const xdg_wm_base_listener WaylandHost::Impl::kWmBaseListener = {&OnPing};

const wp_presentation_listener WaylandHost::Impl::kPresentationListener = {&OnClockId};

}  // namespace rastex
