// Counting the refreshes of a GL swap by the time it took, where the driver has no counter.
#include <gtest/gtest.h>

#include "platform/sdl/gl_swap_path.h"

namespace rastex::sdl::x11 {
namespace {

struct Case {
  double last_ms, now_ms, period_ms;
  uint64_t refresh;  // counted, the swap before shown at refresh 10
};

TEST(RefreshByTimeTest, WholePeriodsSinceTheSwapBeforeOneAtLeast) {
  constexpr double k60 = 1000.0 / 60;
  constexpr Case kCases[] = {
      {0, k60, k60, 11},        // the next refresh
      {0, k60 * 1.4, k60, 11},  // late within half a period: still the next
      {0, k60 * 1.6, k60, 12},  // later: one refresh missed
      {0, k60 * 4, k60, 14},    // three missed
      {0, 1.0, k60, 11},        // a swap that returned at once shows at the next, not this
      {0, -5.0, k60, 11},       // a clock that stepped back counts one
      {1000, 1000 + 7 * 4.1667, 4.1667, 17},  // 240 Hz
      {0, 30, 0, 11},                         // no period known: one each
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(RefreshByTime(10, c.last_ms, c.now_ms, c.period_ms), c.refresh)
        << c.last_ms << " -> " << c.now_ms << " at " << c.period_ms;
  }
}

// Counted from the swap before, a display at 59.94 Hz counted as 60 never shows a miss.
TEST(RefreshByTimeTest, ASlightlyDifferentRateDoesNotDriftIntoAMiss) {
  const double actual = 1000.0 / 59.94, named = 1000.0 / 60;
  uint64_t refresh = 0;
  for (int i = 1; i <= 10000; ++i) {
    refresh = RefreshByTime(refresh, (i - 1) * actual, i * actual, named);
  }
  EXPECT_EQ(refresh, 10000u);
}

}  // namespace
}  // namespace rastex::sdl::x11
