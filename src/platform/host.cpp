#include "platform/host.h"

#include <algorithm>
#include <cmath>

namespace rastex {

namespace {
constexpr double kAssumedHz = 60.0;
}  // namespace

FrameShown Host::PresentAtRefresh(const Surface& frame, const DacPalette& dac,
                                  const std::vector<FrameRect>& /*changed*/) {
  const FrameShown at = AwaitClockRefresh();
  Present(frame, dac, false);
  return at;
}

FrameShown Host::AwaitClockRefresh() {
  const RefreshRate rate = Refresh();
  const double period = 1000.0 / (rate.hz > 0 ? rate.hz : kAssumedHz);
  ClockRefresh& c = clock_refresh_;
  const double now = NowMs();
  if (!c.started) {
    c = {true, now, 0};
  } else {
    // The next refresh, or a later one when drawing took longer than a period: those between
    // are missed, as on a real display.
    const auto due = static_cast<uint64_t>(std::ceil((now - c.first_ms) / period));
    c.last = std::max(c.last + 1, due);
    const double at = c.first_ms + static_cast<double>(c.last) * period;
    if (at > now) SleepMs(at - now);
  }
  return {c.last, c.first_ms + static_cast<double>(c.last) * period};
}

}  // namespace rastex
