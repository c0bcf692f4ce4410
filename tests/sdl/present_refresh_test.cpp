// The real rastex showing a motion pattern under Xvfb, whose Present extension refreshes by a
// timer: every frame the program counts is one the X server says it showed, at the refresh the
// program says, and the counts its screen shows are those the server's own reports give, idle
// and under load. The test hears the server itself: it asks for the completion events of the
// program's window on a connection of its own, and compares them with the refresh the host
// handed the program for each frame (RASTEX_FRAME_LOG), from which the motion screen counts its
// frames and misses. A few times during the run it takes the window's pixels on that connection;
// the pattern tells which frame they are, and the top band must read the count the server's
// reports give for the frames before it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/frame_log_reader.h"
#include "support/motion_band.h"
#include "support/temp_dir.h"
#include "x_server.h"
#include "x_window_image.h"

// Last: Xlib's macros (None) would clash with names in GoogleTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xpresent.h>

extern char** environ;

namespace rastex {
namespace {

using testing::Child;

constexpr const char* kRastex = RASTEX_BINARY_DIR "/apps/rastex";
constexpr int kFrames = 600;
constexpr int kBusyLoops = 15;
// After how many frames heard the window's pixels are taken.
constexpr int kGrabs[] = {100, 300, 590};

struct Completion {
  uint64_t msc = 0;  // the refresh a frame was shown at
  uint64_t ust = 0;  // its time, microseconds
};
// Frame serial to when it was shown.
using Shown = std::map<uint32_t, Completion>;

struct Count {
  int frames = 0;
  uint64_t missed = 0;   // refreshes between two frames that showed none
  uint64_t doubled = 0;  // frames shown at the refresh of the frame before
};

Count CountOf(const Shown& shown) {
  Count c;
  std::optional<uint64_t> last;
  for (const auto& [serial, shown_at] : shown) {
    const uint64_t refresh = shown_at.msc;
    if (last && refresh > *last + 1) c.missed += refresh - *last - 1;
    if (last && refresh == *last) ++c.doubled;
    last = refresh;
    ++c.frames;
  }
  return c;
}

// What the host told the program: the rate once ("rate HZ LOCKED"), then "serial refresh
// microseconds" a frame.
struct HostLog {
  std::optional<RefreshRate> rate;
  Shown frames;
};

HostLog ReadHostLog(const std::filesystem::path& path) {
  const testing::FrameLogRead read = testing::ReadFrameLog(path);
  HostLog log{read.rate, {}};
  for (const testing::LoggedFrame& f : read.frames) {
    log.frames[static_cast<uint32_t>(f.serial)] = {f.refresh, f.monotonic_us};
  }
  return log;
}

// The swaps a driver reports: "swap refresh" a line (tests/sdl/fake_gl/).
std::map<uint64_t, uint64_t> ReadDriverLog(const std::filesystem::path& path) {
  std::map<uint64_t, uint64_t> swaps;
  std::ifstream in(path);
  uint64_t swap = 0, refresh = 0;
  while (in >> swap >> refresh) swaps[swap] = refresh;
  return swaps;
}

// The window's pixels, with the serials of the frames shown before they were taken: the last
// heard when they were asked for, and the last the server sent before it answered, for the
// frame in the window is one of those.
struct Grab {
  testing::RgbImage image;
  uint32_t heard_before = 0;
  uint32_t heard_after = 0;
};

// Motion patterns the test opens, by the key the motion panel has for them.
struct Pattern {
  const char* name;
  const char* key;
};
constexpr Pattern kSequence = {"sequence", "F4"};
constexpr Pattern kCounter = {"counter", "F5"};

class PresentRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = std::make_unique<testing::XServer>(1024, 768, testing::XServer::WindowManager::kNone);
    if (!x_->ok()) GTEST_SKIP() << "no X server for this test: " << x_->error();
    display_ = XOpenDisplay(x_->display().c_str());
    ASSERT_NE(display_, nullptr);
    int opcode = 0, event = 0, error = 0;
    if (!XPresentQueryExtension(display_, &opcode, &event, &error)) {
      GTEST_SKIP() << "the X server has no Present extension";
    }
    opcode_ = opcode;
    dir_ = testing::TestTempDir();
    setenv("RASTEX_FRAME_LOG", (dir_ / "frames").c_str(), 1);
  }

