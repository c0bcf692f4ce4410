// Where the real screen's EDID is found: a RandR output's property, else the kernel's connectors.
#include "platform/sdl/monitor_edid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"
#include "platform/sdl/sdl_host.h"
#include "x_server.h"

// Last: Xlib's macros (None, Success) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace rastex {
namespace {

namespace fs = std::filesystem;
using testing::XServer;

// A base block that lists `width` x `height` as its one detailed timing (checksum left out: the
// choice of connector does not need it).
std::vector<uint8_t> EdidListing(int width, int height, uint8_t serial) {
  std::vector<uint8_t> b(128, 0);
  const uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::copy(std::begin(header), std::end(header), b.begin());
  // The serial goes into the block so that two listings can differ beyond their timing, and an
  // equality check tells which one came back.
  b[12] = serial;
  b[18] = 1;
  b[19] = 4;
  // The first detailed timing descriptor starts at byte 54. Its clock is little-endian in units of
  // 10 kHz: 0x3A02 is 14850.
  uint8_t* d = &b[54];
  d[0] = 0x02;  // 148.5 MHz
  d[1] = 0x3A;
  d[2] = static_cast<uint8_t>(width);
  d[3] = 0x18;
  // Sizes are 12 bits wide: the low byte stands alone, the upper four bits go in the high nibble
  // here. 1920 is 0x780, giving 0x80 in d[2] and 0x71 here; the low nibble 1 belongs to the
  // blanking, 0x118 or 280 pixels.
  d[4] = static_cast<uint8_t>((width >> 8) << 4 | 0x01);
  d[5] = static_cast<uint8_t>(height);
  d[6] = 0x2D;
  d[7] = static_cast<uint8_t>((height >> 8) << 4);
  return b;
}

// Builds a folder shaped like the kernel's /sys/class/drm, one subfolder per connector, so the
// search runs without real monitors.
class SdlHostDrmEdidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("rastex-drm-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Connector(const std::string& name, const char* status, const std::vector<uint8_t>& edid) {
    fs::create_directories(dir_ / name);
    // Both streams are temporaries, closed at the end of their statement, so the files are
    // complete before a search reads them.
    std::ofstream(dir_ / name / "status") << status << "\n";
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
  // The disconnected DP-2 does not count although it lists this size, and with two candidates left
  // there is no single monitor to fall back on.
  EXPECT_TRUE(sdl::DrmEdid(3840, 2160, dir).empty()) << "two monitors, neither lists it";
  EXPECT_TRUE(sdl::DrmEdid(1280, 1024, dir).empty());
  // This leaves one connected monitor with an EDID; the empty eDP-1 does not make the fallback
  // ambiguous.
  fs::remove_all(dir_ / "card0-DP-1");
  EXPECT_EQ(sdl::DrmEdid(3840, 2160, dir), full_hd) << "the only monitor there is";
  EXPECT_TRUE(sdl::DrmEdid(1920, 1080, (dir_ / "missing").string()).empty());
}

// Gives the output that shows the screen an EDID property, as a real monitor's driver does.
bool SetOutputEdid(const std::vector<uint8_t>& edid) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  bool set = false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources != nullptr && resources->noutput > 0) {
    const Atom atom = XInternAtom(display, RR_PROPERTY_RANDR_EDID, False);
    XRRChangeOutputProperty(display, resources->outputs[0], atom, XA_INTEGER, 8, PropModeReplace,
                            edid.data(), static_cast<int>(edid.size()));
    // Waits until the server has handled the request, so the property is there when the host asks
    // over its own connection.
    XSync(display, False);
    set = true;
  }
  if (resources != nullptr) XRRFreeScreenResources(resources);
  XCloseDisplay(display);
  return set;
}

// In the returned AX, AL 0x4F means the function is supported and AH is the status: 0x004F is
// success, 0x014F a failure.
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
  const auto answer = sdl::RandrEdid(nullptr, 0, 0);
  ASSERT_TRUE(answer.has_value()) << "the X server has RandR";
  EXPECT_TRUE(answer->empty());

  const auto edid = EdidListing(1024, 768, 7);
  ASSERT_TRUE(SetOutputEdid(edid));
  // The same host answered empty before, so the property must be looked up anew.
  EXPECT_EQ(host.MonitorEdid(), edid);
  EXPECT_EQ(DdcCapabilities(pc), 0x004F);
  // The fallback is a non-empty block, so a missing answer fails here too; just an empty one
  // passes.
  EXPECT_TRUE(sdl::RandrEdid(nullptr, 5000, 5000).value_or(edid).empty())
      << "no output shows that point";
}

}  // namespace
}  // namespace rastex
