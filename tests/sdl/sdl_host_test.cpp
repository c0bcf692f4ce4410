// The SDL host on a real (virtual) X display: pixels on the screen, keys through the BIOS,
// closing, signals, idle CPU and the terminal.
#include "platform/sdl/sdl_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <thread>

#include "frame_on_screen.h"
#include "platform/pc/pc.h"
#include "support/await_key.h"
#include "support/temp_dir.h"
#include "x_server.h"

// Last: Xlib's macros (None, Status, Bool) must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace rastex::testing {
// Names the parameter in test listings.
inline void PrintTo(XServer::WindowManager wm, std::ostream* os) {
  *os << (wm == XServer::WindowManager::kNone ? "no window manager" : "openbox");
}
}  // namespace rastex::testing

namespace rastex {
namespace {

using testing::AwaitKey;
using testing::CompareScreen;
using testing::Pattern;
using testing::PatternDac;
using testing::ProcessCpuMicros;
using testing::XServer;
using Wm = XServer::WindowManager;

constexpr int kScreenW = 1280;
constexpr int kScreenH = 1024;

// The keys the program reads next are these, in this order, and no more.
void ExpectKeys(Pc& pc, std::initializer_list<uint16_t> expected) {
  for (const uint16_t code : expected) {
    const auto got = AwaitKey(pc, 30000);
    ASSERT_TRUE(got) << "no key, expected " << std::hex << code;
    EXPECT_EQ(*got, code) << std::hex << "got " << *got << " expected " << code;
  }
  EXPECT_FALSE(AwaitKey(pc, 200)) << "a key too many";
}

// Presents and pumps until the frame window holds the keyboard focus, so that keys typed next
// reach it: a window manager gives the focus when it likes, not when the window is mapped.
bool AwaitFocus(Pc& pc, const XServer& x) {
  const double end = pc.host().NowMs() + 60000;
  while (pc.host().NowMs() < end) {
    AwaitKey(pc, 20);
    if (x.Output("xdotool getwindowfocus getwindowname") == "rastex\n") return true;
  }
  return false;
}

class SdlHostTest : public ::testing::TestWithParam<Wm> {
 protected:
  void SetUp() override {
    x_ = std::make_unique<XServer>(kScreenW, kScreenH, GetParam());
    if (!x_->ok()) GTEST_SKIP() << "no X server for this test: " << x_->error();
  }