  void TearDown() override {
    unsetenv("RASTEX_FRAME_LOG");
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Starts rastex, waits for its window and hears that window's presents from now on; then opens
  // `pattern` at the display's size (/rnativ), which with no window manager is the window's.
  std::unique_ptr<Child> StartMotion(const Pattern& pattern) {
    auto rastex =
        std::make_unique<Child>(std::vector<std::string>{kRastex, "/v256", "/nologo", "/rnativ"});
    if (!rastex->started()) return nullptr;
    const std::string id = x_->Output("xdotool search --sync --name '^rastex$' | head -n 1");
    window_ = std::strtoul(id.c_str(), nullptr, 10);
    if (window_ == 0) return nullptr;
    XPresentSelectInput(display_, window_, PresentCompleteNotifyMask);
    XSync(display_, False);
    const std::string w = std::to_string(window_);
    for (const char* key : {"alt+w", "F8", pattern.key}) {
      x_->Run("xdotool key --window " + w + " " + key);
    }
    return rastex;
  }

  // The frames the server showed in the window, as its completion events tell, until `frames`
  // were shown or the program ended; the window's pixels each time as many as kGrabs names
  // were heard.
  Shown HearFrames(int frames, const Child& rastex, std::vector<Grab>& grabs) {
    Shown shown;
    size_t next_grab = 0;
    while (static_cast<int>(shown.size()) < frames && rastex.Alive()) {
      if (XPending(display_) == 0) {
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        poll(&p, 1, 200);
        continue;
      }
      TakeEvent(shown);
      if (next_grab < std::size(kGrabs) && static_cast<int>(shown.size()) >= kGrabs[next_grab] &&
          !shown.empty()) {
        ++next_grab;
        Grab grab;
        grab.heard_before = shown.rbegin()->first;
        grab.image = testing::WindowImage(display_, window_);
        // The events sent before the answer are in the queue now.
        while (XEventsQueued(display_, QueuedAlready) > 0) TakeEvent(shown);
        grab.heard_after = shown.rbegin()->first;
        grabs.push_back(std::move(grab));
      }
    }
    return shown;
  }

  // The next event; a frame's completion goes into `shown`.
  void TakeEvent(Shown& shown) {
    XEvent e;
    XNextEvent(display_, &e);
    if (e.type != GenericEvent || e.xcookie.extension != opcode_) return;
    if (!XGetEventData(display_, &e.xcookie)) return;
    const auto* c = static_cast<const XPresentCompleteNotifyEvent*>(e.xcookie.data);
    if (e.xcookie.evtype == PresentCompleteNotify && c->kind == PresentCompleteKindPixmap) {
      shown[c->serial_number] = {c->msc, c->ust};
    }
    XFreeEventData(display_, &e.xcookie);
  }

  // Each grab shows a frame the server had shown by then, whose band reads the count of the
  // frames before it as the server reported them.
  void ExpectBandsShowTheServersCount(const Pattern& pattern, const RefreshRate& rate,
                                      const Shown& heard, const std::vector<Grab>& grabs) {
    ASSERT_FALSE(heard.empty());
    const uint32_t first = heard.begin()->first;
    ASSERT_EQ(heard.rbegin()->first - first + 1, heard.size()) << "frames not heard of";
    std::vector<FrameShown> shown;
    for (const auto& [serial, c] : heard)
      shown.push_back({c.msc, static_cast<double>(c.ust) / 1000});
    ASSERT_EQ(grabs.size(), std::size(kGrabs));
    const testing::RgbImage& size = grabs.front().image;
    testing::MotionReplay replay(pattern.name, size.width, size.height, rate);
    for (const Grab& g : grabs) {
      SCOPED_TRACE("taken after serial " + std::to_string(g.heard_before));
      const std::optional<uint64_t> n =
          replay.FindFrame(g.image, g.heard_before - first, g.heard_after - first);
      ASSERT_TRUE(n) << "the window shows none of frames " << g.heard_before - first << " to "
                     << g.heard_after - first;
      EXPECT_TRUE(testing::MotionBandShows(g.image, rate, std::span(shown).first(*n)));
      // A figure, not a verdict: misses the band had to show.
      std::printf("frame %llu on screen (serials %u to %u heard), after %llu refreshes missed\n",
                  static_cast<unsigned long long>(*n), g.heard_before, g.heard_after,
                  static_cast<unsigned long long>(
                      CountOf(Shown(heard.begin(), heard.find(first + *n))).missed));
    }
  }

  // Runs `pattern` for kFrames frames with `busy` loops beside it; what the server showed and
  // what the program was told, for the same frames, and what the screen showed of it.
  void RunAndCompare(const Pattern& pattern, int busy) {
    std::unique_ptr<Child> rastex = StartMotion(pattern);
    ASSERT_TRUE(rastex) << "rastex did not start or show its window";
    std::vector<std::unique_ptr<Child>> loops;
    for (int i = 0; i < busy; ++i) {
      loops.push_back(std::make_unique<Child>(std::vector<std::string>{"yes"}));
    }
    std::vector<Grab> grabs;
    const Shown heard = HearFrames(kFrames, *rastex, grabs);
    loops.clear();
    ASSERT_GE(static_cast<int>(heard.size()), kFrames) << "rastex ended before " << kFrames;
    // The close button ends the run also while the program waits for a refresh.
    ASSERT_TRUE(x_->RequestClose("rastex"));
    EXPECT_EQ(rastex->Wait(), 0);

    const HostLog log = ReadHostLog(dir_ / "frames");
    const Shown& told = log.frames;
    for (const auto& [serial, shown] : heard) {
      ASSERT_TRUE(told.contains(serial)) << "frame " << serial << " shown but never counted";
      EXPECT_EQ(told.at(serial).msc, shown.msc) << "frame " << serial;
    }
    Shown told_of_heard;
    for (const auto& [serial, shown] : told) {
      if (heard.contains(serial)) told_of_heard[serial] = shown;
    }
    const Count server = CountOf(heard);
    const Count program = CountOf(told_of_heard);
    EXPECT_EQ(program.frames, server.frames);
    EXPECT_EQ(program.missed, server.missed);
    EXPECT_EQ(program.doubled, server.doubled);
    // A figure, not a verdict: how many refreshes this machine missed.
    RecordProperty("missed", std::to_string(server.missed));
    RecordProperty("doubled", std::to_string(server.doubled));
    std::printf("%d busy loops: %d frames, %llu refreshes missed, %llu frames doubled\n", busy,
                server.frames, static_cast<unsigned long long>(server.missed),
                static_cast<unsigned long long>(server.doubled));

    ASSERT_TRUE(log.rate) << "the host never said the rate";
    ExpectBandsShowTheServersCount(pattern, *log.rate, heard, grabs);
  }

  // Runs `pattern` through GL on the tests' own driver for kFrames frames with `busy` loops
  // beside it: each frame the program counted is at the refresh the driver showed it at.
  void RunOnCountingDriver(const Pattern& pattern, int busy) {
    const std::filesystem::path driver_log = dir_ / "driver";
    const std::vector<std::pair<const char*, std::string>> environment = {
        {"LD_LIBRARY_PATH", RASTEX_FAKE_GL_DIR},
        {"FAKE_GL_OML", "1"},
        {"FAKE_GL_HZ", "60"},
        {"FAKE_GL_LOG", driver_log.string()},
        {"RASTEX_PRESENT", "gl"}};
    for (const auto& [name, value] : environment) setenv(name, value.c_str(), 1);
    std::unique_ptr<Child> rastex = StartMotion(pattern);
    for (const auto& [name, value] : environment) unsetenv(name);
    ASSERT_TRUE(rastex) << "rastex did not start or show its window";
    std::vector<std::unique_ptr<Child>> loops;
    for (int i = 0; i < busy; ++i) {
      loops.push_back(std::make_unique<Child>(std::vector<std::string>{"yes"}));
    }
    while (rastex->Alive() &&
           static_cast<int>(ReadHostLog(dir_ / "frames").frames.size()) < kFrames) {
      pollfd none{-1, 0, 0};
      poll(&none, 0, 50);
    }
    loops.clear();
    ASSERT_TRUE(x_->RequestClose("rastex"));
    EXPECT_EQ(rastex->Wait(), 0);

    const HostLog told = ReadHostLog(dir_ / "frames");
    const std::map<uint64_t, uint64_t> driver = ReadDriverLog(driver_log);
    ASSERT_TRUE(told.rate) << "the host never said the rate";
    EXPECT_TRUE(told.rate->locked);
    ASSERT_GE(static_cast<int>(told.frames.size()), kFrames) << "rastex ended early";
    Shown driver_of_told;
    for (const auto& [serial, c] : told.frames) {
      ASSERT_TRUE(driver.contains(serial)) << "frame " << serial << " counted but never swapped";
      EXPECT_EQ(c.msc, driver.at(serial)) << "frame " << serial;
      driver_of_told[serial] = {driver.at(serial), 0};
    }
    const Count program = CountOf(told.frames);
    const Count shown = CountOf(driver_of_told);
    EXPECT_EQ(program.missed, shown.missed);
    // The driver misses refreshes on purpose: the count has misses to get right.
    EXPECT_GT(shown.missed, 0u);
    std::printf("%d busy loops: %d frames through GL, %llu refreshes missed\n", busy,
                program.frames, static_cast<unsigned long long>(program.missed));
  }

  std::unique_ptr<testing::XServer> x_;
  Display* display_ = nullptr;
  int opcode_ = 0;
  Window window_ = 0;
  std::filesystem::path dir_;
};

TEST_F(PresentRefreshTest, EveryFrameCountedIsOneTheServerShowedAtThatRefresh) {
  RunAndCompare(kSequence, 0);
}

TEST_F(PresentRefreshTest, UnderBusyLoopsTheMissesCountedAreTheMissesTheServerSaw) {
  RunAndCompare(kCounter, kBusyLoops);
}

// Through GL with a driver that keeps the swap interval and counts the refreshes, and misses
// some (the tests' own, in front of the system's software GL): the path locks, and every frame
// is counted at the refresh the driver says, its misses among them, idle and under load.
TEST_F(PresentRefreshTest, ThroughGlWithSwapControlEachFrameIsCountedAtTheDriversRefresh) {
  RunOnCountingDriver(kCounter, 0);
}

TEST_F(PresentRefreshTest, ThroughGlUnderBusyLoopsTheMissesCountedAreTheDrivers) {
  RunOnCountingDriver(kSequence, kBusyLoops);
}

// Through GL (RASTEX_PRESENT=gl), whose software rasteriser here swaps at once: the host says it
// is not locked and paces by its clock, and the window shows the pattern's frames exactly, each
// with a band that says the frames follow the clock and counts what the host reported.
TEST_F(PresentRefreshTest, ThroughGlWithoutSwapControlTheScreenSaysTheClockPacesTheFrames) {
  setenv("RASTEX_PRESENT", "gl", 1);
  std::unique_ptr<Child> rastex = StartMotion(kSequence);
  unsetenv("RASTEX_PRESENT");
  ASSERT_TRUE(rastex) << "rastex did not start or show its window";
  std::vector<FrameShown> shown;
  const auto logged = [&] {
    const HostLog log = ReadHostLog(dir_ / "frames");
    shown.clear();
    for (const auto& [serial, c] : log.frames)
      shown.push_back({c.msc, static_cast<double>(c.ust) / 1000});
    return log;
  };
  // What the log holds grows as the frames come; each grab is of one of the frames logged
  // around it.
  for (const int grab_at : kGrabs) {
    while (rastex->Alive() && static_cast<int>(logged().frames.size()) < grab_at) {
      pollfd none{-1, 0, 0};
      poll(&none, 0, 20);
    }
    const size_t before = shown.size();
    const testing::RgbImage image = testing::WindowImage(display_, window_);
    const HostLog log = logged();
    ASSERT_TRUE(log.rate) << "the host never said the rate";
    EXPECT_FALSE(log.rate->locked);
    ASSERT_GE(before, 1u) << "rastex ended before " << grab_at << " frames";
    testing::MotionReplay replay(kSequence.name, image.width, image.height, *log.rate);
    const std::optional<uint64_t> n = replay.FindFrame(image, before - 1, shown.size());
    ASSERT_TRUE(n) << "the window shows none of frames " << before - 1 << " to " << shown.size();
    EXPECT_TRUE(testing::MotionBandShows(image, *log.rate, std::span(shown).first(*n)));
  }
  ASSERT_TRUE(x_->RequestClose("rastex"));
  EXPECT_EQ(rastex->Wait(), 0);
}

}  // namespace
}  // namespace rastex
