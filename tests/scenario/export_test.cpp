// rastex-shot --all: every screen as a PNG file, the same bytes each time, refused with 2 when
// the directory cannot take them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "patterns/flat_panel.h"
#include "support/png_decode.h"
#include "support/scenario.h"
#include "support/shot_process.h"

namespace rastex {
namespace {

namespace fs = std::filesystem;

using ExportRun = testing::ShotProcess;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

ExportRun Shot(const std::vector<std::string>& args, const fs::path& scratch) {
  return testing::RunShotProcess(args, scratch.string());
}

using testing::DecodedPng;
using testing::DecodeRgbPng;

// What a user expects to find after an export.
std::set<std::string> ExpectedFiles() {
  const char* kScreens[] = {
      "menu",
      "testcard-neg",
      "testcard-pos",
      "testcard-text-neg",
      "testcard-text-pos",
      "grid",
      "colourfields-white",
      "colourfields-red",
      "colourfields-green",
      "colourfields-blue",
      "pump-bright",
      "pump-dark",
      "moire",
      "text-neg",
      "text-pos",
      "info-1",
      "info-2",
      "info-3",
      "keys",
      "more",
      "pure-black",
      "pure-white",
      "pure-red",
      "pure-green",
      "pure-blue",
      "pure-cyan",
      "pure-magenta",
      "pure-yellow",
      "pure-grey",
      "greys-grey",
      "greys-red",
      "greys-green",
      "greys-blue",
      "levels",
      "gamma",
      "clockphase-1",
      "clockphase-2",
      "clockphase-3",
      "clockphase-4",
      "clockphase-5",
      "clockphase-6",
      "clockphase-7",
      "clockphase-8",
      "safearea",
  };
  const char* kSizes[] = {"640x480", "800x600", "1024x768", "1280x1024"};
  std::set<std::string> files = {"title-640x480.png", "title-800x600.png", "title-1024x768.png",
                                 "menu16-640x480.png"};
  for (const char* screen : kScreens) {
    for (const char* size : kSizes) files.insert(std::string(screen) + "-" + size + ".png");
  }
  return files;
}

// One export shared by the tests that only read it; each test gets its own scratch space.
class ExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() /
                         ("rastex-export-test-" + std::to_string(::getpid())));
    fs::create_directories(*root_);
    first_ = new ExportRun(Shot({"--all", (*root_ / "first").string()}, *root_));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete first_;
    delete root_;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(testing::kPictureCarrier))
        << "build rastex-shot first: " << testing::kPictureCarrier;
    ASSERT_EQ(first_->status, 0) << first_->err;
  }
  static fs::path Dir() { return *root_ / "first"; }
  static DecodedPng Decode(const std::string& file) {
    DecodedPng png;
    EXPECT_TRUE(DecodeRgbPng(ReadBytes(Dir() / file), png)) << file;
    return png;
  }

  static fs::path* root_;
  static ExportRun* first_;
};

fs::path* ExportTest::root_ = nullptr;
ExportRun* ExportTest::first_ = nullptr;

std::set<std::string> FileNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST_F(ExportTest, TwoExportsGiveTheSameFilesByteForByte) {
  const fs::path second = *root_ / "second";
  const ExportRun again = Shot({"--all", second.string()}, *root_);
  ASSERT_EQ(again.status, 0) << again.err;
  const std::set<std::string> names = FileNames(Dir());
  EXPECT_EQ(names, ExpectedFiles());
  EXPECT_EQ(FileNames(second), names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadBytes(Dir() / name);
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_TRUE(bytes == ReadBytes(second / name)) << "the second export differs";
  }
}

TEST_F(ExportTest, EachWrittenFileIsNamedOnALineOfItsOwn) {
  std::set<std::string> listed;
  std::istringstream lines(first_->out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(fs::path(line).parent_path(), Dir()) << line;
    EXPECT_TRUE(listed.insert(fs::path(line).filename()).second) << "listed twice: " << line;
  }
  EXPECT_EQ(listed, ExpectedFiles());
}

