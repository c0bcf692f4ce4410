#include "platform/wayland/refresh_count.h"

#include <algorithm>

namespace rastex::wayland {

uint64_t RefreshCount::Presented(uint64_t sequence, int64_t presented_ns, int64_t period_ns) {
  counted_by_output_ = counted_by_output_ || sequence != 0;
  uint64_t refresh = 0;
  if (counted_by_output_) {
    refresh = sequence;
  } else if (started_) {
    // Rounded to the nearest refresh: the compositor's clock jitters around its period.
    const int64_t since = presented_ns > last_ns_ ? presented_ns - last_ns_ : 0;
    refresh = presented_at_ +
              (period_ns > 0 ? static_cast<uint64_t>((since + period_ns / 2) / period_ns) : 1);
    // Frames counted without an answer since then were shown no later than this one.
    if (last_ > presented_at_) refresh = std::max(refresh, last_ + 1);
  }
  started_ = true;
  last_ns_ = presented_ns;
  presented_at_ = last_ = refresh;
  return refresh;
}

uint64_t RefreshCount::Unanswered() {
  if (started_) ++last_;
  started_ = true;
  return last_;
}

}  // namespace rastex::wayland
