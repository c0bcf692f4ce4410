// The monitors of an X desktop and where the real screen's EDID is found: a RandR output's
// property, else the kernel's connectors. Under X servers that have one output, two, and a screen
// whose size changes.
#include "platform/sdl/monitor_edid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"
#include "platform/sdl/sdl_host.h"
#include "support/hostile_files.h"
#include "x_server.h"

// Last: Xlib's macros (None, Success) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace rastex {
namespace {

namespace fs = std::filesystem;
using testing::NestedXServer;
using testing::XServer;

// A base block that lists `width` x `height` as its one detailed timing (checksum left out: the
// choice of connector does not need it).
std::vector<uint8_t> EdidListing(int width, int height, uint8_t serial) {
  std::vector<uint8_t> b(128, 0);
  const uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::copy(std::begin(header), std::end(header), b.begin());
  // The low byte of the serial number; different values keep two blocks unequal even if they list
  // the same size.
  b[12] = serial;
  b[18] = 1;
  b[19] = 4;
  // The first detailed timing starts at byte 54. Width and height are split into a low byte and
  // the high four bits, which go into the upper half of another byte: 1920 is 0x780, so d[2] is
  // 0x80 and d[4] is 0x71; 1080 is 0x438, so d[5] is 0x38 and d[7] is 0x40. Sizes must stay below
  // 4096 to fit.
  uint8_t* d = &b[54];
  d[0] = 0x02;  // 148.5 MHz
  d[1] = 0x3A;
  d[2] = static_cast<uint8_t>(width);
  d[3] = 0x18;
  d[4] = static_cast<uint8_t>((width >> 8) << 4 | 0x01);
  d[5] = static_cast<uint8_t>(height);
  d[6] = 0x2D;
  d[7] = static_cast<uint8_t>((height >> 8) << 4);
  return b;
}

// Lays out a directory as the kernel lists its connectors, one subdirectory each with a `status`
// and an `edid` file, so that DrmEdid can be pointed at monitors the machine does not have.
class SdlHostDrmEdidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() / ("rastex-drm-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Connector(const std::string& name, const char* status, const std::vector<uint8_t>& edid) {
    fs::create_directories(dir_ / name);
    std::ofstream(dir_ / name / "status") << status << "\n";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // DrmEdid reads it. An empty `edid` still creates the file, with no bytes in it.
    std::ofstream(dir_ / name / "edid", std::ios::binary)
        .write(reinterpret_cast<const char*>(edid.data()),
               static_cast<std::streamsize>(edid.size()));
  }
  fs::path dir_;
};

TEST_F(SdlHostDrmEdidTest, TheConnectedConnectorWhoseMonitorListsTheDisplaySize) {
  const auto full_hd = EdidListing(1920, 1080, 1);
  const auto wqhd = EdidListing(2560, 1440, 2);
  Connector("card0-HDMI-A-1", "connected", full_hd);
  Connector("card0-DP-1", "connected", wqhd);
  Connector("card0-DP-2", "disconnected", EdidListing(3840, 2160, 3));
  Connector("card0-eDP-1", "connected", {});                      // connected, but it tells nothing
  Connector("version", "connected", EdidListing(1280, 1024, 4));  // not a connector
  const std::string dir = dir_.string();
  EXPECT_EQ(sdl::DrmEdid(1920, 1080, dir), full_hd);
  EXPECT_EQ(sdl::DrmEdid(2560, 1440, dir), wqhd);
  // 3840x2160 is listed only by the disconnected connector. With two monitors left that do not
  // match, there is no telling which one shows the screen, so the answer is empty.
  EXPECT_TRUE(sdl::DrmEdid(3840, 2160, dir).empty()) << "two monitors, neither lists it";
  EXPECT_TRUE(sdl::DrmEdid(1280, 1024, dir).empty());
  // With DP-1 gone, HDMI-A-1 is the only connected connector with an EDID, and it is given
  // although it does not list the size. The silent eDP-1 is still there and must not count as a
  // second monitor.
  fs::remove_all(dir_ / "card0-DP-1");
  EXPECT_EQ(sdl::DrmEdid(3840, 2160, dir), full_hd) << "the only monitor there is";
  EXPECT_TRUE(sdl::DrmEdid(1920, 1080, (dir_ / "missing").string()).empty());
}

