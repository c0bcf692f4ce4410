// The Wayland host on a weston of its own: headless (which has no seat), the output as a monitor
// at scale 1 and 2, the panel's size as the largest frame, frames the compositor reports shown,
// and no monitor to choose that is not there; as a window on Xvfb, keys typed with xdotool
// through the layout weston hands over, dead keys and the Compose key composed.
#include "platform/wayland/wayland_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/pc.h"
#include "sdl/x_server.h"
#include "support/await_key.h"
#include "support/temp_dir.h"
#include "wayland/weston_process.h"

extern char** environ;

namespace rastex {
namespace {

namespace fs = std::filesystem;
using testing::AwaitKey;
using testing::Weston;

constexpr auto kHangGuard = std::chrono::seconds(60);

Surface Pattern(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.Row(y)[x] = static_cast<uint8_t>((x ^ y) & 255);
  }
  s.Touch();
  return s;
}

class WaylandHostTest : public ::testing::TestWithParam<int> {};

TEST_P(WaylandHostTest, TheOutputIsAMonitorInPanelPixelsAndFramesAreShown) {
  const int scale = GetParam();
  unsetenv("DISPLAY");
  Weston weston(1280, 1024, scale);
  if (!weston.ok()) GTEST_SKIP() << "weston did not start";
  WaylandHost host;
  const std::vector<MonitorInfo> monitors = host.Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].width, 1280);
  EXPECT_EQ(monitors[0].height, 1024);
  EXPECT_EQ(monitors[0].scale, scale);
  EXPECT_FALSE(monitors[0].name.empty());
  const std::vector<DisplaySize> modes = host.DisplayModes();
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.back(), (DisplaySize{1280, 1024}));
  const DisplayInfo info = host.Display();
  EXPECT_EQ(info.video_driver, "wayland");
  EXPECT_EQ(info.desktop_width, 1280);
  EXPECT_TRUE(info.desktop_frame);

  std::string error;
  ASSERT_TRUE(host.OpenFrame(1280, 1024, &error)) << error;
  EXPECT_EQ(host.DesktopScale(), 1.0);
  EXPECT_FALSE(host.OpenFrame(1600, 1200, &error));
  EXPECT_EQ(error, "ein Bild von 1600x1200 passt nicht auf die Anzeige von 1280x1024");
  ASSERT_TRUE(host.OpenFrame(640, 480, &error)) << error;
  DacPalette dac;
  for (int i = 0; i < 256; ++i) dac.Entry(i)[0] = static_cast<uint8_t>(i & 63);
  const Surface a = Pattern(640, 480);
  host.Present(a, dac, true);
  const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
  while (host.Timing().presented == 0 && std::chrono::steady_clock::now() < give_up) {
    host.WaitForInput(100);
    EXPECT_FALSE(host.PollEvents(InputDemand::kWanted).quit);
  }
  EXPECT_TRUE(host.Timing().available);
  EXPECT_GE(host.Timing().presented, 1u);
  EXPECT_GT(host.Timing().refresh_ns, 0);

  EXPECT_TRUE(host.ChooseMonitor(0, &error));
  EXPECT_FALSE(host.ChooseMonitor(1, &error));
  EXPECT_EQ(error, "kein Bildschirm 2");
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandHostTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// Motion frames wait for the compositor: each at a later refresh than the one before, and shown
// (in the host's clock, whatever clock the compositor keeps) between the call and its return.
// Without presentation feedback the frame callbacks pace them, and the band is told the count
// goes by the clock.
class WaylandHostMotionTest : public ::testing::TestWithParam<bool> {};

