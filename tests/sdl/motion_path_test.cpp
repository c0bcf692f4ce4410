// The SDL host's ways to show motion frames under Xvfb, each as RASTEX_PRESENT picks it: which
// one shows the frames, that each shows them pixel for pixel with only the changed rectangles
// sent after the first, that GL is loaded only by the path that draws with it, and that a path
// says it is locked to the refresh only where the driver's swaps wait for it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frame_on_screen.h"
#include "platform/sdl/sdl_host.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace rastex {
namespace {

using testing::CompareScreen;
using testing::Pattern;
using testing::PatternDac;
using testing::XServer;

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr int kFrameW = 640;
constexpr int kFrameH = 480;

// Whether this process has libGL (or a GL driver) mapped.
bool GlLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libGL") != std::string::npos || line.find("_dri.so") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// What the process wrote to stderr while `run` ran.
template <typename F>
std::string StderrOf(F run) {
  const std::string path = (testing::TestTempDir() / "stderr").string();
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, STDERR_FILENO);
  close(file);
  run();
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Path { kPresent, kGl, kClock };

// Which path the host's rate comes from.
Path PathOf(const RefreshRate& rate) {
  if (rate.source.starts_with("X Present")) return Path::kPresent;
  if (rate.source.starts_with("GL")) return Path::kGl;
  return Path::kClock;
}

struct PathCase {
  const char* asked;      // RASTEX_PRESENT
  Path path;              // the one that shows the motion frames
  const char* complaint;  // what stderr says, "" for nothing
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << "RASTEX_PRESENT=" << c.asked; }

class MotionPathTest : public ::testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    x_ = std::make_unique<XServer>(kScreenW, kScreenH, XServer::WindowManager::kNone);
    if (!x_->ok()) GTEST_SKIP() << "no X server for this test: " << x_->error();
    setenv("RASTEX_PRESENT", GetParam().asked, 1);
  }
  void TearDown() override { unsetenv("RASTEX_PRESENT"); }

  // Presents `frame` as a motion frame until the screen shows it centred, or a deadline passes;
  // the last fault, "" when shown.
  std::string ShowUntilSeen(SdlHost& host, const Surface& frame, const DacPalette& dac,
                            const std::vector<FrameRect>& changed) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string fault = "never shown";
    while (!fault.empty() && std::chrono::steady_clock::now() < deadline) {
      host.PollEvents(InputDemand::kPump);
      host.PresentAtRefresh(frame, dac, changed);
      fault = CompareScreen(x_->CaptureRoot(), kScreenW, kScreenH, frame, dac,
                            (kScreenW - kFrameW) / 2, (kScreenH - kFrameH) / 2);
    }
    return fault;
  }

  std::unique_ptr<XServer> x_;
};

TEST_P(MotionPathTest, ThePathAskedForShowsTheFramesPixelExact) {
  const PathCase& c = GetParam();
  SdlHost host;
  std::string error;
  ASSERT_TRUE(host.OpenFrame(kFrameW, kFrameH, &error)) << error;
  const DacPalette dac = PatternDac();
  Surface frame = Pattern(kFrameW, kFrameH);
  // A still frame first: it never loads GL, whichever path motion takes.
  host.Present(frame, dac, false);
  EXPECT_FALSE(GlLoaded());

  RefreshRate rate;
  const std::string complaint = StderrOf([&] { rate = host.Refresh(); });
  EXPECT_EQ(PathOf(rate), c.path) << rate.source;
  if (c.path == Path::kClock) {
    EXPECT_FALSE(rate.locked);
  }
  if (*c.complaint == 0) {
    EXPECT_EQ(complaint, "");
  } else {
    EXPECT_NE(complaint.find(c.complaint), std::string::npos) << complaint;
  }

  EXPECT_EQ(ShowUntilSeen(host, frame, dac, {}), "");
  // Only a block at an odd place changes: the rest of the screen must still be the frame, and
  // the block must land where it belongs.
  constexpr FrameRect kBlock{101, 57, 137, 79};
  for (int y = kBlock.y1; y <= kBlock.y2; ++y) {
    for (int x = kBlock.x1; x <= kBlock.x2; ++x) frame.Row(y)[x] = static_cast<uint8_t>(x * y);
  }
  frame.Touch();
  EXPECT_EQ(ShowUntilSeen(host, frame, dac, {kBlock}), "");
  // GL is loaded by the path that draws with it, and only by it.
  EXPECT_EQ(GlLoaded(), c.path == Path::kGl);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MotionPathTest,
    ::testing::Values(PathCase{"", Path::kPresent, ""}, PathCase{"present", Path::kPresent, ""},
                      PathCase{"gl", Path::kGl, ""}, PathCase{"clock", Path::kClock, ""},
                      // A name of no path is told, and the paths are tried as if unset.
                      PathCase{"nonsense", Path::kPresent,
                               "RASTEX_PRESENT=\"nonsense\" nennt keinen Weg"}));

