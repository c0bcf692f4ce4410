// The refresh a frame was shown at, from what the compositor's presentation feedback says of it:
// the output's own refresh counter where it keeps one, else the time since the frame before
// measured in refresh periods.
#pragma once

#include <cstdint>

namespace rastex::wayland {

class RefreshCount {
 public:
  // A frame presented at `presented_ns` (the compositor's clock) with the output's counter
  // `sequence` (0: the output keeps none) and its refresh period `period_ns` (0: unknown or
  // variable). Two frames at one refresh give the same count; refreshes that showed no new
  // frame lie between two counts.
  uint64_t Presented(uint64_t sequence, int64_t presented_ns, int64_t period_ns);
  // A frame the compositor never answered for: counted at the refresh after the last.
  uint64_t Unanswered();
  uint64_t last() const { return last_; }

 private:
  bool started_ = false;
  bool counted_by_output_ = false;
  uint64_t last_ = 0;          // the count given last
  uint64_t presented_at_ = 0;  // the count of the last frame presented, at last_ns_
  int64_t last_ns_ = 0;
};

}  // namespace rastex::wayland
