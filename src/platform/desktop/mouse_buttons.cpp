/*
 * Keeps a set of held buttons in which a release that comes too early is only noted, then carried
 * out by a later poll. Release either clears the button or marks it deferred; NextReleaseMs tells
 * when ReleaseDue will have work.
 */
#include "platform/desktop/mouse_buttons.h"

#include <algorithm>
#include <bit>

#include "platform/host.h"

namespace rastex {
namespace {

constexpr std::array<uint8_t, 3> kBits = {kMouseLeft, kMouseRight, kMouseMiddle};

uint8_t Without(uint8_t set, uint8_t bit) { return static_cast<uint8_t>(set & ~bit); }

}  // namespace

void MouseButtons::Press(uint8_t bit, double now_ms) {
  down_ |= bit;
  // A second press cancels the release still owed to the first, which would otherwise lift the
  // button while it is held.
  deferred_release_ = Without(deferred_release_, bit);
  pressed_at_ms_[std::countr_zero(bit)] = now_ms;
}

void MouseButtons::Release(uint8_t bit, double now_ms) {
  // Pressed at 100 and released at 120, a button stays down until ReleaseDue runs at 150 or later.
  // The bit's number indexes a three-entry array, so it must be a single bit of the lowest three.
  if (now_ms - pressed_at_ms_[std::countr_zero(bit)] < kMinPressMs) {
    deferred_release_ |= bit;
  } else {
    down_ = Without(down_, bit);
  }
}

void MouseButtons::Reset(uint8_t down_on_device) {
  down_ = down_on_device;
  deferred_release_ = 0;
}

bool MouseButtons::ReleaseDue(double now_ms) {
  bool released = false;
  for (const uint8_t bit : kBits) {
    if ((deferred_release_ & bit) &&
        now_ms - pressed_at_ms_[std::countr_zero(bit)] >= kMinPressMs) {
      deferred_release_ = Without(deferred_release_, bit);
      down_ = Without(down_, bit);
      released = true;
    }
  }
  return released;
}

std::optional<double> MouseButtons::NextReleaseMs() const {
  std::optional<double> next;
  for (const uint8_t bit : kBits) {
    if ((deferred_release_ & bit) == 0) continue;
    const double due = pressed_at_ms_[std::countr_zero(bit)] + kMinPressMs;
    next = next ? std::min(*next, due) : due;
  }
  return next;
}

}  // namespace rastex