  std::unique_ptr<XServer> x_;
};

TEST_P(SdlHostTest, FrameIsShownPixelExactAndCentred) {
  SdlHost host;
  std::string error;
  ASSERT_TRUE(host.OpenFrame(640, 480, &error)) << error;
  const Surface frame = Pattern(640, 480);
  const DacPalette dac = PatternDac();
  std::string fault = "not tried";
  // A window manager takes a moment to make the window fullscreen.
  for (int attempt = 0; attempt < 600 && !fault.empty(); ++attempt) {
    host.PollEvents(InputDemand::kPump);
    host.Present(frame, dac, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fault = CompareScreen(x_->CaptureRoot(), kScreenW, kScreenH, frame, dac, (kScreenW - 640) / 2,
                          (kScreenH - 480) / 2);
  }
  EXPECT_EQ(fault, "");
  // The black around the frame is ours: the window covers the display (the bare X root is
  // black too).
  EXPECT_EQ(x_->WindowRect("rastex"), (std::vector<int>{0, 0, kScreenW, kScreenH}));
  // A frame of the display's own size fills it.
  ASSERT_TRUE(host.OpenFrame(kScreenW, kScreenH, &error)) << error;
  const Surface full = Pattern(kScreenW, kScreenH);
  fault = "not tried";
  for (int attempt = 0; attempt < 600 && !fault.empty(); ++attempt) {
    host.PollEvents(InputDemand::kPump);
    host.Present(full, dac, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fault = CompareScreen(x_->CaptureRoot(), kScreenW, kScreenH, full, dac, 0, 0);
  }
  EXPECT_EQ(fault, "");
}

// The pointer as the X server shows it: where it is, and whether its image is an arrow, whose
// hot spot is its tip at the top left (the server's own cross, shown over a window that sets
// no cursor, has it in the middle).
struct PointerLook {
  int x = -1, y = -1;
  bool arrow = false;
};

PointerLook LookAtPointer(const std::string& display_name) {
  PointerLook look;
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return look;
  int event_base = 0, error_base = 0;
  if (XFixesQueryExtension(display, &event_base, &error_base)) {
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
      look.x = image->x;
      look.y = image->y;
      bool drawn = false;
      for (int i = 0; i < image->width * image->height; ++i) drawn |= (image->pixels[i] >> 24) != 0;
      look.arrow = drawn && image->xhot * 4 < image->width && image->yhot * 4 < image->height;
      XFree(image);
    }
  }
  XCloseDisplay(display);
  return look;
}

// A resolution change closes the frame window and opens another of a new size; the pointer
// stays where the user left it on the display and is an arrow, with or without a window manager.
TEST_P(SdlHostTest, ThePointerIsAnArrowAndStaysPutAcrossAFrameChange) {
  SdlHost host;
  std::string error;
  const DacPalette dac = PatternDac();
  ASSERT_TRUE(host.OpenFrame(640, 480, &error)) << error;
  host.Present(Pattern(640, 480), dac, true);
  ASSERT_EQ(x_->Run("xdotool mousemove 700 600"), 0);
  host.PollEvents(InputDemand::kPump);
  host.CloseFrame();
  ASSERT_TRUE(host.OpenFrame(1024, 768, &error)) << error;
  const Surface large = Pattern(1024, 768);
  PointerLook look;
  // A window manager may still be acting on the new window: the pointer is looked at until it
  // is an arrow, and must be where it was all the same.
  for (int attempt = 0; attempt < 1200 && !look.arrow; ++attempt) {
    host.PollEvents(InputDemand::kPump);
    host.Present(large, dac, true);
    host.WaitForInput(50);
    look = LookAtPointer(x_->display());
  }
  EXPECT_TRUE(look.arrow);
  EXPECT_EQ(look.x, 700);
  EXPECT_EQ(look.y, 600);
}

TEST_P(SdlHostTest, TooLargeAFrameIsRefusedWithBothSizes) {
  SdlHost host;
  std::string error;
  EXPECT_FALSE(host.OpenFrame(1600, 1200, &error));
  EXPECT_NE(error.find("1600x1200"), std::string::npos) << error;
  EXPECT_NE(error.find("1280x1024"), std::string::npos) << error;
  // The display's facts reach the VESA BIOS.
  const auto modes = host.DisplayModes();
  for (const DisplaySize s : {DisplaySize{640, 400}, DisplaySize{640, 480}, DisplaySize{800, 600},
                              DisplaySize{1024, 768}, DisplaySize{1280, 1024}}) {
    EXPECT_NE(std::find(modes.begin(), modes.end(), s), modes.end()) << s.width << "x" << s.height;
  }
  const DisplayInfo info = host.Display();
  EXPECT_EQ(info.video_driver, "x11");
  EXPECT_EQ(info.desktop_width, kScreenW);
  EXPECT_EQ(info.desktop_height, kScreenH);
}

TEST_P(SdlHostTest, KeysArriveAsBiosCodes) {
  SdlHost host;
  Pc pc(host);
  std::string error;
  ASSERT_NE(pc.Video().SetGraphicsMode(640, 480, &error), nullptr) << error;
  ASSERT_TRUE(AwaitFocus(pc, *x_));
  ASSERT_EQ(x_->Run("xdotool key --delay 30 F5 F11 x X Right KP_Right alt+t alt+p"), 0);
  ASSERT_EQ(x_->Run("xdotool keydown alt key --delay 30 KP_1 KP_2 KP_0 keyup alt"), 0);
  ExpectKeys(pc, {0x3F00, 0x8500, 0x2D78, 0x2D58, 0x4DE0, 0x4D00, 0x1400, 0x1900, 0x0078});
}

// The layout with dead keys and a Compose key comes while the program runs, as when a user
// switches layouts; a key that breaks a sequence types nothing.
void TypeComposedKeys(const XServer& x) {
  SdlHost host;
  Pc pc(host);
  std::string error;
  ASSERT_NE(pc.Video().SetGraphicsMode(640, 480, &error), nullptr) << error;
  ASSERT_TRUE(AwaitFocus(pc, x));
  ASSERT_EQ(x.Run("setxkbmap -layout de -option compose:ralt"), 0);
  ASSERT_EQ(x.Output("setxkbmap -query | grep layout"), "layout:     de\n");
  ASSERT_EQ(x.Run("xdotool key --delay 30 dead_circumflex e Multi_key a e dead_acute q x"), 0);
  ExpectKeys(pc, {0x0088, 0x0091, 0x2D78});  // ê, æ (CP437), x
}

// Alike whether the host composes (no input method asked for) or Xlib's input method does (one
// is named, here one that does not run).
TEST_P(SdlHostTest, DeadKeysAndTheComposeKeyCompose) {
  {
    SCOPED_TRACE("no input method");
    TypeComposedKeys(*x_);
  }
  SCOPED_TRACE("GTK_IM_MODULE=ibus");
  setenv("GTK_IM_MODULE", "ibus", 1);
  TypeComposedKeys(*x_);
  unsetenv("GTK_IM_MODULE");
}

TEST_P(SdlHostTest, ClosingTheWindowEndsTheRunWithZero) {
  SdlHost host;
  Pc pc(host);
  std::string error;
  ASSERT_NE(pc.Video().SetGraphicsMode(640, 480, &error), nullptr) << error;
  bool closed_graphics = false;
  pc.SetExitProc([&] {
    pc.Video().SetTextMode();
    closed_graphics = true;
  });
  ASSERT_TRUE(AwaitFocus(pc, *x_));  // the window manager has taken the window on
  ASSERT_TRUE(x_->RequestClose("rastex"));
  try {
    AwaitKey(pc, 60000);
    FAIL() << "the run went on after the window was closed";
  } catch (const ProgramStop& halt) {
    if (!halt.halted()) throw;
    EXPECT_EQ(halt.code, 0);
  }
  EXPECT_TRUE(closed_graphics);
  EXPECT_EQ(x_->Output("xdotool search --name '^rastex$'"), "");  // the window is gone
}

TEST_P(SdlHostTest, WaitingAtAPollCostsAlmostNoCpu) {
  SdlHost host;
  Pc pc(host);
  std::string error;
  ASSERT_NE(pc.Video().SetGraphicsMode(1280, 1024, &error), nullptr) << error;
  Registers reset;  // AX 0: the mouse driver's reset
  pc.Intr(0x33, reset);
  ASSERT_TRUE(AwaitFocus(pc, *x_));
  // The program's poll at a menu: mouse, then keyboard, with nothing else to do.
  const auto poll_once = [&pc] {
    Registers m;
    m.ax = 3;
    pc.Intr(0x33, m);
    Registers k;
    k.ax = 0x1100;
    pc.Intr(0x16, k);
    return k.zero_flag;
  };
  // Just after the frame the poll looks every millisecond; once quiet, each pass waits its
  // longest for input. Two passes show that the wait has a bound.
  for (const double quiet = host.NowMs() + 300; host.NowMs() < quiet;) ASSERT_TRUE(poll_once());
  const int64_t cpu_before = ProcessCpuMicros();
  const double start = host.NowMs();
  int passes = 0;
  while (passes < 2 && host.NowMs() - start < 60000) {
    ASSERT_TRUE(poll_once());
    ++passes;
  }
  const double cpu_share = (ProcessCpuMicros() - cpu_before) / 1000.0 / (host.NowMs() - start);
  std::printf("idle poll: %d passes in %.1f s, %.3f%% of one core\n", passes,
              (host.NowMs() - start) / 1000, 100 * cpu_share);
  EXPECT_EQ(passes, 2);
  EXPECT_LT(cpu_share, 0.02);
  // And a key is still seen at once.
  ASSERT_EQ(x_->Run("xdotool key y"), 0);
  const double sent = host.NowMs();
  EXPECT_EQ(AwaitKey(pc, 60000), 0x1579);
  // A figure, not a verdict: a loaded machine may take its time.
  std::printf("key seen %.1f ms after it was sent\n", host.NowMs() - sent);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SdlHostTest, ::testing::Values(Wm::kNone, Wm::kOpenbox),
                         [](const auto& info) {
                           return info.param == Wm::kNone ? "NoWindowManager" : "Openbox";
                         });

class SdlHostPrintScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = std::make_unique<XServer>(kScreenW, kScreenH, Wm::kNone);
    if (!x_->ok()) GTEST_SKIP() << "no X server for this test: " << x_->error();
  }
  std::unique_ptr<XServer> x_;
};

TEST_F(SdlHostPrintScreenTest, AnEightBitDacIsShownWithItsExactValues) {
  SdlHost host;
  std::string error;
  ASSERT_TRUE(host.OpenFrame(kScreenW, kScreenH, &error)) << error;
  const Surface frame = Pattern(kScreenW, kScreenH);
  DacPalette dac;
  dac.bits = 8;
  for (int i = 0; i < 256; ++i) {
    dac.Entry(i)[0] = static_cast<uint8_t>(i);
    dac.Entry(i)[1] = static_cast<uint8_t>(255 - i);
    dac.Entry(i)[2] = static_cast<uint8_t>(i * 37 + 1);
  }
  std::string fault = "not tried";
  for (int attempt = 0; attempt < 600 && !fault.empty(); ++attempt) {
    host.PollEvents(InputDemand::kPump);
    host.Present(frame, dac, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fault = CompareScreen(x_->CaptureRoot(), kScreenW, kScreenH, frame, dac, 0, 0);
  }
  EXPECT_EQ(fault, "");
}

// Only without a window manager: desktops (openbox included) take Print for themselves.
// Print and Ctrl+S each save the screen and never reach the program; a key pressed after them
// arrives once both saves are done, as the first key the program sees.
TEST_F(SdlHostPrintScreenTest, PrintAndCtrlSSaveAPngAndNeverReachTheProgram) {
  const auto dir = testing::PrivateTempDir() / "shots";
  std::filesystem::create_directories(dir);
  SdlHost host(SdlHostOptions{.vesa = true, .screenshot_dir = dir.string()});
  Pc pc(host);
  std::string error;
  Surface* frame = pc.Video().SetGraphicsMode(800, 600, &error);
  ASSERT_NE(frame, nullptr) << error;
  frame->Row(0)[0] = 15;
  frame->Touch();
  ASSERT_TRUE(AwaitFocus(pc, *x_));
  ASSERT_EQ(x_->Run("xdotool key Print ctrl+s a"), 0);
  EXPECT_EQ(AwaitKey(pc, 20000), 0x1E61);  // 'a'
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 2u);
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(file.extension(), ".png");
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<uint8_t>(bytes[18]) << 8 | static_cast<uint8_t>(bytes[19]), 800);
    EXPECT_EQ(static_cast<uint8_t>(bytes[22]) << 8 | static_cast<uint8_t>(bytes[23]), 600);
    // The same self-description rastex-shot's exports carry.
    using std::string_literals::operator""s;
    for (const std::string& chunk :
         {"tEXtprogram\0rastex"s, "tEXtscreen\0screen"s, "tEXtmode\0"s + "800x600, 256 colours"}) {
      EXPECT_NE(bytes.find(chunk), std::string::npos) << chunk;
    }
  }
}

