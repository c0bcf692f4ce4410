// What the program is told of an output: its panel size as it stands, and the maker and model
// from the EDID of the kernel connector that bears the output's name.
#include "platform/wayland/outputs.h"

#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/edid/edid.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace rastex::wayland {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> FixtureEdid() {
  std::ifstream in(std::string(RASTEX_SOURCE_DIR) +
                   "/tests/edid/data/Digital_ASUS_AUS2705_C1855B76F770.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  return edid::EdidFileBytes(text.str(), &error).value_or(std::vector<uint8_t>{});
}

// A /sys/class/drm of two cards: the EDID under card1-DP-2, an empty one under card0-HDMI-A-1.
fs::path FakeDrm(const std::vector<uint8_t>& edid) {
  const fs::path root = testing::PrivateTempDir() / "drm";
  fs::create_directories(root / "card1-DP-2");
  fs::create_directories(root / "card0-HDMI-A-1");
  fs::create_directories(root / "card0");
  std::ofstream(root / "card1-DP-2" / "edid", std::ios::binary)
      .write(reinterpret_cast<const char*>(edid.data()), static_cast<std::streamsize>(edid.size()));
  std::ofstream(root / "card0-HDMI-A-1" / "edid");
  return root;
}

TEST(OutputsTest, TheEdidComesFromTheConnectorOfTheOutputsName) {
  const std::vector<uint8_t> edid = FixtureEdid();
  ASSERT_FALSE(edid.empty());
  const std::string drm = FakeDrm(edid).string();
  struct Case {
    std::string connector;
    size_t bytes;
  };
  for (const Case& c : {Case{"DP-2", edid.size()}, Case{"HDMI-A-1", 0}, Case{"DP-1", 0},
                        Case{"", 0}, Case{"../card1-DP-2", 0}, Case{"2", 0}}) {
    EXPECT_EQ(ConnectorEdid(c.connector, drm).size(), c.bytes) << c.connector;
  }
  EXPECT_EQ(ConnectorEdid("DP-2", drm), edid);
  std::vector<std::string> refusals;
  EXPECT_TRUE(ConnectorEdid("HDMI-A-1", drm, &refusals).empty());
  EXPECT_TRUE(refusals.empty()) << "an empty file is a connector without a monitor";
}

TEST(OutputsTest, AnEdidFileThatCannotBeReadIsNamed) {
  const fs::path drm = FakeDrm(FixtureEdid());
  const fs::path edid = drm / "card0-HDMI-A-1" / "edid";
  for (const testing::HostileFile& f : testing::HostileFiles()) {
    SCOPED_TRACE(f.name);
    testing::PointAt(edid, f);
    std::vector<std::string> refusals;
    EXPECT_TRUE(ConnectorEdid("HDMI-A-1", drm.string(), &refusals).empty());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(edid.string()), std::string::npos) << refusals[0];
    EXPECT_NE(refusals[0].find(f.why), std::string::npos) << refusals[0];
  }
}

TEST(OutputsTest, AMonitorIsNamedByItsEdidElseByWhatTheCompositorSays) {
  const std::string drm = FakeDrm(FixtureEdid()).string();
  Output with_edid;
  with_edid.name = "DP-2";
  with_edid.description = "ASUSTek VG27AQL1A";
  with_edid.mode_width = 2560;
  with_edid.mode_height = 1440;
  with_edid.transform = WL_OUTPUT_TRANSFORM_90;
  with_edid.scale = 2;
  with_edid.x = 1920;
  with_edid.refresh_mhz = 143912;
  const MonitorInfo m = MonitorOf(with_edid, drm);
  EXPECT_EQ(m.connector, "DP-2");
  EXPECT_EQ(m.maker, "AUS");
  EXPECT_EQ(m.model, "VG27AQL1A");
  EXPECT_EQ(m.name, "VG27AQL1A");
  EXPECT_EQ(m.edid, FixtureEdid());
  // Turned a quarter: the panel stands.
  EXPECT_EQ(m.width, 1440);
  EXPECT_EQ(m.height, 2560);
  EXPECT_EQ(m.x, 1920);
  EXPECT_EQ(m.scale, 2.0);
  EXPECT_EQ(m.refresh_mhz, 143912);

  Output virtual_output;
  virtual_output.name = "X11-1";
  virtual_output.description = "X11 output 1";
  virtual_output.model = "headless";
  EXPECT_EQ(MonitorOf(virtual_output, drm).name, "X11 output 1");
  EXPECT_TRUE(MonitorOf(virtual_output, drm).maker.empty());
  virtual_output.description.clear();
  EXPECT_EQ(MonitorOf(virtual_output, drm).name, "X11-1");
  virtual_output.name.clear();
  EXPECT_EQ(MonitorOf(virtual_output, drm).name, "headless");
}

}  // namespace
}  // namespace rastex::wayland
