// The Wayland host. One fullscreen toplevel stays open while frames of any size come and go; its
// buffer covers the output in panel pixels and holds the frame centred on black. Nothing is ever
// scaled on our side, and where the compositor scales what we give it, we say so.
#include "platform/wayland/wayland_host.h"

#include <fcntl.h>
#include <fractional-scale-v1-client-protocol.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <presentation-time-client-protocol.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-shell-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/desktop/clock.h"
#include "platform/desktop/console.h"
#include "platform/desktop/frame_sizes.h"
#include "platform/desktop/key_composer.h"
#include "platform/desktop/mouse_buttons.h"
#include "platform/desktop/raw_terminal.h"
#include "platform/desktop/text_presses.h"
#include "platform/image/screenshot.h"
#include "platform/text/catalogue.h"
#include "platform/text/printable.h"
#include "platform/wayland/arrow_cursor.h"
#include "platform/wayland/keysyms.h"
#include "platform/wayland/outputs.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/surface_plan.h"

namespace rastex {
namespace {

using wayland::Output;
using wayland::ShmBuffer;
using wayland::SurfacePlan;

// A compositor that never configures the window it was asked for is broken; a slow one under
// load still answers within this.
constexpr double kConfigureWaitMs = 20000;
// Reading the connection is the dear part of a poll: tight poll loops read it at most this often.
constexpr double kPumpIntervalMs = 0.5;
// The frames in flight: one shown, one being written, one the compositor may still hold.
constexpr size_t kMaxBuffers = 3;

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
std::string Quoted(const std::string& reason) { return "\"" + reason + "\""; }

std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != 0 ? name : "wayland-0";
}

// SIGINT and SIGTERM end the run in order, as the close button does. The handler can only
// reach the pipe a poll watches through a global.
std::atomic<int> signal_pipe_write{-1};

void OnEndSignal(int) {
  const int fd = signal_pipe_write.load();
  const char byte = 1;
  if (fd >= 0) [[maybe_unused]]
    ssize_t n = write(fd, &byte, 1);
}

std::string ScaleText(double scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", scale);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

uint8_t ButtonBit(uint32_t button) {
  switch (button) {
    case BTN_LEFT:
      return kMouseLeft;
    case BTN_RIGHT:
      return kMouseRight;
    case BTN_MIDDLE:
      return kMouseMiddle;
    default:
      return 0;
  }
}

void PushText(std::string_view utf8, HostInput& in) {
  for (const KeyPress& k : TextPresses(utf8)) in.keys.push_back(k);
}

}  // namespace

struct WaylandHost::Impl {
  // Until the run says otherwise, the words of the user's environment.
  Language language = LanguageOfLocale(LocaleVariablesOfProcess());

  explicit Impl(WaylandHostOptions o) : options(std::move(o)) {
    start = std::chrono::steady_clock::now();
    display = wl_display_connect(nullptr);
    if (display == nullptr) {
      throw std::runtime_error(
          FillIn(Tr(language, "Wayland-Anzeige \"{}\" nicht erreichbar: {}"),
                 {EscapeControls(DisplayName()), Quoted(std::strerror(errno))}));
    }
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    // The globals, then what each output and the seat say of themselves.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
      const std::string reason = std::strerror(wl_display_get_error(display));
      Disconnect();
      throw std::runtime_error(FillIn(Tr(language, "Wayland-Anzeige \"{}\" antwortet nicht: {}"),
                                      {EscapeControls(DisplayName()), Quoted(reason)}));
    }
    started = true;
    xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    composer.emplace(KeyComposer::LocaleFromEnvironment());
    InstallEndSignals();
  }

  ~Impl() {
    CloseFrame();
    cursor_buffer.reset();
    if (cursor_surface) wl_surface_destroy(cursor_surface);
    ReleaseKeyboard();
    ReleasePointer();
    if (xkb) xkb_context_unref(xkb);
    Disconnect();
    RemoveEndSignals();
  }

