// The mouse buttons as the emulated driver sees them. A press and its release can arrive in one
// batch (a synthetic click, a fast tap); the driver only reports the current state, so a button
// stays down for kMinPressMs to be seen at all. Times are the host's milliseconds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace rastex {

class MouseButtons {
 public:
  // The shortest press the driver reports.
  static constexpr double kMinPressMs = 50;

  uint8_t down() const { return down_; }

  void Press(uint8_t bit, double now_ms);
  void Release(uint8_t bit, double now_ms);
  // Starts again from the device's own state (a new window: a release still on its way when
  // the old one went is never delivered).
  void Reset(uint8_t down_on_device);
  // Lets the releases go whose press has lasted long enough; true when one did.
  bool ReleaseDue(double now_ms);
  // When the next held-back release is due; nullopt when none is.
  std::optional<double> NextReleaseMs() const;

 private:
  uint8_t down_ = 0;
  uint8_t deferred_release_ = 0;              // up on the device, still down for the PC
  std::array<double, 3> pressed_at_ms_ = {};  // by button bit number
};

}  // namespace rastex