// A connected connector whose EDID file cannot be one counts as no monitor, and is named.
TEST_F(SdlHostDrmEdidTest, AnEdidFileThatCannotBeReadIsNamedAndPassedOver) {
  const std::vector<uint8_t> full_hd = EdidListing(1920, 1080, 1);
  Connector("card0-DP-1", "connected", full_hd);
  Connector("card0-HDMI-A-1", "connected", {});
  for (const testing::HostileFile& f : testing::HostileFiles()) {
    SCOPED_TRACE(f.name);
    testing::PointAt(dir_ / "card0-HDMI-A-1" / "edid", f);
    // Fresh for each file, so that the count of one below belongs to this file alone.
    std::vector<std::string> refusals;
    // The size asked for is not the one DP-1 lists: DP-1 is given only because it is the single
    // monitor left, which proves that the unreadable one was not counted.
    EXPECT_EQ(sdl::DrmEdid(2560, 1440, dir_.string(), &refusals), full_hd);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find((dir_ / "card0-HDMI-A-1" / "edid").string()), std::string::npos)
        << refusals[0];
    EXPECT_NE(refusals[0].find(f.why), std::string::npos) << refusals[0];
  }
}

// Gives an output (the first: the one that shows the screen) an EDID property, as a real
// monitor's driver does.
bool SetOutputEdid(const std::vector<uint8_t>& edid, int output = 0) {
  // Uses a connection of its own to the default display, so the change reaches the host from
  // outside, as a driver's would. False means that there was no display or no such output.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  bool set = false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources != nullptr && resources->noutput > output) {
    const Atom atom = XInternAtom(display, RR_PROPERTY_RANDR_EDID, False);
    XRRChangeOutputProperty(display, resources->outputs[output], atom, XA_INTEGER, 8,
                            PropModeReplace, edid.data(), static_cast<int>(edid.size()));
    // Waits until the server has handled the request, so the property is in place for other
    // connections when this returns.
    XSync(display, False);
    set = true;
  }
  if (resources != nullptr) XRRFreeScreenResources(resources);
  XCloseDisplay(display);
  return set;
}

// Asks the video BIOS for its DDC support through VBE function 4F15h. AL comes back as 4F when the
// function is supported and AH as 0 on success, so 0x004F means an EDID can be had and 0x014F that
// the call failed.
uint16_t DdcCapabilities(Pc& pc) {
  Registers r;
  r.ax = 0x4F15;
  pc.Intr(0x10, r);
  return r.ax;
}

TEST(SdlHostRandrEdidTest, AVirtualScreenHasNoneAndAnOutputPropertyIsRead) {
  XServer x(1024, 768, XServer::WindowManager::kNone);
  if (!x.ok()) GTEST_SKIP() << "no X server for this test: " << x.error();
  SdlHost host;
  Pc pc(host);
  EXPECT_TRUE(host.MonitorEdid().empty());
  EXPECT_EQ(DdcCapabilities(pc), 0x014F) << "no EDID on a virtual screen";
  // An answer that is present but empty says that RandR was asked and has no EDID, which differs
  // from having no answer at all.
  const auto answer = sdl::RandrEdid(nullptr, 0, 0);
  ASSERT_TRUE(answer.has_value()) << "the X server has RandR";
  EXPECT_TRUE(answer->empty());

  const auto edid = EdidListing(1024, 768, 7);
  // Set while the host and the PC already exist and have been asked once: both must look again and
  // not keep their first, empty answer.
  ASSERT_TRUE(SetOutputEdid(edid));
  EXPECT_EQ(host.MonitorEdid(), edid);
  EXPECT_EQ(DdcCapabilities(pc), 0x004F);
  // value_or turns a missing answer into the non-empty `edid`, so the check passes only for an
  // answer that is present and empty.
  EXPECT_TRUE(sdl::RandrEdid(nullptr, 5000, 5000).value_or(edid).empty())
      << "no output shows that point";
}

// A base block that names its maker (RTX, product 0x1234) and model, with a correct checksum.
std::vector<uint8_t> NamedEdid(const std::string& model) {
  std::vector<uint8_t> b = EdidListing(1024, 768, 9);
  // With A as 1, R is 18, T is 20 and X is 24: 18 * 1024 + 20 * 32 + 24 is 0x4A98, stored high
  // byte first. The product number after it is stored low byte first.
  b[8] = 0x4A;  // R T X in five bits a letter
  b[9] = 0x98;
  b[10] = 0x34;
  b[11] = 0x12;
  // The second 18-byte descriptor starts at 54 + 18 = 72. Its five-byte tag marks it as the
  // monitor's name, and the text takes the 13 bytes from 77 on.
  const uint8_t tag[] = {0, 0, 0, 0xFC, 0};
  std::copy(std::begin(tag), std::end(tag), b.begin() + 72);
  // A name ends in a newline and is padded with spaces: "RASTEX TEST" is 11 letters, a newline and
  // one space. Names of more than 12 letters would lose the newline.
  std::string text = model + "\n";
  text.resize(13, ' ');
  std::copy(text.begin(), text.end(), b.begin() + 77);
  // Must come last, as it covers all the bytes before it. The whole block has to add up to 0
  // modulo 256; a sum of 0x30 gives 0xD0, and a sum of 0 wraps to 0.
  uint8_t sum = 0;
  for (int i = 0; i < 127; ++i) sum = static_cast<uint8_t>(sum + b[i]);
  b[127] = static_cast<uint8_t>(0x100 - sum);
  return b;
}

