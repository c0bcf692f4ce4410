// The seat's pointer: where it is over the frame, its buttons, and our arrow while it is shown.
#include <linux/input-event-codes.h>

#include <cmath>
#include <cstring>

#include "platform/wayland/arrow_cursor.h"
#include "platform/wayland/host_impl.h"

namespace rastex {
namespace {

using wayland::ShmBuffer;

// Buttons other than left, right and middle map to 0, which OnPointerButton takes as a sign to
// drop the event.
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

}  // namespace

// Runs again whenever the seat gains or loses a device, so each device is fetched only while we
// hold none. Without the null checks, a keyboard plugged in later would make us fetch a second
// pointer over the first.
void WaylandHost::Impl::OnCapabilities(void* data, wl_seat* seat, uint32_t caps) {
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

void WaylandHost::Impl::OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener WaylandHost::Impl::kSeatListener = {&OnCapabilities, &OnSeatName};

// The release request came with a later version of wl_pointer. A seat bound at an older one gets
// only the client-side destroy, since sending a request the bound version lacks is a protocol
// error.
void WaylandHost::Impl::ReleasePointer() {
  if (pointer == nullptr) return;
  if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer);
  } else {
    wl_pointer_destroy(pointer);
  }
  pointer = nullptr;
}

// The xkb objects are dropped even when no keyboard proxy is held, and each pointer is nulled
// after it, so a second call does nothing. The repeat key is cleared because a keyboard that is
// gone sends no key-up to end it.
void WaylandHost::Impl::ReleaseKeyboard() {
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

void WaylandHost::Impl::OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface*,
                                       wl_fixed_t x, wl_fixed_t y) {
  Impl& self = Of(data);
  // wl_pointer.set_cursor needs the serial of the latest enter, so it is stored before ApplyCursor
  // uses it. The cursor image is undefined after each enter until it is set again.
  self.pointer_serial = serial;
  self.ApplyCursor();
  // Enter carries a position of its own, and no motion event need follow until the pointer moves.
  self.MovePointer(x, y);
}

void WaylandHost::Impl::OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}

void WaylandHost::Impl::OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x,
                                        wl_fixed_t y) {
  Of(data).MovePointer(x, y);
}

void WaylandHost::Impl::OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t,
                                        uint32_t button, uint32_t state) {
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

// This and the other empty handlers exist because libwayland aborts when an event arrives whose
// listener entry is null.
void WaylandHost::Impl::OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}

void WaylandHost::Impl::OnPointerFrame(void*, wl_pointer*) {}

void WaylandHost::Impl::OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}

void WaylandHost::Impl::OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}

void WaylandHost::Impl::OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

void WaylandHost::Impl::OnPointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener WaylandHost::Impl::kPointerListener = {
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

// Turns surface-local logical coordinates into pixels of the frame. With 1280 logical units over a
// 1920 pixel buffer, x = 100.5 becomes 150.75, floored to 150; a frame 640 wide starts at 640, so
// mouse.x is -490. Positions on the black surround thus come out negative or past the frame's
// size, and are not clamped here.
void WaylandHost::Impl::MovePointer(wl_fixed_t x, wl_fixed_t y) {
  const double sx = logical_w > 0 ? static_cast<double>(plan.buffer_width) / logical_w : 1.0;
  const double sy = logical_h > 0 ? static_cast<double>(plan.buffer_height) / logical_h : 1.0;
  const auto [left, top] = FrameOrigin();
  mouse.x = static_cast<int>(std::floor(wl_fixed_to_double(x) * sx)) - left;
  mouse.y = static_cast<int>(std::floor(wl_fixed_to_double(y) * sy)) - top;
  gathered.mouse = mouse;
}

// Builds the arrow once and keeps it. If the buffer cannot be had, cursor_surface stays null, so
// the next ApplyCursor with a visible cursor tries again.
void WaylandHost::Impl::EnsureCursorSurface() {
  if (cursor_surface != nullptr || compositor == nullptr || shm == nullptr) return;
  // Buffer scale exists from wl_surface version 3 on; below that the arrow is drawn at scale 1.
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
  // The compositor may read these pixels as long as the arrow is shown, so the buffer must live on
  // after this call.
  cursor_buffer = std::move(buffer);
}

// Does nothing before the first enter, as there is no serial to pass yet; OnPointerEnter calls it
// again then. A null surface hides the pointer, and the hotspot 0, 0 is the arrow image's top left
// corner.
void WaylandHost::Impl::ApplyCursor() {
  if (pointer == nullptr || pointer_serial == 0) return;
  if (cursor_visible) EnsureCursorSurface();
  wl_pointer_set_cursor(pointer, pointer_serial, cursor_visible ? cursor_surface : nullptr, 0, 0);
}

}  // namespace rastex
