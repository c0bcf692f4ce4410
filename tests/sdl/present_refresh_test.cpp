// The real rastex showing a motion pattern under Xvfb, whose Present extension refreshes by a
// timer: every frame the program counts is one the X server says it showed, at the refresh the
// program says, idle and under load. The test hears the server itself: it asks for the
// completion events of the program's window on a connection of its own, and compares them with
// the refresh the host handed the program for each frame (RASTEX_FRAME_LOG), from which the
// motion screen counts its frames and misses.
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
#include <vector>

#include "support/temp_dir.h"
#include "x_server.h"

// Last: Xlib's macros (None) would clash with names in GoogleTest.
#include <X11/Xlib.h>
#include <X11/extensions/Xpresent.h>

extern char** environ;

namespace rastex {
namespace {

constexpr const char* kRastex = RASTEX_BINARY_DIR "/apps/rastex";
constexpr int kFrames = 600;
constexpr int kBusyLoops = 15;

// A process of the test's own, ended (and reaped) when it goes.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Waits for the end; the exit code, -1 after a signal.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// Frame serial to the refresh it was shown at.
using Shown = std::map<uint32_t, uint64_t>;

struct Count {
  int frames = 0;
  uint64_t missed = 0;   // refreshes between two frames that showed none
  uint64_t doubled = 0;  // frames shown at the refresh of the frame before
};

Count CountOf(const Shown& shown) {
  Count c;
  std::optional<uint64_t> last;
  for (const auto& [serial, refresh] : shown) {
    if (last && refresh > *last + 1) c.missed += refresh - *last - 1;
    if (last && refresh == *last) ++c.doubled;
    last = refresh;
    ++c.frames;
  }
  return c;
}

// What the host told the program: "serial refresh microseconds" a line.
Shown ReadFrameLog(const std::filesystem::path& path) {
  Shown shown;
  std::ifstream in(path);
  uint32_t serial = 0;
  uint64_t refresh = 0, ust = 0;
  while (in >> serial >> refresh >> ust) shown[serial] = refresh;
  return shown;
}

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
  // the motion panel's frame sequence.
  std::unique_ptr<Child> StartSequence() {
    auto rastex = std::make_unique<Child>(std::vector<std::string>{kRastex, "/v256", "/nologo"});
    if (!rastex->started()) return nullptr;
    const std::string id = x_->Output("xdotool search --sync --name '^rastex$' | head -n 1");
    window_ = std::strtoul(id.c_str(), nullptr, 10);
    if (window_ == 0) return nullptr;
    XPresentSelectInput(display_, window_, PresentCompleteNotifyMask);
    XSync(display_, False);
    const std::string w = std::to_string(window_);
    for (const char* key : {"alt+w", "F8", "F4"}) {
      x_->Run("xdotool key --window " + w + " " + key);
    }
    return rastex;
  }

  // The frames the server showed in the window, as its completion events tell, until `frames`
  // were shown or the program ended.
  Shown HearFrames(int frames, const Child& rastex) {
    Shown shown;
    while (static_cast<int>(shown.size()) < frames && rastex.Alive()) {
      if (XPending(display_) == 0) {
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        poll(&p, 1, 200);
        continue;
      }
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != GenericEvent || e.xcookie.extension != opcode_) continue;
      if (!XGetEventData(display_, &e.xcookie)) continue;
      const auto* c = static_cast<const XPresentCompleteNotifyEvent*>(e.xcookie.data);
      if (e.xcookie.evtype == PresentCompleteNotify && c->kind == PresentCompleteKindPixmap) {
        shown[c->serial_number] = c->msc;
      }
      XFreeEventData(display_, &e.xcookie);
    }
    return shown;
  }

  // Runs the frame sequence for kFrames frames with `busy` loops beside it; what the server
  // showed and what the program was told, for the same frames.
  void RunAndCompare(int busy) {
    std::unique_ptr<Child> rastex = StartSequence();
    ASSERT_TRUE(rastex) << "rastex did not start or show its window";
    std::vector<std::unique_ptr<Child>> loops;
    for (int i = 0; i < busy; ++i) {
      loops.push_back(std::make_unique<Child>(std::vector<std::string>{"yes"}));
    }
    const Shown heard = HearFrames(kFrames, *rastex);
    loops.clear();
    ASSERT_EQ(static_cast<int>(heard.size()), kFrames) << "rastex ended before " << kFrames;
    // The close button ends the run also while the program waits for a refresh.
    ASSERT_TRUE(x_->RequestClose("rastex"));
    EXPECT_EQ(rastex->Wait(), 0);

    const Shown told = ReadFrameLog(dir_ / "frames");
    for (const auto& [serial, refresh] : heard) {
      ASSERT_TRUE(told.contains(serial)) << "frame " << serial << " shown but never counted";
      EXPECT_EQ(told.at(serial), refresh) << "frame " << serial;
    }
    Shown told_of_heard;
    for (const auto& [serial, refresh] : told) {
      if (heard.contains(serial)) told_of_heard[serial] = refresh;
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
  }

  std::unique_ptr<testing::XServer> x_;
  Display* display_ = nullptr;
  int opcode_ = 0;
  Window window_ = 0;
  std::filesystem::path dir_;
};

TEST_F(PresentRefreshTest, EveryFrameCountedIsOneTheServerShowedAtThatRefresh) { RunAndCompare(0); }

TEST_F(PresentRefreshTest, UnderBusyLoopsTheMissesCountedAreTheMissesTheServerSaw) {
  RunAndCompare(kBusyLoops);
}

}  // namespace
}  // namespace rastex