TEST(SdlHostMonitorsTest, TheOneOutputIsNamedByItsEdidOnceItHasOne) {
  XServer x(1024, 768, XServer::WindowManager::kNone);
  if (!x.ok()) GTEST_SKIP() << "no X server for this test: " << x.error();
  SdlHost host;
  std::vector<MonitorInfo> monitors = host.Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].connector, "screen");
  EXPECT_EQ(monitors[0].name, "screen") << "no EDID: the output's name";
  EXPECT_EQ(monitors[0].maker, "");
  EXPECT_EQ(std::vector<int>({monitors[0].x, monitors[0].y, monitors[0].width, monitors[0].height}),
            std::vector<int>({0, 0, 1024, 768}));
  EXPECT_TRUE(monitors[0].edid.empty());

  const std::vector<uint8_t> edid = NamedEdid("RASTEX TEST");
  ASSERT_TRUE(SetOutputEdid(edid));
  monitors = host.Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].name, "RASTEX TEST");
  EXPECT_EQ(monitors[0].maker, "RTX");
  EXPECT_EQ(monitors[0].model, "RASTEX TEST");
  EXPECT_EQ(monitors[0].connector, "screen");
  EXPECT_EQ(monitors[0].edid, edid);

  std::string error;
  // Indices count from 0 but the message counts from 1, so index 1 is refused as monitor 2.
  EXPECT_FALSE(host.ChooseMonitor(1, &error));
  EXPECT_EQ(error, "kein Monitor 2 (1 angeschlossen)");
  EXPECT_FALSE(host.ChooseMonitor(-1, &error));
  ASSERT_TRUE(host.ChooseMonitor(0, &error)) << error;
  EXPECT_EQ(host.Display().desktop_width, 1024);
  EXPECT_EQ(host.Display().name, "display 0 (RASTEX TEST)");
  EXPECT_EQ(host.DisplayModes().back(), (DisplaySize{1024, 768}));
  EXPECT_EQ(host.MonitorEdid(), edid);
}

TEST(SdlHostMonitorsTest, EachOfTwoOutputsCanBeChosenAndTheFrameFillsIt) {
  NestedXServer x(NestedXServer::Kind::kTwoOutputs, 640, 480);
  if (!x.ok()) GTEST_SKIP() << "no Xwayland on weston for this test: " << x.error();
  const std::vector<uint8_t> edid = NamedEdid("SECOND");
  // Only the second output gets an EDID, so the first must keep its connector's name and an empty
  // block; mixing up the outputs would show in both.
  ASSERT_TRUE(SetOutputEdid(edid, 1));
  SdlHost host;
  const std::vector<MonitorInfo> monitors = host.Monitors();
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_TRUE(monitors[0].edid.empty());
  EXPECT_EQ(monitors[1].edid, edid) << "each output's own";
  const std::vector<std::vector<int>> rects = {{0, 0, 640, 480}, {640, 0, 640, 480}};
  const std::vector<std::string> names = {monitors[0].connector, "SECOND"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("monitor " + std::to_string(i + 1));
    const MonitorInfo& m = monitors[static_cast<size_t>(i)];
    EXPECT_EQ(std::vector<int>({m.x, m.y, m.width, m.height}), rects[static_cast<size_t>(i)]);
    EXPECT_EQ(m.connector.rfind("XWAYLAND", 0), 0u) << m.connector;
    EXPECT_EQ(m.name, names[static_cast<size_t>(i)]);
    EXPECT_GT(m.refresh_mhz, 1000);

    std::string error;
    ASSERT_TRUE(host.ChooseMonitor(i, &error)) << error;
    ASSERT_TRUE(host.OpenFrame(640, 480, &error)) << error;
    // Lets the host handle the events that opening the window caused before the window's place is
    // read.
    host.PollEvents(InputDemand::kPump);
    EXPECT_EQ(x.WindowRect("rastex"), rects[static_cast<size_t>(i)]) << "the window covers it";
    // A smaller frame of a mode the output has: the display switches, on that output.
    ASSERT_TRUE(host.OpenFrame(320, 200, &error)) << error;
    host.PollEvents(InputDemand::kPump);
    // Only the corner is compared, as the size depends on the mode chosen; the corner alone tells
    // which output the window is on.
    const std::vector<int> switched = x.WindowRect("rastex");
    ASSERT_EQ(switched.size(), 4u);
    EXPECT_EQ(switched[0], m.x);
    EXPECT_EQ(switched[1], m.y);
    const DisplayInfo info = host.Display();
    EXPECT_EQ(info.name, "display " + std::to_string(i) + " (" + m.name + ")");
    EXPECT_EQ(host.MonitorEdid(), m.edid);
    // The desktop's size is still reported as 640x480 after the 320x200 frame was opened, not the
    // size of the switched mode.
    EXPECT_EQ(info.desktop_width, 640);
    EXPECT_EQ(info.desktop_height, 480);
    EXPECT_EQ(host.DisplayModes().back(), (DisplaySize{640, 480}));
    // Closed so that the next round chooses its monitor with no frame open.
    host.CloseFrame();
  }
  std::string error;
  EXPECT_FALSE(host.ChooseMonitor(2, &error));
}

