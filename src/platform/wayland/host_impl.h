// The Wayland host's state, shared by the parts that each do one job on it: the connection and
// its globals, the seat, the keyboard, the window, presenting and reading events.
#pragma once

#include <fractional-scale-v1-client-protocol.h>
#include <presentation-time-client-protocol.h>
#include <signal.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-output-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/console.h"
#include "platform/desktop/frame_log.h"
#include "platform/desktop/key_composer.h"
#include "platform/desktop/mouse_buttons.h"
#include "platform/text/catalogue.h"
#include "platform/text/printable.h"
#include "platform/wayland/outputs.h"
#include "platform/wayland/refresh_count.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/surface_plan.h"
#include "platform/wayland/wayland_host.h"

namespace rastex {
namespace wayland {

// The compositor's name for error messages: $WAYLAND_DISPLAY or its default.
std::string DisplayName();
std::string SizeText(int w, int h);
std::string Quoted(const std::string& reason);
// A scale as the display's name shows it: "1,5", "2".
std::string ScaleText(double scale);

// Destroys the protocol object `object` holds, if any, and forgets it.
template <typename T>
void Destroy(T*& object, void (*destroy)(T*)) {
  if (object != nullptr) destroy(object);
  object = nullptr;
}

}  // namespace wayland

struct WaylandHost::Impl {
  // Until the run says otherwise, the words of the user's environment.
  Language language = LanguageOfLocale(LocaleVariablesOfProcess());

  static Impl& Of(void* data) { return *static_cast<Impl*>(data); }

  template <typename T>
  T* Bind(uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
  }

  // The connection: its globals, the outputs and the end signals (connection.cpp).
  explicit Impl(WaylandHostOptions o);
  ~Impl();
  void Disconnect();
  void InstallEndSignals();
  void RemoveEndSignals();
  static void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry*, uint32_t name);
  void AddOutput(uint32_t name, uint32_t version);
  void RemoveOutput(uint32_t name);
  void OnOutputChanged();
  static void OnPing(void*, xdg_wm_base* base, uint32_t serial);
  static void OnClockId(void* data, wp_presentation*, uint32_t clock);
  static const wl_registry_listener kRegistryListener;
  static const xdg_wm_base_listener kWmBaseListener;
  static const wp_presentation_listener kPresentationListener;