TEST_F(SdlHostPrintScreenTest, ASaveThatFailsLeavesTheRunGoingOn) {
  const auto dir = testing::PrivateTempDir() / "no-such-folder";
  SdlHost host(SdlHostOptions{.vesa = true, .screenshot_dir = dir.string()});
  Pc pc(host);
  std::string error;
  Surface* frame = pc.Video().SetGraphicsMode(640, 480, &error);
  ASSERT_NE(frame, nullptr) << error;
  frame->Touch();
  ASSERT_TRUE(AwaitFocus(pc, *x_));
  ASSERT_EQ(x_->Run("xdotool key Print a"), 0);
  EXPECT_EQ(AwaitKey(pc, 20000), 0x1E61);  // 'a'
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(SdlHostSmallDisplayTest, VesaListsOnlyWhatTheDisplayCanShow) {
  XServer x(1024, 768, Wm::kNone);
  if (!x.ok()) GTEST_SKIP() << "no X server for this test: " << x.error();
  SdlHost host;
  Pc pc(host);
  const auto mode_info = [&](uint16_t mode) {
    Registers r;
    r.ax = 0x4F01;
    r.cx = mode;
    r.es = 0x7050;
    pc.Intr(0x10, r);
    return r.ax;
  };
  EXPECT_EQ(mode_info(0x105), 0x004F);
  EXPECT_EQ(mode_info(0x107), 0x014F);
  Registers r;
  r.ax = 0x4F00;
  r.es = 0x7040;
  pc.Intr(0x10, r);
  ASSERT_EQ(r.ax, 0x004F);
  std::string oem;
  for (uint16_t off = pc.PeekWord(0x7040, 6), seg = pc.PeekWord(0x7040, 8);
       pc.PeekByte(seg, off) != 0; ++off) {
    oem += static_cast<char>(pc.PeekByte(seg, off));
  }
  EXPECT_EQ(oem.rfind("rastex VBE on x11, ", 0), 0u) << oem;
  EXPECT_NE(oem.find("1024x768"), std::string::npos) << oem;
}

// Runs `body` in a child process and returns its exit status (-signal when killed).
template <typename Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
      code = 98;
    }
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(SdlHostSignalTest, SigtermEndsTheRunInOrder) {
  XServer x(kScreenW, kScreenH, Wm::kNone);
  if (!x.ok()) GTEST_SKIP() << "no X server for this test: " << x.error();
  const int status = InChild([] {
    SdlHost host;
    Pc pc(host);
    if (!pc.Video().SetGraphicsMode(640, 480, nullptr)) return 2;
    bool closed = false;
    pc.SetExitProc([&] {
      pc.Video().SetTextMode();
      closed = true;
    });
    raise(SIGTERM);
    try {
      for (int i = 0; i < 3000; ++i) {
        Registers r;
        r.ax = 0x1100;
        pc.Intr(0x16, r);
      }
    } catch (const ProgramStop& halt) {
      if (!halt.halted()) throw;
      return halt.code == 0 && closed ? 0 : 3;
    }
    return 4;  // the signal went unnoticed
  });
  EXPECT_EQ(status, 0);
}

