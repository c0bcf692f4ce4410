// The real rastex showing a motion pattern on weston's X11 output, counted from both sides:
// weston's own timeline (each repaint of its output, which surfaces it took new content from,
// and when the repaint reached the screen) against the refresh and time the host handed the
// program for each frame (RASTEX_FRAME_LOG), from which the motion screen counts its frames and
// misses. weston's output keeps no refresh counter: both sides count the refreshes between two
// frames from their times, in periods of the output's rate. A few times during the run the test
// takes the pixels of weston's window; the pattern tells which frame they are, and the top band
// must read the count the frames before it were reported with. Idle and under busy loops; how
// many refreshes a machine misses is a figure, printed, not a verdict.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "sdl/x_server.h"
#include "sdl/x_window_image.h"
#include "support/child_process.h"
#include "support/frame_log_reader.h"
#include "support/motion_band.h"
#include "support/temp_dir.h"
#include "wayland/weston_process.h"

// Last: Xlib's macros (None) would clash with names in GoogleTest.
#include <X11/Xlib.h>

namespace rastex {
namespace {

using testing::Child;
using testing::FrameLogRead;
using testing::LoggedFrame;

constexpr const char* kRastex = RASTEX_BINARY_DIR "/apps/rastex";
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
// The X screen is larger than weston's window, so weston's window shows all of its output.
constexpr int kMargin = 256;
constexpr int kFrames = 600;
constexpr int kBusyLoops = 15;
// After how many frames counted the window's pixels are taken.
constexpr int kGrabs[] = {100, 300, 590};
// The program's times and weston's are one presentation seen through two clock conversions.
constexpr int64_t kSameTimeNs = 1'000'000;
// Only a guard against a run that hangs; nothing is timed.
constexpr auto kHangGuard = std::chrono::seconds(300);

// One number of a timeline line's "key":value, or of "key":[sec, nsec] as nanoseconds.
std::optional<int64_t> Field(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return std::nullopt;
  const char* p = line.c_str() + at + key.size() + 3;
  if (*p != '[') return std::strtoll(p, nullptr, 10);
  char* end = nullptr;
  const int64_t sec = std::strtoll(p + 1, &end, 10);
  return sec * 1'000'000'000 + std::strtoll(end + 1, nullptr, 10);
}

// When weston's repaints that took new content from rastex's window reached the screen
// (CLOCK_MONOTONIC), from weston's timeline.
std::vector<int64_t> RastexRepaints(const std::filesystem::path& timeline) {
  std::vector<int64_t> shown;
  std::vector<int64_t> rastex_surfaces;
  bool flushed = false;
  std::ifstream in(timeline);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{", 0) != 0) continue;
    const std::optional<int64_t> id = Field(line, "id");
    if (id && line.find("\"weston_surface\"") != std::string::npos) {
      std::erase(rastex_surfaces, *id);
      if (line.find("'rastex'") != std::string::npos) rastex_surfaces.push_back(*id);
    } else if (line.find("\"core_repaint_begin\"") != std::string::npos) {
      flushed = false;
    } else if (line.find("\"core_flush_damage\"") != std::string::npos) {
      const std::optional<int64_t> ws = Field(line, "ws");
      flushed = flushed || (ws && std::ranges::count(rastex_surfaces, *ws) > 0);
    } else if (line.find("\"core_repaint_finished\"") != std::string::npos && flushed) {
      if (const std::optional<int64_t> at = Field(line, "vblank_monotonic")) shown.push_back(*at);
      flushed = false;
    }
  }
  return shown;
}

struct Count {
  uint64_t missed = 0;
  uint64_t doubled = 0;
};

// The window's pixels with how many frames the program had counted before and after they were
// taken: the frame in the window is one of those, or the next, whose word is on its way.
struct Grab {
  testing::RgbImage image;
  size_t counted_before = 0;
  size_t counted_after = 0;
};

class WaylandMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = std::make_unique<testing::XServer>(kWidth + kMargin, kHeight + kMargin,
                                            testing::XServer::WindowManager::kNone);
    if (!x_->ok()) GTEST_SKIP() << "no X server for this test: " << x_->error();
    dir_ = testing::TestTempDir();
    timeline_ = dir_ / "timeline.log";
    weston_ = std::make_unique<testing::Weston>(
        kWidth, kHeight, 1, true,
        std::vector<std::string>{"--log=" + timeline_.string(), "--logger-scopes=log,timeline"});
    if (!weston_->ok()) GTEST_SKIP() << "weston did not start";
    window_ = std::strtoul(
        x_->Output("xdotool search --sync --class 'Weston Compositor' | head -n 1").c_str(),
        nullptr, 10);
    ASSERT_NE(window_, 0u);
    ASSERT_EQ(x_->Run("xdotool windowfocus --sync " + std::to_string(window_)), 0);
    // Where weston shows no more than the pointer's tip, and over rastex's window, which hides
    // it in motion.
    ASSERT_EQ(x_->Run("xdotool mousemove " + std::to_string(kWidth - 1) + " " +
                      std::to_string(kHeight - 1)),
              0);
    display_ = XOpenDisplay(x_->display().c_str());
    ASSERT_NE(display_, nullptr);
    setenv("RASTEX_FRAME_LOG", (dir_ / "frames").c_str(), 1);
    setenv("RASTEX_HOST", "wayland", 1);
  }