struct DriverCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> environment;  // that picks the driver
  const char* needs;   // a file the driver needs, nullptr for none
  const char* source;  // the rate's source
  bool locked;
  // A libGL.so.1 to load before the host looks for the system's, which it then finds loaded
  // under that name; nullptr for the system's.
  const char* library = nullptr;
};

void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

// Under Xwayland, whose modes name a refresh and whose GL has no refresh counter: a driver that
// sets no interval, and one that takes the interval but copies each frame to the window at once,
// leave the frames paced by the clock and say so; one whose swaps wait for the refresh locks.
// One refresh a frame at least, either way.
class GlSwapControlTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(GlSwapControlTest, OnlyADriverWhoseSwapsWaitForTheRefreshIsCalledLocked) {
  const DriverCase& c = GetParam();
  if (c.needs != nullptr && !std::filesystem::exists(c.needs)) {
    GTEST_SKIP() << "no " << c.needs;
  }
  testing::NestedXServer x(testing::NestedXServer::Kind::kTwoOutputs, kScreenW, kScreenH);
  if (!x.ok()) GTEST_SKIP() << "no Xwayland for this test: " << x.error();
  for (const auto& [name, value] : c.environment) setenv(name, value, 1);
  if (c.library != nullptr) {
    ASSERT_NE(dlopen(c.library, RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
  }
  setenv("RASTEX_PRESENT", "gl", 1);
  SdlHost host;
  std::string error;
  ASSERT_TRUE(host.OpenFrame(kFrameW, kFrameH, &error)) << error;
  const RefreshRate rate = host.Refresh();
  EXPECT_GT(rate.hz, 0);
  EXPECT_EQ(rate.locked, c.locked);
  EXPECT_EQ(rate.source, c.source);
  const Surface frame = Pattern(kFrameW, kFrameH);
  const DacPalette dac = PatternDac();
  uint64_t last = host.PresentAtRefresh(frame, dac, {}).refresh;
  for (int i = 0; i < 5; ++i) {
    const uint64_t next = host.PresentAtRefresh(frame, dac, {}).refresh;
    EXPECT_GT(next, last);
    last = next;
  }
  unsetenv("RASTEX_PRESENT");
  for (const auto& [name, value] : c.environment) unsetenv(name);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, GlSwapControlTest,
    ::testing::Values(
        DriverCase{"Mesa's software rasteriser", {}, nullptr, "GL, no swap control", false},
        DriverCase{"GL on Vulkan's software rasteriser",
                   {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"MESA_LOADER_DRIVER_OVERRIDE", "zink"}},
                   "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json",
                   "GL, swap control not kept",
                   false},
        DriverCase{"a driver whose swaps wait for the refresh (the tests' own)",
                   {{"FAKE_GL_HZ", "60"}},
                   nullptr,
                   "GL swap control",
                   true,
                   RASTEX_FAKE_GL_DIR "/libGL.so.1"}));

}  // namespace
}  // namespace rastex