  void Disconnect() {
    if (seat) wl_seat_destroy(seat);
    for (auto& o : outputs) wl_output_destroy(o->proxy);
    outputs.clear();
    if (presentation) wp_presentation_destroy(presentation);
    if (fractional_manager) wp_fractional_scale_manager_v1_destroy(fractional_manager);
    if (viewporter) wp_viewporter_destroy(viewporter);
    if (wm_base) xdg_wm_base_destroy(wm_base);
    if (shm) wl_shm_destroy(shm);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry) wl_registry_destroy(registry);
    seat = nullptr;
    presentation = nullptr;
    fractional_manager = nullptr;
    viewporter = nullptr;
    wm_base = nullptr;
    shm = nullptr;
    compositor = nullptr;
    registry = nullptr;
    wl_display_disconnect(display);
  }

  void InstallEndSignals() {
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signal_pipe_write.store(signal_pipe[1]);
    struct sigaction on_end {};
    on_end.sa_handler = &OnEndSignal;
    sigemptyset(&on_end.sa_mask);
    on_end.sa_flags = SA_RESTART;
    sigaction(SIGINT, &on_end, &saved_sigint);
    sigaction(SIGTERM, &on_end, &saved_sigterm);
  }

  void RemoveEndSignals() {
    if (signal_pipe[0] < 0) return;
    sigaction(SIGINT, &saved_sigint, nullptr);
    sigaction(SIGTERM, &saved_sigterm, nullptr);
    signal_pipe_write.store(-1);
    close(signal_pipe[0]);
    close(signal_pipe[1]);
  }

  // --- Globals ------------------------------------------------------------------------------
  static Impl& Of(void* data) { return *static_cast<Impl*>(data); }

  template <typename T>
  T* Bind(uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
  }

  static void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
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
      self.seat = self.Bind<wl_seat>(name, &wl_seat_interface, version, 5);
      self.seat_name = name;
      wl_seat_add_listener(self.seat, &kSeatListener, &self);
    } else if (is == wl_output_interface.name) {
      self.AddOutput(name, version);
    } else if (is == wp_viewporter_interface.name) {
      self.viewporter = self.Bind<wp_viewporter>(name, &wp_viewporter_interface, version, 1);
    } else if (is == wp_fractional_scale_manager_v1_interface.name) {
      self.fractional_manager = self.Bind<wp_fractional_scale_manager_v1>(
          name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is == wp_presentation_interface.name) {
      self.presentation = self.Bind<wp_presentation>(name, &wp_presentation_interface, version, 1);
      wp_presentation_add_listener(self.presentation, &kPresentationListener, &self);
      self.timing.available = true;
    }
  }

  static void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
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

  void AddOutput(uint32_t name, uint32_t version) {
    auto output = std::make_unique<Output>();
    output->global_name = name;
    output->proxy = Bind<wl_output>(name, &wl_output_interface, version, 4);
    output->changed = [this](bool) { OnOutputChanged(); };
    wayland::ListenToOutput(*output);
    outputs.push_back(std::move(output));
  }

  void RemoveOutput(uint32_t name) {
    const auto it = std::find_if(outputs.begin(), outputs.end(),
                                 [&](const auto& o) { return o->global_name == name; });
    if (it == outputs.end()) return;
    const auto index = static_cast<int>(it - outputs.begin());
    if (entered == it->get()) entered = nullptr;
    wl_output_destroy((*it)->proxy);
    outputs.erase(it);
    if (index < chosen) --chosen;
    if (index == chosen) {
      chosen = 0;
      FullscreenOnChosen();
    }
    monitors_changed = true;
  }

  void OnOutputChanged() {
    if (!started) return;
    monitors_changed = true;
    if (surface != nullptr) ApplyPlan();
  }

  static void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

  static void OnClockId(void* data, wp_presentation*, uint32_t clock) {
    Of(data).timing.clock_id = clock;
  }

  static constexpr wl_registry_listener kRegistryListener = {&OnGlobal, &OnGlobalRemove};
  static constexpr xdg_wm_base_listener kWmBaseListener = {&OnPing};
  static constexpr wp_presentation_listener kPresentationListener = {&OnClockId};

  // --- The seat -----------------------------------------------------------------------------
  static void OnCapabilities(void* data, wl_seat* seat, uint32_t caps) {
    Impl& self = Of(data);
    const bool has_pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool has_keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (has_pointer && self.pointer == nullptr) {
      self.pointer = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(self.pointer, &kPointerListener, &self);
    } else if (!has_pointer) {
      self.ReleasePointer();
    }
    if (has_keyboard && self.keyboard == nullptr) {
      self.keyboard = wl_seat_get_keyboard(seat);
      wl_keyboard_add_listener(self.keyboard, &kKeyboardListener, &self);
    } else if (!has_keyboard) {
      self.ReleaseKeyboard();
    }
  }
  static void OnSeatName(void*, wl_seat*, const char*) {}
  static constexpr wl_seat_listener kSeatListener = {&OnCapabilities, &OnSeatName};

  void ReleasePointer() {
    if (pointer == nullptr) return;
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
      wl_pointer_release(pointer);
    } else {
      wl_pointer_destroy(pointer);
    }
    pointer = nullptr;
  }

  void ReleaseKeyboard() {
    if (keyboard != nullptr) {
      if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
        wl_keyboard_release(keyboard);
      } else {
        wl_keyboard_destroy(keyboard);
      }
    }
    keyboard = nullptr;
    if (xkb_state_) xkb_state_unref(xkb_state_);
    if (keymap) xkb_keymap_unref(keymap);
    xkb_state_ = nullptr;
    keymap = nullptr;
    repeat_key = 0;
  }

  // --- Pointer ------------------------------------------------------------------------------
  static void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface*, wl_fixed_t x,
                             wl_fixed_t y) {
    Impl& self = Of(data);
    self.pointer_serial = serial;
    self.ApplyCursor();
    self.MovePointer(x, y);
  }
  static void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
  static void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Of(data).MovePointer(x, y);
  }
  static void OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button,
                              uint32_t state) {
    Impl& self = Of(data);
    const uint8_t bit = ButtonBit(button);
    if (bit == 0) return;
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
      self.buttons.Press(bit, self.Now());
    } else {
      self.buttons.Release(bit, self.Now());
    }
    self.mouse.buttons = self.buttons.down();
    self.gathered.mouse = self.mouse;
  }
  static void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
  static void OnPointerFrame(void*, wl_pointer*) {}
  static void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
  static void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
  static void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
  static void OnPointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
  static constexpr wl_pointer_listener kPointerListener = {
      .enter = &OnPointerEnter,
      .leave = &OnPointerLeave,
      .motion = &OnPointerMotion,
      .button = &OnPointerButton,
      .axis = &OnPointerAxis,
      .frame = &OnPointerFrame,
      .axis_source = &OnPointerAxisSource,
      .axis_stop = &OnPointerAxisStop,
      .axis_discrete = &OnPointerAxisDiscrete,
      .axis_value120 = &OnPointerAxisValue120,
  };

  // Surface coordinates are the compositor's logical units; the buffer has the panel's pixels.
  void MovePointer(wl_fixed_t x, wl_fixed_t y) {
    const double sx = logical_w > 0 ? static_cast<double>(plan.buffer_width) / logical_w : 1.0;
    const double sy = logical_h > 0 ? static_cast<double>(plan.buffer_height) / logical_h : 1.0;
    const auto [left, top] = FrameOrigin();
    mouse.x = static_cast<int>(std::floor(wl_fixed_to_double(x) * sx)) - left;
    mouse.y = static_cast<int>(std::floor(wl_fixed_to_double(y) * sy)) - top;
    gathered.mouse = mouse;
  }

  void EnsureCursorSurface() {
    if (cursor_surface != nullptr || compositor == nullptr || shm == nullptr) return;
    const int scale = compositor_version >= 3 ? OutputScale() : 1;
    const wayland::CursorImage arrow = wayland::ArrowCursor(scale);
    auto buffer = std::make_unique<ShmBuffer>();
    std::string ignored;
    if (!buffer->Create(shm, arrow.width, arrow.height, true, &ignored)) return;
    for (int y = 0; y < arrow.height; ++y) {
      std::memcpy(buffer->Row(y), &arrow.argb[static_cast<size_t>(y) * arrow.width],
                  static_cast<size_t>(arrow.width) * 4);
    }
    cursor_surface = wl_compositor_create_surface(compositor);
    if (scale > 1) wl_surface_set_buffer_scale(cursor_surface, scale);
    wl_surface_attach(cursor_surface, buffer->buffer(), 0, 0);
    wl_surface_damage(cursor_surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(cursor_surface);
    cursor_buffer = std::move(buffer);
  }

  void ApplyCursor() {
    if (pointer == nullptr || pointer_serial == 0) return;
    if (cursor_visible) EnsureCursorSurface();
    wl_pointer_set_cursor(pointer, pointer_serial, cursor_visible ? cursor_surface : nullptr, 0, 0);
  }

  // --- Keyboard -----------------------------------------------------------------------------
  static void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    Impl& self = Of(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || self.xkb == nullptr) {
      close(fd);
      return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap =
        xkb_keymap_new_from_string(self.xkb, static_cast<const char*>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keymap == nullptr) return;
    if (self.xkb_state_) xkb_state_unref(self.xkb_state_);
    if (self.keymap) xkb_keymap_unref(self.keymap);
    self.keymap = keymap;
    self.xkb_state_ = xkb_state_new(keymap);
  }

  static void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
    Of(data).ForgetHeldKeys();
  }
  static void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
    Of(data).ForgetHeldKeys();
  }

  void ForgetHeldKeys() {
    repeat_key = 0;
    alt_keys_down.clear();
    if (composer) composer->Reset();
  }

  static void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    Impl& self = Of(data);
    if (self.xkb_state_ == nullptr) return;
    const xkb_keycode_t code = key + 8;  // evdev codes to XKB's
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
      self.OnKeyPress(code, false);
      if (xkb_keymap_key_repeats(self.keymap, code) && self.repeat_rate > 0) {
        self.repeat_key = code;
        self.next_repeat_ms = self.Now() + self.repeat_delay_ms;
      }
      return;
    }
    if (self.repeat_key == code) self.repeat_key = 0;
    if (self.alt_keys_down.erase(code) > 0 && self.alt_keys_down.empty()) {
      self.gathered.keys.push_back({HostKey::kAltRelease, 0, KeyMods::kNone});
    }
  }

  static void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                          uint32_t locked, uint32_t group) {
    Impl& self = Of(data);
    if (self.xkb_state_) {
      xkb_state_update_mask(self.xkb_state_, depressed, latched, locked, 0, 0, group);
    }
  }

  static void OnRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    Impl& self = Of(data);
    self.repeat_rate = rate;
    self.repeat_delay_ms = delay;
  }

  static constexpr wl_keyboard_listener kKeyboardListener = {
      &OnKeymap, &OnKeyboardEnter, &OnKeyboardLeave, &OnKey, &OnModifiers, &OnRepeatInfo};

  bool ModActive(const char* name) const {
    return xkb_state_mod_name_is_active(xkb_state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  }

  KeyMods ModsNow() const {
    KeyMods m = KeyMods::kNone;
    if (ModActive(XKB_MOD_NAME_SHIFT)) m = m | KeyMods::kShift;
    if (ModActive(XKB_MOD_NAME_CTRL)) m = m | KeyMods::kCtrl;
    if (ModActive(XKB_MOD_NAME_ALT)) m = m | KeyMods::kAlt;
    return m;
  }

  // What the key means on the current layout without Shift, Ctrl or Alt.
  uint32_t PlainKeysym(xkb_keycode_t code) const {
    const xkb_layout_index_t layout = xkb_state_key_get_layout(xkb_state_, code);
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms);
    return n > 0 ? syms[0] : XKB_KEY_NoSymbol;
  }

  // Print saves the screen; desktops often take Print for their own screenshot tool, so Ctrl+S
  // does the same. Neither reaches the program.
  bool IsSaveScreenKey(uint32_t keysym, xkb_keycode_t code, KeyMods mods) const {
    if (keysym == XKB_KEY_Print) return true;
    return mods == KeyMods::kCtrl && PlainKeysym(code) == XKB_KEY_s;
  }

  void OnKeyPress(xkb_keycode_t code, bool repeated) {
    const uint32_t keysym = xkb_state_key_get_one_sym(xkb_state_, code);
    const KeyMods mods = ModsNow();
    if (wayland::IsAltKey(keysym) && !repeated) alt_keys_down.insert(code);
    if (IsSaveScreenKey(keysym, code, mods)) {
      if (!repeated) SaveScreen();
      return;
    }
    const bool alt_or_ctrl = HasMod(mods, KeyMods::kAlt) || HasMod(mods, KeyMods::kCtrl);
    KeyComposer::Result composed;
    if (composer && !alt_or_ctrl && !repeated) composed = composer->Feed(keysym);
    if (!composed.refusal.empty()) console.WriteError(composed.refusal + "\n");
    if (const std::optional<KeyPress> key = wayland::NonTextKey(keysym, mods)) {
      gathered.keys.push_back(*key);
      return;
    }
    // Alt and Ctrl combinations go by the key's meaning on the current layout (Alt+T is 't'
    // wherever T is); plain text comes with Shift and dead keys applied.
    if (alt_or_ctrl) {
      const uint32_t plain = xkb_keysym_to_utf32(PlainKeysym(code));
      if (plain >= 0x20 && plain < 0x110000) {
        gathered.keys.push_back({HostKey::kCharacter, static_cast<char32_t>(plain), mods});
      }
      return;
    }
    if (composed.verdict == KeyComposer::Verdict::kSwallow) return;
    if (composed.verdict == KeyComposer::Verdict::kComposed) {
      PushText(composed.text, gathered);
      return;
    }
    char text[16];
    if (xkb_state_key_get_utf8(xkb_state_, code, text, sizeof text) > 0) PushText(text, gathered);
  }

  // The compositor leaves repeating a held key to its clients.
  void RepeatHeldKey() {
    if (repeat_key == 0 || repeat_rate <= 0 || xkb_state_ == nullptr) return;
    const double interval = 1000.0 / repeat_rate;
    for (int i = 0; Now() >= next_repeat_ms && i < 8; ++i) {
      OnKeyPress(repeat_key, true);
      next_repeat_ms += interval;
    }
    if (Now() >= next_repeat_ms) next_repeat_ms = Now() + interval;
  }

  // --- Print Screen -------------------------------------------------------------------------
  // Whatever the file system says, the run goes on; the user reads what happened.
  void SaveScreen() {
    if (!have_frame) return;
    std::string warning;
    const std::string folder =
        options.screenshot_dir.empty() ? PicturesFolder(&warning) : options.screenshot_dir;
    if (!warning.empty()) console.WriteError(warning + "\n");
    const ScreenshotResult result =
        SaveScreenshot(last_frame, last_dac, folder, std::time(nullptr));
    if (result.saved) {
      console.Write(result.message);
    } else {
      console.WriteError(result.message);
    }
  }

  // --- The window ---------------------------------------------------------------------------
  Output* ChosenOutput() const {
    if (outputs.empty()) return nullptr;
    return outputs[static_cast<size_t>(std::clamp(chosen, 0, static_cast<int>(outputs.size()) - 1))]
        .get();
  }

  // The output the window is on, else the one it goes to.
  const Output* CurrentOutput() const { return entered != nullptr ? entered : ChosenOutput(); }

  int OutputScale() const {
    const Output* o = CurrentOutput();
    return o != nullptr ? std::max(1, o->scale) : 1;
  }

  // The size a fullscreen frame has: the buffer of the open window, else the chosen output's
  // panel.
  DisplaySize Native() const {
    if (surface != nullptr && plan.buffer_width > 0) return {plan.buffer_width, plan.buffer_height};
    const Output* o = ChosenOutput();
    if (o == nullptr) return {};
    return {o->panel_width(), o->panel_height()};
  }

  std::pair<int, int> FrameOrigin() const {
    return {(plan.buffer_width - frame_w) / 2, (plan.buffer_height - frame_h) / 2};
  }

  std::string MissingGlobal() const {
    if (compositor == nullptr) return "wl_compositor";
    if (shm == nullptr) return "wl_shm";
    if (wm_base == nullptr) return "xdg_wm_base";
    return "";
  }

  bool OpenFrame(int w, int h, std::string* error) {
    const auto fail = [&](const std::string& why) {
      if (error) *error = why;
      return false;
    };
    if (const std::string missing = MissingGlobal(); !missing.empty()) {
      return fail(FillIn(Tr(language, "kein Fenster: der Wayland-Anzeige \"{}\" fehlt {}"),
                         {EscapeControls(DisplayName()), missing}));
    }
    if (outputs.empty()) {
      return fail(FillIn(Tr(language,
                            "kein Bildschirm für ein Bild von {}: die Wayland-Anzeige "
                            "meldet keinen"),
                         {SizeText(w, h)}));
    }
    const DisplaySize native = Native();
    if (w > native.width || h > native.height) {
      return fail(FillIn(Tr(language, "ein Bild von {} passt nicht auf die Anzeige von {}"),
                         {SizeText(w, h), SizeText(native.width, native.height)}));
    }
    if (surface == nullptr) {
      std::string why;
      if (!MakeWindow(why)) {
        CloseFrame();
        return fail(why);
      }
    }
    frame_w = w;
    frame_h = h;
    have_frame = false;
    buttons.Reset(buttons.down());
    report_mouse = true;
    return true;
  }

  bool MakeWindow(std::string& error) {
    surface = wl_compositor_create_surface(compositor);
    wl_surface_add_listener(surface, &kSurfaceListener, this);
    xsurface = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xsurface, &kXdgSurfaceListener, this);
    toplevel = xdg_surface_get_toplevel(xsurface);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel, "rastex");
    xdg_toplevel_set_app_id(toplevel, "rastex");
    if (viewporter) viewport = wp_viewporter_get_viewport(viewporter, surface);
    if (fractional_manager && viewporter) {
      fractional = wp_fractional_scale_manager_v1_get_fractional_scale(fractional_manager, surface);
      wp_fractional_scale_v1_add_listener(fractional, &kFractionalListener, this);
    }
    FullscreenOnChosen();
    wl_surface_commit(surface);
    const double give_up = Now() + kConfigureWaitMs;
    while (!configured) {
      if (Now() > give_up) {
        error = Tr(language, "kein Fenster: die Wayland-Anzeige richtet das Fenster nicht ein");
        return false;
      }
      Pump(static_cast<int>(give_up - Now()) + 1);
    }
    return true;
  }

  void FullscreenOnChosen() {
    if (toplevel == nullptr) return;
    const Output* o = ChosenOutput();
    xdg_toplevel_set_fullscreen(toplevel, o != nullptr ? o->proxy : nullptr);
  }

  static void OnEnter(void* data, wl_surface*, wl_output* proxy) {
    Impl& self = Of(data);
    for (const auto& o : self.outputs) {
      if (o->proxy == proxy) self.entered = o.get();
    }
    if (self.configured) self.ApplyPlan();
  }
  static void OnLeave(void* data, wl_surface*, wl_output* proxy) {
    Impl& self = Of(data);
    if (self.entered != nullptr && self.entered->proxy == proxy) self.entered = nullptr;
  }
  static constexpr wl_surface_listener kSurfaceListener = {&OnEnter, &OnLeave};

  static void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
    Impl& self = Of(data);
    self.configured_w = w;
    self.configured_h = h;
  }
  static void OnClose(void* data, xdg_toplevel*) { Of(data).quit = true; }
  static void OnConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
  static void OnWmCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static constexpr xdg_toplevel_listener kToplevelListener = {
      &OnToplevelConfigure, &OnClose, &OnConfigureBounds, &OnWmCapabilities};

  static void OnXdgConfigure(void* data, xdg_surface* xsurface, uint32_t serial) {
    Impl& self = Of(data);
    xdg_surface_ack_configure(xsurface, serial);
    self.configured = true;
    self.ApplyPlan();
  }
  static constexpr xdg_surface_listener kXdgSurfaceListener = {&OnXdgConfigure};

  static void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    Impl& self = Of(data);
    self.preferred_scale_120 = static_cast<int>(scale);
    if (self.configured) self.ApplyPlan();
  }
  static constexpr wp_fractional_scale_v1_listener kFractionalListener = {&OnPreferredScale};

  // Sizes the buffer for what the compositor said of the window and its output. A new plan
  // drops the buffers and shows the frame again.
  void ApplyPlan() {
    const Output* o = CurrentOutput();
    const int scale = OutputScale();
    wayland::SurfaceScaleFacts facts;
    facts.output_scale = compositor_version >= 3 ? scale : 1;
    facts.logical_width = configured_w > 0 ? configured_w : (o ? o->panel_width() / scale : 0);
    facts.logical_height = configured_h > 0 ? configured_h : (o ? o->panel_height() / scale : 0);
    facts.preferred_scale_120 = preferred_scale_120;
    facts.has_viewporter = viewport != nullptr;
    facts.panel_width = o ? o->panel_width() : 0;
    facts.panel_height = o ? o->panel_height() : 0;
    const SurfacePlan next = wayland::PlanSurface(facts);
    logical_w = facts.logical_width;
    logical_h = facts.logical_height;
    if (next.buffer_width == plan.buffer_width && next.buffer_height == plan.buffer_height &&
        next.buffer_scale == plan.buffer_scale && next.viewport == plan.viewport) {
      return;
    }
    const bool size_changed = plan.buffer_width != 0 && (next.buffer_width != plan.buffer_width ||
                                                         next.buffer_height != plan.buffer_height);
    plan = next;
    buffers.clear();
    if (plan.viewport) {
      wp_viewport_set_destination(viewport, logical_w, logical_h);
    } else if (compositor_version >= 3) {
      wl_surface_set_buffer_scale(surface, plan.buffer_scale);
    }
    if (size_changed) monitors_changed = true;
    TellDesktopScale();
    if (have_frame) Draw();
  }

  // Where the compositor scales our buffer, no frame pixel is one panel pixel: the user must
  // know, on the terminal and on the display's name.
  void TellDesktopScale() {
    if (plan.desktop_scale == told_desktop_scale) return;
    told_desktop_scale = plan.desktop_scale;
    if (plan.exact()) return;
    const Output* o = CurrentOutput();
    console.WriteError(
        FillIn(Tr(language,
                  "rastex: der Desktop skaliert das Bild um {} (Bild {}, Bildschirm {}): ein "
                  "Bildpunkt ist nicht ein Pixel des Bildschirms\n"),
               {ScaleText(plan.desktop_scale), SizeText(plan.buffer_width, plan.buffer_height),
                SizeText(o ? o->panel_width() : 0, o ? o->panel_height() : 0)}));
  }

  void CloseFrame() {
    buffers.clear();
    if (fractional) wp_fractional_scale_v1_destroy(fractional);
    if (viewport) wp_viewport_destroy(viewport);
    if (toplevel) xdg_toplevel_destroy(toplevel);
    if (xsurface) xdg_surface_destroy(xsurface);
    if (surface) wl_surface_destroy(surface);
    fractional = nullptr;
    viewport = nullptr;
    toplevel = nullptr;
    xsurface = nullptr;
    surface = nullptr;
    entered = nullptr;
    configured = false;
    configured_w = configured_h = 0;
    preferred_scale_120 = 0;
    plan = {};
    frame_w = frame_h = 0;
    have_frame = false;
    pending_draw = false;
    if (display) wl_display_flush(display);
  }

  // --- Showing the frame --------------------------------------------------------------------
  void Present(const Surface& frame, const DacPalette& dac, bool show_cursor) {
    if (surface == nullptr || frame.width() != frame_w || frame.height() != frame_h) return;
    last_frame = frame;
    last_dac = dac;
    have_frame = true;
    if (show_cursor != cursor_visible) {
      cursor_visible = show_cursor;
      ApplyCursor();
    }
    Draw();
  }

  ShmBuffer* FreeBuffer() {
    for (auto& b : buffers) {
      if (!b->busy) return b.get();
    }
    if (buffers.size() >= kMaxBuffers) return nullptr;
    auto buffer = std::make_unique<ShmBuffer>();
    std::string error;
    if (!buffer->Create(shm, plan.buffer_width, plan.buffer_height, false, &error)) {
      console.WriteError("rastex: " + error + "\n");
      return nullptr;
    }
    buffers.push_back(std::move(buffer));
    return buffers.back().get();
  }

  // Shows the last frame; when the compositor holds every buffer, once it lets go of one.
  void Draw() {
    pending_draw = false;
    if (!configured || plan.buffer_width <= 0) return;
    ShmBuffer* buffer = FreeBuffer();
    if (buffer == nullptr) {
      pending_draw = true;
      return;
    }
    const bool cleared = buffer->cleared_for_w != frame_w || buffer->cleared_for_h != frame_h;
    if (cleared) {
      std::memset(buffer->Row(0), 0, static_cast<size_t>(buffer->width()) * buffer->height() * 4);
      buffer->cleared_for_w = frame_w;
      buffer->cleared_for_h = frame_h;
    }
    const auto [left, top] = FrameOrigin();
    WriteFrame(*buffer, left, top);
    wl_surface_attach(surface, buffer->buffer(), 0, 0);
    if (compositor_version >= 4 && !cleared) {
      wl_surface_damage_buffer(surface, std::max(0, left), std::max(0, top), frame_w, frame_h);
    } else {
      wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    }
    AskForFeedback();
    wl_surface_commit(surface);
    buffer->busy = true;
    wl_display_flush(display);
  }

  // The frame through the DAC into the buffer at (left, top); what lies outside is left out.
  void WriteFrame(ShmBuffer& buffer, int left, int top) const {
    std::array<uint32_t, 256> colour{};
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = last_dac.Entry(i);
      colour[i] = uint32_t{last_dac.To8Bit(e[0])} << 16 | uint32_t{last_dac.To8Bit(e[1])} << 8 |
                  last_dac.To8Bit(e[2]);
    }
    const int x0 = std::max(0, -left), x1 = std::min(frame_w, buffer.width() - left);
    const int y0 = std::max(0, -top), y1 = std::min(frame_h, buffer.height() - top);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* src = last_frame.Row(y);
      uint32_t* dst = buffer.Row(top + y) + left;
      for (int x = x0; x < x1; ++x) dst[x] = colour[src[x]];
    }
  }

  // --- Presentation feedback ----------------------------------------------------------------
  void AskForFeedback() {
    if (presentation == nullptr) return;
    struct wp_presentation_feedback* feedback = wp_presentation_feedback(presentation, surface);
    wp_presentation_feedback_add_listener(feedback, &kFeedbackListener, this);
  }

  static void OnSyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}
  static void OnPresented(void* data, struct wp_presentation_feedback* feedback, uint32_t sec_hi,
                          uint32_t sec_lo, uint32_t nsec, uint32_t refresh, uint32_t seq_hi,
                          uint32_t seq_lo, uint32_t flags) {
    PresentationTiming& t = Of(data).timing;
    const int64_t sec = static_cast<int64_t>((uint64_t{sec_hi} << 32) | sec_lo);
    t.last_presented_ns = sec * 1'000'000'000 + nsec;
    t.refresh_ns = refresh;
    t.last_sequence = (uint64_t{seq_hi} << 32) | seq_lo;
    t.last_flags = flags;
    ++t.presented;
    wp_presentation_feedback_destroy(feedback);
  }
  static void OnDiscarded(void* data, struct wp_presentation_feedback* feedback) {
    ++Of(data).timing.discarded;
    wp_presentation_feedback_destroy(feedback);
  }
  static constexpr wp_presentation_feedback_listener kFeedbackListener = {
      &OnSyncOutput, &OnPresented, &OnDiscarded};

  // --- Events -------------------------------------------------------------------------------
  // Reads what the compositor sent within `timeout_ms` (0: only what is there) and hands it to
  // the listeners. A lost connection ends the run: nothing can be shown any more.
  void Pump(int timeout_ms) {
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) LoseConnection();
    }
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
    if (pending_draw) Draw();
  }

  [[noreturn]] void LoseConnection() {
    RestoreRawTerminal();
    const int code = wl_display_get_error(display);
    console.WriteError(
        FillIn(Tr(language,
                  "rastex: Verbindung zur Wayland-Anzeige \"{}\" verloren (Compositor "
                  "beendet?)"),
               {EscapeControls(DisplayName())}) +
        (code != 0 ? ": " + Quoted(std::strerror(code)) : std::string()) + "\n");
    std::fflush(stdout);
    std::_Exit(1);
  }

  HostInput Poll() {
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

  // Blocks on the connection; a held key's repeat and a held-back button release are due at
  // their time, not at the end of a long wait.
  void WaitForInput(double max_ms) {
    if (!gathered.keys.empty() || gathered.mouse || quit) return;
    const double now = Now();
    if (repeat_key != 0 && repeat_rate > 0) max_ms = std::min(max_ms, next_repeat_ms - now);
    if (const std::optional<double> due = buttons.NextReleaseMs())
      max_ms = std::min(max_ms, *due - now);
    if (max_ms >= 1) {
      Pump(static_cast<int>(max_ms));
    } else if (max_ms > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(max_ms));
    }
  }

  bool QuitPending() {
    Pump(0);
    return quit;
  }

  double Now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  }

  // --- The display's abilities --------------------------------------------------------------
  std::vector<DisplaySize> Modes() const {
    const DisplaySize native = Native();
    if (native.width <= 0) return {};
    return FrameSizes(native, {native});
  }

  DisplayInfo Info() const {
    DisplayInfo info;
    const Output* o = ChosenOutput();
    if (o == nullptr) {
      info.video_driver = "none";
      info.name = "no display";
      return info;
    }
    info.video_driver = "wayland";
    const std::string label = !o->description.empty() ? o->description : o->name;
    info.name = "display " + std::to_string(chosen) + (label.empty() ? "" : " (" + label + ")");
    if (!plan.exact()) info.name += ", skaliert " + ScaleText(plan.desktop_scale);
    const DisplaySize native = Native();
    info.desktop_width = native.width;
    info.desktop_height = native.height;
    info.refresh_hz = static_cast<int>(std::lround(o->refresh_mhz / 1000.0));
    info.desktop_frame = true;
    return info;
  }

  bool Choose(int index, std::string* error) {
    if (index < 0 || index >= static_cast<int>(outputs.size())) {
      if (error) *error = FillIn(Tr(language, "kein Bildschirm {}"), {std::to_string(index + 1)});
      return false;
    }
    chosen = index;
    FullscreenOnChosen();
    if (surface) wl_surface_commit(surface);
    return true;
  }

  Console console;  // first, so the standard streams are safe before the connection opens
  WaylandHostOptions options;
  std::chrono::steady_clock::time_point start;
  bool started = false;
  int signal_pipe[2] = {-1, -1};
  struct sigaction saved_sigint {};
  struct sigaction saved_sigterm {};

  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  uint32_t compositor_version = 0;
  wl_shm* shm = nullptr;
  xdg_wm_base* wm_base = nullptr;
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractional_manager = nullptr;
  wp_presentation* presentation = nullptr;
  wl_seat* seat = nullptr;
  uint32_t seat_name = 0;
  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  std::vector<std::unique_ptr<Output>> outputs;
  int chosen = 0;

  wl_surface* surface = nullptr;
  xdg_surface* xsurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractional = nullptr;
  const Output* entered = nullptr;
  bool configured = false;
  int configured_w = 0, configured_h = 0;  // the compositor's; 0: ours to choose
  int logical_w = 0, logical_h = 0;
  int preferred_scale_120 = 0;
  SurfacePlan plan;
  double told_desktop_scale = 1.0;
  std::vector<std::unique_ptr<ShmBuffer>> buffers;
  int frame_w = 0, frame_h = 0;
  bool have_frame = false;
  bool pending_draw = false;
  Surface last_frame;
  DacPalette last_dac;
  PresentationTiming timing;

  wl_surface* cursor_surface = nullptr;
  std::unique_ptr<ShmBuffer> cursor_buffer;
  uint32_t pointer_serial = 0;
  bool cursor_visible = false;

  xkb_context* xkb = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* xkb_state_ = nullptr;
  std::optional<KeyComposer> composer;
  int32_t repeat_rate = 0;  // keys per second, 0: no repeat
  int32_t repeat_delay_ms = 0;
  xkb_keycode_t repeat_key = 0;
  double next_repeat_ms = 0;
  std::set<xkb_keycode_t> alt_keys_down;

  HostInput gathered;  // what the listeners heard since the last poll
  MouseState mouse;
  MouseButtons buttons;
  bool report_mouse = false;  // the next poll reports the pointer, changed or not
  bool quit = false;
  bool monitors_changed = false;
  double last_pump_ms = -1e9;
};