TEST_F(ExportTest, AFileIsTheScreenItsKeysReachAndSaysSo) {
  const DecodedPng png = Decode("grid-800x600.png");
  ASSERT_EQ(png.width, 800);
  ASSERT_EQ(png.height, 600);
  const std::map<std::string, std::string> kText = {
      {"program", "rastex"},
      {"version", RASTEX_VERSION},
      {"screen", "grid"},
      {"mode", "800x600, 256 colours"},
      {"switches", "/v256 /nologo"},
      {"keys", "F2 F6"},
  };
  EXPECT_EQ(png.TextMap(), kText) << "no time chunk, nothing else";

  const auto screen = testing::RunScenario({.switches = {"/v256", "/nologo"}, .keys = "F2 F6"});
  ASSERT_EQ(screen.width(), 800);
  int wrong = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const auto rgb = screen.Rgb(x, y);
      const uint8_t* got = &png.rgb[(static_cast<size_t>(y) * 800 + x) * 3];
      for (int c = 0; c < 3; ++c) wrong += got[c] != DacTo8Bit(rgb[c]);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The flat-panel patterns leave the program on an 8-bit DAC: their files hold its values
// exactly, not rounded through 6 bits.
TEST_F(ExportTest, EightBitPatternsKeepTheirExactValues) {
  const DecodedPng ramp = Decode("greys-grey-1280x1024.png");
  ASSERT_EQ(ramp.width, 1280);
  const GreyScaleLayout g = GreyScaleGeometry(1280, 1024);
  const int w = g.ramp_level_width;
  for (int v = 0; v < 256; ++v) {
    const uint8_t* px = &ramp.rgb[(static_cast<size_t>(g.ramp.y1) * 1280 + g.ramp.x1 + v * w) * 3];
    ASSERT_EQ(px[0], v);
    ASSERT_EQ(px[1], v);
    ASSERT_EQ(px[2], v);
  }
  const DecodedPng gamma = Decode("gamma-640x480.png");
  const Box solid = GammaGeometry(640, 480).solid[0];
  EXPECT_EQ(gamma.rgb[(static_cast<size_t>(solid.y1) * 640 + solid.x1) * 3], 174);
  const DecodedPng grey = Decode("pure-grey-800x600.png");
  EXPECT_EQ(grey.rgb[0], 128);
  EXPECT_EQ(grey.TextMap().at("keys"),
            "F2 AltW F1 Space Space Space Space Space Space Space Space");
}

TEST_F(ExportTest, ThePumpFramesAreEachOthersInverse) {
  for (const char* size : {"640x480", "1280x1024"}) {
    SCOPED_TRACE(size);
    const DecodedPng bright = Decode(std::string("pump-bright-") + size + ".png");
    const DecodedPng dark = Decode(std::string("pump-dark-") + size + ".png");
    ASSERT_EQ(bright.rgb.size(), dark.rgb.size());
    ASSERT_FALSE(bright.rgb.empty());
    EXPECT_EQ(bright.rgb[0], 255) << "the bright frame is white at its edge";
    int not_inverse = 0;
    for (size_t i = 0; i < bright.rgb.size(); ++i) {
      not_inverse +=
          bright.rgb[i] + dark.rgb[i] != 255 || (bright.rgb[i] != 0 && bright.rgb[i] != 255);
    }
    EXPECT_EQ(not_inverse, 0);
    EXPECT_EQ(bright.TextMap().at("idle"), "25 ms");
    EXPECT_EQ(bright.TextMap().count("idle") + dark.TextMap().count("idle"), 1u);
  }
}

TEST_F(ExportTest, ADirectoryThatCannotTakeTheFilesIsRefusedWithTwo) {
  const fs::path file = *root_ / "a-file";
  std::ofstream(file) << "not a directory";
  const fs::path kDirs[] = {file, file / "below", "/proc"};
  for (const fs::path& dir : kDirs) {
    SCOPED_TRACE(dir.string());
    const ExportRun r = Shot({"--all", dir.string()}, *root_);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "nothing was written";
    EXPECT_NE(r.err.find(dir.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("export directory"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace rastex