// Chosen while a frame is open, the other monitor gets the window at once, showing what it showed.
TEST(SdlHostMonitorsTest, AMonitorChosenWhileAFrameIsOpenTakesTheWindow) {
  NestedXServer x(NestedXServer::Kind::kTwoOutputs, 640, 480);
  if (!x.ok()) GTEST_SKIP() << "no Xwayland on weston for this test: " << x.error();
  const std::vector<uint8_t> edid = NamedEdid("SECOND");
  ASSERT_TRUE(SetOutputEdid(edid, 1));
  SdlHost host;
  std::string error;
  ASSERT_TRUE(host.OpenFrame(640, 480, &error)) << error;
  host.PollEvents(InputDemand::kPump);
  ASSERT_EQ(x.WindowRect("rastex"), (std::vector<int>{0, 0, 640, 480}));
  // In the order of the rounds, not of the monitors: monitor index 1 comes first and finds its
  // place at 1 - 1 = 0.
  const std::vector<std::vector<int>> rects = {{640, 0, 640, 480}, {0, 0, 640, 480}};
  // The window opens on monitor 0, so going to 1 and then back to 0 makes each choice a real move.
  for (int i : {1, 0}) {
    SCOPED_TRACE("monitor " + std::to_string(i + 1));
    ASSERT_TRUE(host.ChooseMonitor(i, &error)) << error;
    host.PollEvents(InputDemand::kPump);
    EXPECT_EQ(x.WindowRect("rastex"), rects[static_cast<size_t>(1 - i)]);
    EXPECT_EQ(host.MonitorEdid(), i == 1 ? edid : std::vector<uint8_t>{});
    EXPECT_EQ(host.Display().name.find("SECOND") != std::string::npos, i == 1)
        << host.Display().name;
  }
}

// Waits for the host to report a change of the monitors, as the program's polls would see it.
bool SeesMonitorsChange(SdlHost& host) {
  // A bound for a broken server, far beyond any machine's speed.
  for (int i = 0; i < 600; ++i) {
    // Polls before waiting, so a change that is already queued is reported at once.
    if (host.PollEvents(InputDemand::kPump).monitors_changed) return true;
    host.WaitForInput(100);
  }
  return false;
}

TEST(SdlHostMonitorsTest, AChangeOfTheScreensSizeIsReportedAndAnsweredFor) {
  NestedXServer x(NestedXServer::Kind::kResizable, 1024, 768);
  if (!x.ok()) GTEST_SKIP() << "no Xephyr for this test: " << x.error();
  SdlHost host;
  std::string error;
  ASSERT_TRUE(host.OpenFrame(640, 480, &error)) << error;
  // One size below the 1024x768 the server starts with and one above it, so both shrinking and
  // growing must be noticed; the 640x480 frame fits either.
  for (const DisplaySize size : {DisplaySize{800, 600}, DisplaySize{1280, 960}}) {
    const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(text);
    ASSERT_EQ(x.Run("xrandr -s " + text), 0);
    // Has to come before the checks below, since it pumps the events through which the host learns
    // of the new size.
    EXPECT_TRUE(SeesMonitorsChange(host));
    EXPECT_EQ(host.Display().desktop_width, size.width);
    EXPECT_EQ(host.Display().desktop_height, size.height);
    EXPECT_EQ(host.DisplayModes().back(), size) << "nothing larger than the desktop now";
    const std::vector<MonitorInfo> monitors = host.Monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].width, size.width);
    EXPECT_EQ(monitors[0].height, size.height);
  }
}

}  // namespace
}  // namespace rastex