  void TearDown() override {
    unsetenv("RASTEX_FRAME_LOG");
    unsetenv("RASTEX_HOST");
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Polls until `ready` holds; false when rastex ended first or the run hangs.
  template <typename Ready>
  bool AwaitWhileRunning(const Child& rastex, Ready ready) {
    const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
    while (!ready()) {
      if (!rastex.Alive() || std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  size_t Counted() const { return testing::ReadFrameLog(dir_ / "frames").frames.size(); }

  // Starts rastex and, once weston has shown its window, opens the frame sequence at the
  // output's size.
  std::unique_ptr<Child> StartSequence() {
    auto rastex = std::make_unique<Child>(std::vector<std::string>{kRastex, "/v256", "/nologo"});
    if (!rastex->started()) return nullptr;
    // Keys typed before the window is shown are lost.
    if (!AwaitWhileRunning(*rastex, [&] { return !RastexRepaints(timeline_).empty(); })) {
      return nullptr;
    }
    for (const char* key : {"F12", "alt+w", "F8", "F4"}) {
      x_->Run(std::string("xdotool key --clearmodifiers ") + key);
    }
    return rastex;
  }

  // Each grab shows a frame the program had counted about then, whose band reads the count of
  // the frames before it as the host reported them.
  void ExpectBandsShowTheCount(const FrameLogRead& log, const std::vector<Grab>& grabs) {
    ASSERT_TRUE(log.rate) << "the host never said the rate";
    std::vector<FrameShown> shown;
    for (const LoggedFrame& f : log.frames) {
      shown.push_back({f.refresh, static_cast<double>(f.monotonic_us) / 1e3});
    }
    ASSERT_EQ(grabs.size(), std::size(kGrabs));
    testing::MotionReplay replay("sequence", kWidth, kHeight, *log.rate);
    for (const Grab& g : grabs) {
      SCOPED_TRACE("taken after " + std::to_string(g.counted_before) + " frames");
      ASSERT_EQ(g.image.width, kWidth);
      const std::optional<uint64_t> n =
          replay.FindFrame(g.image, g.counted_before - 1, g.counted_after);
      ASSERT_TRUE(n) << "the window shows none of frames " << g.counted_before - 1 << " to "
                     << g.counted_after;
      ASSERT_LE(*n, shown.size());
      EXPECT_TRUE(testing::MotionBandShows(g.image, *log.rate, std::span(shown).first(*n)));
    }
  }

  // Every frame the program counted is one weston showed, at the time the program says; the
  // refreshes the program counts between two frames are those weston's times give. What weston
  // saw.
  Count ExpectWestonsCount(const FrameLogRead& log, const std::vector<int64_t>& repaints) {
    Count c;
    const std::vector<LoggedFrame>& frames = log.frames;
    const auto ns = [](const LoggedFrame& f) {
      return static_cast<int64_t>(f.monotonic_us) * 1000;
    };
    std::vector<int64_t> during;
    for (int64_t t : repaints) {
      if (t >= ns(frames.front()) - kSameTimeNs && t <= ns(frames.back()) + kSameTimeNs) {
        during.push_back(t);
      }
    }
    EXPECT_EQ(during.size(), frames.size()) << "frames weston showed of rastex's, counted";
    const double period_ns = 1e9 / log.rate->hz;
    for (size_t i = 0; i < std::min(during.size(), frames.size()); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_NEAR(static_cast<double>(ns(frames[i])), static_cast<double>(during[i]), kSameTimeNs);
      if (i == 0) continue;
      const double periods = static_cast<double>(during[i] - during[i - 1]) / period_ns;
      const auto expected = static_cast<int64_t>(std::lround(periods));
      const auto told = static_cast<int64_t>(frames[i].refresh - frames[i - 1].refresh);
      // Half a period apart, either count is right: the two sides' clocks differ by microseconds.
      const bool either = std::abs(periods - std::floor(periods) - 0.5) < 0.01;
      if (!(either && std::abs(told - expected) == 1)) {
        EXPECT_EQ(told, expected);
      }
      c.missed += static_cast<uint64_t>(std::max<int64_t>(expected - 1, 0));
      c.doubled += expected == 0;
    }
    return c;
  }

  void RunAndCompare(int busy) {
    std::unique_ptr<Child> rastex = StartSequence();
    ASSERT_TRUE(rastex) << "rastex did not start or show its window";
    ASSERT_TRUE(AwaitWhileRunning(*rastex, [&] { return Counted() >= 1; })) << "no motion frame";
    std::vector<std::unique_ptr<Child>> loops;
    for (int i = 0; i < busy; ++i) {
      loops.push_back(std::make_unique<Child>(std::vector<std::string>{"yes"}));
    }
    std::vector<Grab> grabs;
    for (int at : kGrabs) {
      ASSERT_TRUE(AwaitWhileRunning(*rastex, [&] { return Counted() >= static_cast<size_t>(at); }))
          << "rastex ended or hung before " << at << " frames";
      Grab grab;
      grab.counted_before = Counted();
      grab.image = testing::WindowImage(display_, window_);
      grab.counted_after = Counted();
      grabs.push_back(std::move(grab));
    }
    ASSERT_TRUE(AwaitWhileRunning(*rastex, [&] { return Counted() >= kFrames; }))
        << "rastex ended or hung before " << kFrames << " frames";
    loops.clear();
    // SIGTERM ends the run in order also while the program waits for the compositor.
    rastex->Signal(SIGTERM);
    EXPECT_EQ(rastex->Wait(), 0);
    // weston writes its timeline as it goes; once it has ended, all of it is there.
    weston_.reset();

    const FrameLogRead log = testing::ReadFrameLog(dir_ / "frames");
    ASSERT_TRUE(log.rate) << "the host never said the rate";
    const Count weston = ExpectWestonsCount(log, RastexRepaints(timeline_));
    ExpectBandsShowTheCount(log, grabs);
    // A figure, not a verdict: how many refreshes this machine missed.
    RecordProperty("missed", std::to_string(weston.missed));
    std::printf("%d busy loops: %zu frames, %llu refreshes missed, %llu frames doubled\n", busy,
                log.frames.size(), static_cast<unsigned long long>(weston.missed),
                static_cast<unsigned long long>(weston.doubled));
  }

  std::unique_ptr<testing::XServer> x_;
  std::unique_ptr<testing::Weston> weston_;
  std::filesystem::path dir_;
  std::filesystem::path timeline_;
  Display* display_ = nullptr;
  Window window_ = 0;
};

TEST_F(WaylandMotionTest, EveryFrameCountedIsOneWestonShowedAndTheBandReadsTheCount) {
  RunAndCompare(0);
}

TEST_F(WaylandMotionTest, UnderBusyLoopsTheMissesCountedAreTheMissesWestonsTimesShow) {
  RunAndCompare(kBusyLoops);
}

}  // namespace
}  // namespace rastex