TEST(SdlHostDisplayTest, NoDisplayFailsToOpenWithAMessage) {
  const int status = InChild([] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    SdlHost host;
    std::string error;
    if (host.OpenFrame(640, 480, &error)) return 2;
    std::printf("%s\n", error.c_str());
    if (error.find("kein Bildschirm") == std::string::npos) return 3;
    if (error.find("weder $DISPLAY noch $WAYLAND_DISPLAY") == std::string::npos) return 5;
    if (!host.DisplayModes().empty()) return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// Without a session bus the D-Bus library would start one through dbus-launch: a stand-in on
// $PATH tells whether it was asked. A bus the user has, named or at its usual place, is left
// for the library to use.
TEST(SdlHostSessionBusTest, NoneIsStartedAndOneThatRunsIsKept) {
  XServer x(kScreenW, kScreenH, Wm::kNone);
  if (!x.ok()) GTEST_SKIP() << "no X server for this test: " << x.error();
  const std::filesystem::path dir = testing::PrivateTempDir() / "session-bus";
  const std::filesystem::path bin = dir / "bin", marker = dir / "launched";
  const std::filesystem::path empty_runtime = dir / "runtime-empty";
  const std::filesystem::path runtime_with_bus = dir / "runtime-bus";
  for (const auto& d : {bin, empty_runtime, runtime_with_bus}) {
    std::filesystem::create_directories(d);
  }
  std::ofstream(runtime_with_bus / "bus") << "";
  {
    std::ofstream launcher(bin / "dbus-launch");
    launcher << "#!/bin/sh\necho \"$@\" > '" << marker.string() << "'\nexit 1\n";
  }
  std::filesystem::permissions(bin / "dbus-launch", std::filesystem::perms::owner_all);
  const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  struct Case {
    const char* name;
    const char* address;  // nullptr: none set
    std::filesystem::path runtime_dir;
    const char* address_after;  // nullptr: still none
  };
  const Case cases[] = {
      {"no bus anywhere", nullptr, empty_runtime, "disabled:"},
      {"a bus at $XDG_RUNTIME_DIR/bus", nullptr, runtime_with_bus, nullptr},
      {"a bus named by the user", "unix:path=/nonexistent/bus", empty_runtime,
       "unix:path=/nonexistent/bus"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(marker);
    const int status = InChild([&] {
      setenv("PATH", path.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", c.runtime_dir.c_str(), 1);
      if (c.address) {
        setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
      } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
      }
      SdlHost host;
      if (!host.OpenFrame(640, 480, nullptr)) return 2;
      const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      const bool as_expected = c.address_after == nullptr
                                   ? after == nullptr
                                   : after != nullptr && std::string(after) == c.address_after;
      return as_expected ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << c.name;
    if (c.address_after != nullptr && std::string(c.address_after) == "disabled:") {
      EXPECT_FALSE(std::filesystem::exists(marker)) << c.name << ": dbus-launch was started";
    }
  }
}

// The terminal side: one key without echo, and the terminal as it was afterwards.
class ConsoleKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      GTEST_SKIP() << "no pseudo-terminal available";
    }
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Starts a child that reads `reads` keys from the terminal and prints them.
  pid_t StartReader(int reads) {
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(slave_, STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      SdlHost host;
      for (int i = 0; i < reads; ++i) {
        std::printf("got %d\n", host.ConsoleReadKey());
        std::fflush(stdout);
      }
      _exit(0);
    }
    return pid;
  }

  bool AwaitRawMode() {
    for (int i = 0; i < 6000; ++i) {
      termios now{};
      tcgetattr(slave_, &now);
      if ((now.c_lflag & (ECHO | ICANON)) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Reads what the reader printed until `text` is there; false after a minute without it.
  bool AwaitOutput(const std::string& text) {
    char buffer[256];
    for (int i = 0; i < 600 && seen_.find(text) == std::string::npos; ++i) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      seen_.append(buffer, static_cast<size_t>(n));
    }
    return seen_.find(text) != std::string::npos;
  }

  std::string Finish(pid_t pid, int* status) {
    waitpid(pid, status, 0);
    std::string out = seen_;
    char buffer[256];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) break;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }

  void ExpectRestored() {
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VQUIT], before_.c_cc[VQUIT]);
    EXPECT_EQ(after.c_cc[VSUSP], before_.c_cc[VSUSP]);
  }

  std::string seen_;  // read by AwaitOutput
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
};

TEST_F(ConsoleKeyTest, OneKeyWithoutEchoThenTheTerminalIsRestored) {
  const pid_t pid = StartReader(1);
  ASSERT_TRUE(AwaitRawMode());
  ASSERT_EQ(write(master_, "j", 1), 1);
  int status = 0;
  const std::string out = Finish(pid, &status);
  EXPECT_EQ(out, "got 106\r\n");  // no echo of the "j"
  ExpectRestored();
}

TEST_F(ConsoleKeyTest, AFunctionKeySequenceIsOneKey) {
  const pid_t pid = StartReader(2);
  ASSERT_TRUE(AwaitRawMode());
  ASSERT_EQ(write(master_, "\x1bOP", 3), 3);  // F1
  ASSERT_TRUE(AwaitOutput("got 27"));
  ASSERT_TRUE(AwaitRawMode());
  ASSERT_EQ(write(master_, "n", 1), 1);
  int status = 0;
  EXPECT_EQ(Finish(pid, &status), "got 27\r\ngot 110\r\n");
  ExpectRestored();
}

TEST_F(ConsoleKeyTest, QuitAndSuspendCharactersAreKeysWhileTheQuestionWaits) {
  const pid_t pid = StartReader(2);
  ASSERT_TRUE(AwaitRawMode());
  termios raw{};
  ASSERT_EQ(tcgetattr(slave_, &raw), 0);
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);  // Ctrl+\ would dump core with the terminal raw
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);  // Ctrl+Z would stop it so
  EXPECT_EQ(raw.c_cc[VINTR], before_.c_cc[VINTR]);
  ASSERT_EQ(write(master_, "\x1c", 1), 1);
  ASSERT_TRUE(AwaitOutput("got 28"));
  ASSERT_TRUE(AwaitRawMode());
  ASSERT_EQ(write(master_, "\x1a", 1), 1);
  int status = 0;
  EXPECT_EQ(Finish(pid, &status), "got 28\r\ngot 26\r\n");
  ExpectRestored();
}