WaylandHost::WaylandHost(WaylandHostOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
WaylandHost::~WaylandHost() = default;

bool WaylandHost::OpenFrame(int width, int height, std::string* error) {
  return impl_->OpenFrame(width, height, error);
}
void WaylandHost::CloseFrame() { impl_->CloseFrame(); }
void WaylandHost::Present(const Surface& frame, const DacPalette& dac, bool cursor_visible) {
  impl_->Present(frame, dac, cursor_visible);
}
HostInput WaylandHost::PollEvents(InputDemand) { return impl_->Poll(); }
void WaylandHost::WaitForInput(double max_ms) { impl_->WaitForInput(max_ms); }
double WaylandHost::NowMs() { return impl_->Now(); }
void WaylandHost::SleepMs(double ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}
CivilTime WaylandHost::WallClock() { return LocalWallClock(); }
// No sound of its own: the speaker stays silent on this host.
void WaylandHost::Tone(int) {}
void WaylandHost::ToneOff() {}
std::vector<DisplaySize> WaylandHost::DisplayModes() { return impl_->Modes(); }
DisplayInfo WaylandHost::Display() { return impl_->Info(); }
bool WaylandHost::HasVesa() { return impl_->options.vesa; }
bool WaylandHost::HasMouse() { return true; }

std::vector<uint8_t> WaylandHost::MonitorEdid() {
  const Output* o = impl_->ChosenOutput();
  return o != nullptr ? wayland::ConnectorEdid(o->name) : std::vector<uint8_t>{};
}

std::vector<MonitorInfo> WaylandHost::Monitors() {
  std::vector<MonitorInfo> monitors;
  for (const auto& o : impl_->outputs) monitors.push_back(wayland::MonitorOf(*o));
  return monitors;
}

bool WaylandHost::ChooseMonitor(int index, std::string* error) {
  return impl_->Choose(index, error);
}

void WaylandHost::ConsoleWrite(std::string_view utf8) { impl_->console.Write(utf8); }
void WaylandHost::ErrorWrite(std::string_view utf8) { impl_->console.WriteError(utf8); }
void WaylandHost::ConsoleClear() { impl_->console.Clear(); }
bool WaylandHost::ConsoleInputIsTerminal() { return impl_->console.InputIsTerminal(); }

void WaylandHost::SetLanguage(Language language) { impl_->language = language; }

int WaylandHost::ConsoleReadKey() {
  return impl_->console.ReadKey([this] { return impl_->QuitPending(); });
}

const PresentationTiming& WaylandHost::Timing() const { return impl_->timing; }
double WaylandHost::DesktopScale() const { return impl_->plan.desktop_scale; }

}  // namespace rastex