  // The seat, the pointer and our arrow on it (seat.cpp).
  static void OnCapabilities(void* data, wl_seat* seat, uint32_t caps);
  static void OnSeatName(void*, wl_seat*, const char*);
  static const wl_seat_listener kSeatListener;
  void ReleasePointer();
  void ReleaseKeyboard();
  static void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface*, wl_fixed_t x,
                             wl_fixed_t y);
  static void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*);
  static void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y);
  static void OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button,
                              uint32_t state);
  static void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t);
  static void OnPointerFrame(void*, wl_pointer*);
  static void OnPointerAxisSource(void*, wl_pointer*, uint32_t);
  static void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t);
  static void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t);
  static void OnPointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t);
  static const wl_pointer_listener kPointerListener;
  // Surface coordinates are the compositor's logical units; the buffer has the panel's pixels.
  void MovePointer(wl_fixed_t x, wl_fixed_t y);
  void EnsureCursorSurface();
  void ApplyCursor();

  // Keys through the compositor's layout (keyboard.cpp).
  static void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
  static void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*);
  static void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*);
  void ForgetHeldKeys();
  static void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state);
  static void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                          uint32_t locked, uint32_t group);
  static void OnRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay);
  static const wl_keyboard_listener kKeyboardListener;
  bool ModActive(const char* name) const;
  KeyMods ModsNow() const;
  // What the key means on the current layout without Shift, Ctrl or Alt.
  uint32_t PlainKeysym(xkb_keycode_t code) const;
  // Print saves the screen; desktops often take Print for their own screenshot tool, so Ctrl+S
  // does the same. Neither reaches the program.
  bool IsSaveScreenKey(uint32_t keysym, xkb_keycode_t code, KeyMods mods) const;
  void OnKeyPress(xkb_keycode_t code, bool repeated);
  // The compositor leaves repeating a held key to its clients.
  void RepeatHeldKey();

  // The fullscreen window and the buffer size it needs (window.cpp).
  wayland::Output* ChosenOutput() const;
  // The output the window is on, else the one it goes to.
  const wayland::Output* CurrentOutput() const;
  int OutputScale() const;
  // The size a fullscreen frame has: the buffer of the open window, else the chosen output's
  // panel.
  DisplaySize Native() const;
  std::pair<int, int> FrameOrigin() const;
  std::string MissingGlobal() const;
  bool OpenFrame(int w, int h, std::string* error);
  bool MakeWindow(std::string& error);
  void FullscreenOnChosen();
  // Until the compositor shows the window on the chosen output, the sizes it answers with are
  // the last output's; a compositor that keeps it elsewhere is given kConfigureWaitMs.
  void AwaitWindowOnChosen();
  static void OnEnter(void* data, wl_surface*, wl_output* proxy);
  static void OnLeave(void* data, wl_surface*, wl_output* proxy);
  static const wl_surface_listener kSurfaceListener;
  static void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*);
  static void OnClose(void* data, xdg_toplevel*);
  static void OnConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t);
  static void OnWmCapabilities(void*, xdg_toplevel*, wl_array*);
  static const xdg_toplevel_listener kToplevelListener;
  static void OnXdgConfigure(void* data, xdg_surface* xsurface, uint32_t serial);
  static const xdg_surface_listener kXdgSurfaceListener;
  static void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale);
  static const wp_fractional_scale_v1_listener kFractionalListener;
  // Sizes the buffer for what the compositor said of the window and its output. A new plan
  // drops the buffers and shows the frame again.
  void ApplyPlan();
  // Where the compositor scales our buffer, no frame pixel is one panel pixel: the user must
  // know, on the terminal and on the display's name.
  void TellDesktopScale();
  void CloseFrame();

  // Showing the frame and saving the screen (presenting.cpp).
  // Whatever the file system says, the run goes on; the user reads what happened.
  void SaveScreen();
  void Present(const Surface& frame, const DacPalette& dac, bool show_cursor);
  wayland::ShmBuffer* FreeBuffer();
  // Shows the last frame; when the compositor holds every buffer, once it lets go of one.
  void Draw();
  // The rectangle `r` of the frame through the DAC into the buffer, the frame's top-left corner
  // at (left, top); what lies outside the buffer is left out.
  void WriteFrame(wayland::ShmBuffer& buffer, int left, int top, const FrameRect& r) const;
  void WriteFrame(wayland::ShmBuffer& buffer, int left, int top) const;
  // Whether the buffer's surround is black for this frame size; clears it when not.
  bool ClearSurround(wayland::ShmBuffer& buffer) const;
  // Counts a new last frame that differs from the one before in `changed` (whole: all of it).
  void NoteChange(bool whole, const std::vector<FrameRect>& changed);
  void AskForFeedback();

  // Motion: frames shown at the compositor's refresh, each one accounted for
  // (presenting_motion.cpp).
  RefreshRate Rate() const;
  std::optional<FrameShown> PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                                             const std::vector<FrameRect>& changed);
  // Takes the changed part of `frame` as the last frame; false when all of it is new.
  bool KeepFrame(const Surface& frame, const DacPalette& dac,
                 const std::vector<FrameRect>& changed);
  // What of the last frame `buffer` lacks; nullopt: all of it.
  std::optional<std::vector<FrameRect>> StaleIn(const wayland::ShmBuffer& buffer) const;
  // Writes the last frame into a free buffer and commits it with `damage` (frame pixels), asking
  // when it is shown. False when no buffer became free in time.
  bool SubmitMotionFrame(const std::vector<FrameRect>& damage);
  // Reads the connection until the frame committed last is answered, the run is to end, or the
  // compositor has kept silent too long.
  void AwaitAnswer(double give_up_ms);
  FrameShown CountShown();
  static void OnMotionPresented(void* data, struct wp_presentation_feedback* feedback,
                                uint32_t sec_hi, uint32_t sec_lo, uint32_t nsec, uint32_t refresh,
                                uint32_t seq_hi, uint32_t seq_lo, uint32_t flags);
  static void OnMotionDiscarded(void* data, struct wp_presentation_feedback* feedback);
  static const wp_presentation_feedback_listener kMotionFeedbackListener;
  static void OnFrameDone(void* data, wl_callback* callback, uint32_t time);
  static const wl_callback_listener kFrameDoneListener;
  void ForgetMotionRequests();
  static void OnSyncOutput(void*, struct wp_presentation_feedback*, wl_output*);
  static void OnPresented(void* data, struct wp_presentation_feedback* feedback, uint32_t sec_hi,
                          uint32_t sec_lo, uint32_t nsec, uint32_t refresh, uint32_t seq_hi,
                          uint32_t seq_lo, uint32_t flags);
  static void OnDiscarded(void* data, struct wp_presentation_feedback* feedback);
  static const wp_presentation_feedback_listener kFeedbackListener;

  // Reading the connection (events.cpp).
  // Reads what the compositor sent within `timeout_ms` (0: only what is there) and hands it to
  // the listeners. A lost connection ends the run: nothing can be shown any more.
  void Pump(int timeout_ms);
  [[noreturn]] void LoseConnection();
  HostInput Poll();
  // Blocks on the connection; a held key's repeat and a held-back button release are due at
  // their time, not at the end of a long wait.
  void WaitForInput(double max_ms);
  bool QuitPending();
  double Now() const;

  // What the display offers (wayland_host.cpp).
  std::vector<DisplaySize> Modes() const;
  DisplayInfo Info() const;
  bool Choose(int index, std::string* error);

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
  zxdg_output_manager_v1* xdg_outputs = nullptr;
  wl_seat* seat = nullptr;
  uint32_t seat_name = 0;
  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  std::vector<std::unique_ptr<wayland::Output>> outputs;
  int chosen = 0;

  wl_surface* surface = nullptr;
  xdg_surface* xsurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractional = nullptr;
  const wayland::Output* entered = nullptr;
  bool configured = false;
  int configured_w = 0, configured_h = 0;  // the compositor's; 0: ours to choose
  int logical_w = 0, logical_h = 0;
  int preferred_scale_120 = 0;
  wayland::SurfacePlan plan;
  double told_desktop_scale = 1.0;
  std::vector<std::unique_ptr<wayland::ShmBuffer>> buffers;
  int frame_w = 0, frame_h = 0;
  bool have_frame = false;
  bool pending_draw = false;
  Surface last_frame;
  DacPalette last_dac;
  PresentationTiming timing;

  // The last frame's number by NoteChange's count, and what the frames before it changed.
  struct FrameChange {
    uint64_t serial = 0;
    bool whole = true;
    std::vector<FrameRect> rects;
  };
  uint64_t frame_serial = 0;
  std::vector<FrameChange> changes;  // the latest last, a few only
  // The motion frame committed last and what the compositor said of it.
  struct MotionAnswer {
    struct wp_presentation_feedback* feedback = nullptr;
    wl_callback* frame_done = nullptr;
    bool presented = false;
    bool discarded = false;
    bool done = false;  // the frame callback came
    uint64_t sequence = 0;
    int64_t presented_ns = 0;  // the compositor's clock
    int64_t period_ns = 0;
    double shown_ms = 0;       // Now() of the presentation, or of the frame callback
    int64_t monotonic_us = 0;  // the presentation on CLOCK_MONOTONIC
  };
  MotionAnswer answer;
  wayland::RefreshCount refresh_count;
  uint64_t motion_frames = 0;
  FrameLog frame_log = FrameLog::FromEnvironment();

  wl_surface* cursor_surface = nullptr;
  std::unique_ptr<wayland::ShmBuffer> cursor_buffer;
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

}  // namespace rastex