TEST_F(ConsoleKeyTest, SignalsWhileWaitingRestoreTheTerminal) {
  for (const int sig : {SIGTERM, SIGINT}) {
    const pid_t pid = StartReader(1);
    ASSERT_TRUE(AwaitRawMode());
    kill(pid, sig);
    int status = 0;
    EXPECT_EQ(Finish(pid, &status), "got -1\r\n") << sig;
    EXPECT_TRUE(WIFEXITED(status)) << sig;
    ExpectRestored();
  }
}

TEST(ConsolePipeTest, WithoutATerminalOneByteAndEndOfInputIsMinusOne) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "n", 1), 1);
  close(fds[1]);
  const int status = InChild([&] {
    dup2(fds[0], STDIN_FILENO);
    SdlHost host;
    const int first = host.ConsoleReadKey();
    const int second = host.ConsoleReadKey();
    return first == 'n' && second == -1 ? 0 : 1;
  });
  close(fds[0]);
  EXPECT_EQ(status, 0);
}

// Console text for a stdout that is closed, or whose reader has gone, reaches stderr; the run
// is not killed by SIGPIPE.
TEST(ConsoleOutputTest, TextForAnUnusableStdoutGoesToStderr) {
  for (const bool reader_gone : {false, true}) {
    int err[2], out[2];
    ASSERT_EQ(pipe(err), 0);
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);  // nobody reads stdout
    const int status = InChild([&] {
      dup2(err[1], STDERR_FILENO);
      if (reader_gone) {
        dup2(out[1], STDOUT_FILENO);
      } else {
        close(STDOUT_FILENO);
      }
      SdlHost host;
      host.ConsoleWrite("Grafikkarte wird nicht unterst\xC3\xBCtzt\n");
      host.ConsoleWrite("second line\n");
      return 0;
    });
    close(err[1]);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(err[0]);
    EXPECT_EQ(status, 0) << reader_gone;
    EXPECT_EQ(text, "Grafikkarte wird nicht unterst\xC3\xBCtzt\nsecond line\n") << reader_gone;
  }
}

}  // namespace
}  // namespace rastex

namespace rastex {
namespace {

TEST(SdlHostSoundTest, ABeepWorksWithOrWithoutAnAudioDevice) {
  SdlHost host;
  const double start = host.NowMs();
  host.Tone(1000);
  host.SleepMs(50);
  host.ToneOff();
  host.Tone(440);  // a second tone reuses the device (or the silence)
  host.ToneOff();
  EXPECT_GE(host.NowMs() - start, 50);
}

// On a machine without a sound card the sound library's search for one writes nothing on the
// terminal (where it would, it wrote eight lines); where there is a card there is nothing to
// write either.
TEST(SdlHostSoundTest, NoSoundCardSaysNothingOnTheTerminal) {
  const std::filesystem::path said = testing::PrivateTempDir() / "sound-stderr";
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  FILE* capture = std::fopen(said.c_str(), "w");
  ASSERT_NE(capture, nullptr);
  dup2(fileno(capture), STDERR_FILENO);
  {
    SdlHost host;
    host.Tone(1000);
    host.ToneOff();
  }
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::fclose(capture);
  std::ifstream in(said);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
}

}  // namespace
}  // namespace rastex
