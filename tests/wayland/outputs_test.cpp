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

// The bytes of the EDID kept as text in the test data. Text that EdidFileBytes turns down gives an
// empty vector and the error is dropped, so a test that rests on the bytes has to check for that
// itself.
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
  // PrivateTempDir is the same for every call in one process, so a later call may find this tree
  // already there: create_directories accepts folders that exist, and opening the files for
  // writing empties them first.
  const fs::path root = testing::PrivateTempDir() / "drm";
  fs::create_directories(root / "card1-DP-2");
  fs::create_directories(root / "card0-HDMI-A-1");
  // A card's own folder, with no connector in its name and no edid file, so that the lookup also
  // meets an entry that is no connector.
  fs::create_directories(root / "card0");
  std::ofstream(root / "card1-DP-2" / "edid", std::ios::binary)
      .write(reinterpret_cast<const char*>(edid.data()), static_cast<std::streamsize>(edid.size()));
  // The unnamed stream creates the file and closes it at once, which leaves it with zero bytes.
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
  // The name must be all that follows the card's prefix: "2" is only the tail of card1-DP-2, and
  // "../card1-DP-2" would reach a real folder if it were joined into a path. An empty name and the
  // absent DP-1 find nothing either.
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
    // A new list for each file, so the count of one below is this file's refusal alone.
    std::vector<std::string> refusals;
    EXPECT_TRUE(ConnectorEdid("HDMI-A-1", drm.string(), &refusals).empty());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(edid.string()), std::string::npos) << refusals[0];
    EXPECT_NE(refusals[0].find(f.why), std::string::npos) << refusals[0];
  }
}

// The name falls through four sources: the EDID's model, the description, the output's name, the
// output's model. Clearing them in turn brings up the next.
TEST(OutputsTest, AMonitorIsNamedByItsEdidElseByWhatTheCompositorSays) {
  const std::string drm = FakeDrm(FixtureEdid()).string();
  Output with_edid;
  with_edid.name = "DP-2";
  // Differs from the EDID's model, so the name expected below shows which of the two was taken.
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

  // The fake tree has no connector X11-1, so there is no EDID and the maker stays empty.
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

// wl_output's scale is a whole number (KWin says 2 at 150 %); the logical size that xdg_output
// tells gives the fractional one.
TEST(OutputsTest, TheScaleIsTheLogicalSizesWhereTheCompositorTellsIt) {
  struct Case {
    int mode_width, mode_height;
    int32_t transform;
    int scale;
    int logical_width, logical_height;
    double expected;
  };
  for (const Case& c : {
           // The scale is the turned mode over the logical size: 2560x1440 turned is 1440x2560,
           // and 1440 / 960 = 1.5. Whole logical sizes make it inexact, as 1920 / 1097 is about
           // 1.7502, yet exactly 1.75 is expected. With either size missing, wl_output's scale
           // stands.
           Case{1920, 1080, WL_OUTPUT_TRANSFORM_NORMAL, 2, 1280, 720, 1.5},
           Case{1920, 1080, WL_OUTPUT_TRANSFORM_NORMAL, 2, 1536, 864, 1.25},
           Case{1920, 1080, WL_OUTPUT_TRANSFORM_NORMAL, 2, 1097, 617, 1.75},  // 1097.14 rounded
           Case{2560, 1440, WL_OUTPUT_TRANSFORM_90, 2, 720, 1280, 2.0},
           Case{2560, 1440, WL_OUTPUT_TRANSFORM_270, 2, 960, 1707, 1.5},
           Case{3840, 2160, WL_OUTPUT_TRANSFORM_NORMAL, 2, 3840, 2160, 1.0},
           Case{3840, 2160, WL_OUTPUT_TRANSFORM_NORMAL, 2, 0, 0, 2.0},  // no xdg_output
           Case{0, 0, WL_OUTPUT_TRANSFORM_NORMAL, 3, 1280, 720, 3.0},   // no mode yet
       }) {
    Output o;
    o.mode_width = c.mode_width;
    o.mode_height = c.mode_height;
    o.transform = c.transform;
    o.scale = c.scale;
    o.logical_width = c.logical_width;
    o.logical_height = c.logical_height;
    // The folder does not exist, so no EDID plays a part. EXPECT_EQ compares the doubles exactly,
    // so an unrounded quotient would fail.
    EXPECT_EQ(MonitorOf(o, "/nonexistent").scale, c.expected)
        << c.mode_width << "x" << c.mode_height << " as " << c.logical_width << "x"
        << c.logical_height;
  }
}

}  // namespace
}  // namespace rastex::wayland
