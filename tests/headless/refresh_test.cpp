// Frames locked to the refresh: the virtual display's and the clock-paced default.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/scripted_host.h"

namespace rastex {
namespace {

// The default a host without a refresh lock gets, on the scripted host's virtual clock.
class ClockPacedHost : public ScriptedHost {
 public:
  using ScriptedHost::ScriptedHost;
  RefreshRate Refresh() override { return {rate_hz, false, "clock"}; }
  // The default for a host without a lock is the one under test, so this has to replace whatever
  // ScriptedHost does with its own refresh.
  FrameShown PresentAtRefresh(const Surface& f, const DacPalette& d,
                              const std::vector<FrameRect>& c) override {
    // The qualified name turns off virtual dispatch, so the base class does the pacing, working
    // from the Refresh() above.
    return Host::PresentAtRefresh(f, d, c);
  }
  // Zero means the rate is unknown. Set it before the first frame is presented.
  double rate_hz = 0;
};

TEST(PresentAtRefresh, EachFrameTakesTheNextRefreshOfTheVirtualDisplay) {
  const Surface frame(8, 8);
  const DacPalette dac;
  for (double hz : {60.0, 120.0, 144.0, 240.0}) {
    SCOPED_TRACE(hz);
    ScriptedHostConfig config;
    config.refresh_hz = hz;
    ScriptedHost host(config);
    EXPECT_EQ(host.Refresh().hz, hz);
    EXPECT_TRUE(host.Refresh().locked);
    const FrameShown first = host.PresentAtRefresh(frame, dac, {});
    // At 144 Hz a period is 6.944... ms, so a period rounded to whole microseconds and added up
    // 500 times would drift out of the tolerance.
    for (uint64_t i = 1; i <= 500; ++i) {
      const FrameShown shown = host.PresentAtRefresh(frame, dac, {});
      ASSERT_EQ(shown.refresh, first.refresh + i);
      // Refresh n falls at n / hz, to the microsecond.
      ASSERT_NEAR(shown.time_ms, static_cast<double>(shown.refresh) * 1000.0 / hz, 0.001);
    }
  }
}

TEST(PresentAtRefresh, AFrameLateOrARefreshMissedShowsInTheCount) {
  const Surface frame(8, 8);
  const DacPalette dac;
  ScriptedHostConfig config;
  config.refresh_hz = 100;  // 10 ms
  config.missed_refreshes = {3};
  ScriptedHost host(config);
  EXPECT_EQ(host.PresentAtRefresh(frame, dac, {}).refresh, 0u);
  EXPECT_EQ(host.PresentAtRefresh(frame, dac, {}).refresh, 1u);
  EXPECT_EQ(host.PresentAtRefresh(frame, dac, {}).refresh, 2u);
  EXPECT_EQ(host.PresentAtRefresh(frame, dac, {}).refresh, 4u) << "refresh 3 passes unused";
  // The last frame took refresh 4, at 40 ms. The sleep ends at 65 ms, past refreshes 5 and 6, so
  // the next frame gets 7, at 70 ms.
  host.SleepMs(25);  // drawing took two and a half periods
  EXPECT_EQ(host.PresentAtRefresh(frame, dac, {}).refresh, 7u);
  // This counts frames handed over, not refreshes gone by.
  EXPECT_EQ(host.present_count(), 5);
}

TEST(PresentAtRefresh, WithoutALockTheClockPacesAtTheKnownRateOrSixtyHertz) {
  const Surface frame(8, 8);
  const DacPalette dac;
  for (double hz : {0.0, 75.0}) {
    SCOPED_TRACE(hz);
    ClockPacedHost host;
    host.rate_hz = hz;
    const double period = 1000.0 / (hz > 0 ? hz : 60.0);
    const FrameShown first = host.PresentAtRefresh(frame, dac, {});
    const FrameShown second = host.PresentAtRefresh(frame, dac, {});
    EXPECT_EQ(second.refresh, first.refresh + 1);
    EXPECT_NEAR(host.NowMs() - first.time_ms, period, 0.01);
    // The second frame was shown one period after the first, so this sleep ends at 4.5 periods.
    // The next boundary is the fifth, four after the second frame.
    host.SleepMs(3.5 * period);
    const FrameShown late = host.PresentAtRefresh(frame, dac, {});
    EXPECT_EQ(late.refresh, second.refresh + 4) << "three refreshes passed while drawing";
    EXPECT_NEAR(late.time_ms - first.time_ms, 5 * period, 0.01);
  }
}

}  // namespace
}  // namespace rastex