TEST_P(WaylandHostMotionTest, EachFrameIsShownAtALaterRefreshWhileThePresentWaits) {
  const bool feedback = GetParam();
  unsetenv("DISPLAY");
  Weston weston(640, 480, 1);
  if (!weston.ok()) GTEST_SKIP() << "weston did not start";
  WaylandHostOptions options;
  options.presentation_feedback = feedback;
  WaylandHost host(options);
  std::string error;
  ASSERT_TRUE(host.OpenFrame(640, 480, &error)) << error;
  const RefreshRate rate = host.Refresh();
  EXPECT_NEAR(rate.hz, 60.0, 0.01);
  EXPECT_EQ(rate.locked, feedback);
  EXPECT_EQ(rate.source.find("frame callbacks") != std::string::npos, !feedback) << rate.source;
  DacPalette dac;
  for (int i = 0; i < 256; ++i) dac.Entry(i)[1] = static_cast<uint8_t>(i & 63);
  Surface frame = Pattern(640, 480);
  host.Present(frame, dac, true);
  // The clocks are read microseconds apart on either side of a conversion.
  constexpr double kClockSlackMs = 0.5;
  uint64_t last_refresh = 0;
  for (int n = 0; n < 12; ++n) {
    const int x = 40 * n;
    for (int y = 100; y < 140; ++y) frame.Row(y)[x] = static_cast<uint8_t>(n);
    const double before = host.NowMs();
    const FrameShown shown = host.PresentAtRefresh(frame, dac, {{x, 100, x, 139}});
    const double after = host.NowMs();
    EXPECT_GE(shown.time_ms, before - kClockSlackMs) << "frame " << n;
    EXPECT_LE(shown.time_ms, after + kClockSlackMs) << "frame " << n;
    if (n > 0) {
      EXPECT_GT(shown.refresh, last_refresh) << "frame " << n;
    }
    last_refresh = shown.refresh;
  }
  EXPECT_EQ(host.Timing().presented >= 12u, feedback);
}

INSTANTIATE_TEST_SUITE_P(Feedback, WaylandHostMotionTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? "PresentationFeedback" : "FrameCallbacksOnly";
});

// The next key the program reads, or nullopt after `ms` without one.
TEST(WaylandHostKeysTest, KeysDeadKeysAndTheComposeKeyThroughTheCompositorsLayout) {
  testing::XServer x(1280, 1024, testing::XServer::WindowManager::kNone);
  if (!x.ok()) GTEST_SKIP() << "no X server: " << x.error();
  // weston takes the X server's layout when it starts.
  ASSERT_EQ(x.Run("setxkbmap -layout de -option compose:ralt"), 0);
  Weston weston(1280, 1024, 1, true);
  if (!weston.ok()) GTEST_SKIP() << "weston did not start";
  const std::string display = x.display();
  unsetenv("DISPLAY");
  WaylandHost host;
  setenv("DISPLAY", display.c_str(), 1);
  Pc pc(host);
  std::string error;
  ASSERT_NE(pc.Video().SetGraphicsMode(640, 480, &error), nullptr) << error;
  ASSERT_EQ(x.Run("xdotool search --class 'Weston Compositor' windowfocus --sync"), 0);
  // The compositor gives the window the keyboard when it gets to it: a key typed before is
  // lost. So a probe key is typed until one arrives, and whatever else came is drained.
  bool focused = false;
  for (int attempt = 0; attempt < 120 && !focused; ++attempt) {
    ASSERT_EQ(x.Run("xdotool key q"), 0);
    focused = AwaitKey(pc, 500).has_value();
  }
  ASSERT_TRUE(focused) << "the window never got the keyboard";
  while (AwaitKey(pc, 300)) {
  }
  ASSERT_EQ(x.Run("xdotool key --delay 30 dead_circumflex e Multi_key a e dead_acute q F5 "
                  "alt+t KP_Enter x"),
            0);
  for (const uint16_t code : {0x0088, 0x0091, 0x3F00, 0x1400, 0xE00D, 0x2D78}) {
    const std::optional<uint16_t> got = AwaitKey(pc, 30000);
    ASSERT_TRUE(got) << "no key, expected " << std::hex << code;
    EXPECT_EQ(*got, code) << std::hex << "got " << *got << " expected " << code;
  }
  EXPECT_FALSE(AwaitKey(pc, 200)) << "a key too many";
}

}  // namespace
}  // namespace rastex
