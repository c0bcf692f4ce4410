// rastex-shot --all: every screen as a PNG file, the same bytes each time, refused with 2 when
// the directory cannot take them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "support/temp_dir.h"

namespace rastex {
namespace {

namespace fs = std::filesystem;

using ExportRun = testing::ShotProcess;

// Exports the screens with rastex-shot --all and checks the result from outside: file names,
// printed lines, decoded pixels and the text stored in the pictures. One export is made, or picked
// up ready-made, before the first test and shared through static pointers; tests that need another
// run give it a different directory under the scratch root. What the files should hold comes from
// a list of names, a table of digests, the patterns' own geometry and a scenario run with the same
// keys. Tests must leave the shared export untouched, since the others read it too.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file that cannot be opened gives an empty vector, not an error, so callers have to notice that
// themselves.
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
  // Names without their size: the loop below turns "grid" and "800x600" into "grid-800x600.png". A
  // new screen in the export needs its name here, or both tests that compare the whole set fail.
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
      "monitor",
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
      "further",
      "inversion-1",
      "inversion-2",
      "inversion-3",
      "inversion-4",
      "inversion-5",
      "inversion-6",
      "inversion-7",
      "inversion-8",
      "uniformity-5",
      "uniformity-10",
      "uniformity-25",
      "uniformity-50",
      "uniformity-75",
      "channelsteps-red",
      "channelsteps-green",
      "channelsteps-blue",
      "videorange",
      "ramp-grey",
      "ramp-red",
      "ramp-green",
      "ramp-blue",
      "ramp-redblue",
      "ramp-greenmagenta",
      "viewingangle",
      "sharpness",
      "subpixel",
      "channelgamma-red",
      "channelgamma-green",
      "channelgamma-blue",
      "channelgamma-srgb",
      "dimming-centre",
      "dimming-corner",
      "chroma",
      "motion",
      "motion-object",
      "motion-ghosting",
      "motion-pursuit",
      "motion-sequence",
      "motion-counter",
      "motion-gratings",
  };
  const char* kSizes[] = {"640x480", "800x600", "1024x768", "1280x1024"};
  // These do not follow the screen-times-size rule: the title has no 1280x1024 file, and the
  // 16-colour menu comes in one size.
  std::set<std::string> files = {"title-640x480.png", "title-800x600.png", "title-1024x768.png",
                                 "menu16-640x480.png"};
  for (const char* screen : kScreens) {
    for (const char* size : kSizes) files.insert(std::string(screen) + "-" + size + ".png");
  }
  return files;
}

// The export ctest makes once for all tests (RASTEX_EXPORT_FIXTURE), or one of our own.
ExportRun* FirstExport(const fs::path& root, fs::path* dir) {
  // A variable that is set but empty counts as not set.
  if (const char* fixture = std::getenv("RASTEX_EXPORT_FIXTURE"); fixture && *fixture) {
    *dir = fixture;
    auto* run = new ExportRun;
    // concat appends without a separator, so the program's output is looked for beside the
    // directory, not in it: for "x/all" in "x/all.out", "x/all.err" and "x/all.status".
    run->out = ReadText(fs::path(fixture).concat(".out"));
    run->err = ReadText(fs::path(fixture).concat(".err"));
    const std::string status = ReadText(fs::path(fixture).concat(".status"));
    // Without a status file the run counts as failed: -1 makes SetUp stop each test.
    run->status = status.empty() ? -1 : std::atoi(status.c_str());
    return run;
  }
  *dir = root / "first";
  return new ExportRun(Shot({"--all", dir->string()}, root));
}

// One export shared by the tests that only read it; each test gets its own scratch space.
class ExportTest : public ::testing::Test {
 protected:
  // root_ has to exist before FirstExport, which uses it as scratch space and may put the export
  // below it. dir_ starts as an empty path that FirstExport fills in. What is allocated here
  // belongs to the suite until TearDownTestSuite deletes it.
  static void SetUpTestSuite() {
    root_ = new fs::path(testing::PrivateTempDir() / "export");
    fs::create_directories(*root_);
    dir_ = new fs::path;
    first_ = FirstExport(*root_, dir_);
  }
  static void TearDownTestSuite() {
    // Only the scratch tree is removed. dir_ may name an export that was handed in through the
    // environment, and that one is not this suite's to delete.
    fs::remove_all(*root_);
    delete first_;
    delete root_;
    delete dir_;
  }
  // Runs before each test, after the shared export was made, so a failed export shows up as its
  // own stderr and not as a long row of missing files.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(testing::kPictureCarrier))
        << "build rastex-shot first: " << testing::kPictureCarrier;
    ASSERT_EQ(first_->status, 0) << first_->err;
  }
  static fs::path Dir() { return *dir_; }
  // Failure to decode is recorded but does not stop the test, because a fatal assertion cannot be
  // used in a function that returns a value. Callers that index into the pixels should check the
  // size first.
  static DecodedPng Decode(const std::string& file) {
    DecodedPng png;
    EXPECT_TRUE(DecodeRgbPng(ReadBytes(Dir() / file), png)) << file;
    return png;
  }

  static fs::path* root_;
  static fs::path* dir_;
  static ExportRun* first_;
};

fs::path* ExportTest::root_ = nullptr;
fs::path* ExportTest::dir_ = nullptr;
ExportRun* ExportTest::first_ = nullptr;

// The classic screens as the first version drew them: FNV-1a (64 bits) of the decoded width and
// height (32-bit little-endian each) and RGB pixels. The menu gains buttons and page 2 its text
// with the program, pages 1 and 3 their last line (Esc leaves); no other classic screen may move
// a pixel.
struct ClassicScreen {
  const char* file;
  uint64_t digest;
};
const ClassicScreen kClassicScreens[] = {
    {"colourfields-blue-1024x768.png", 0x68d802714d8de888ull},
    {"colourfields-blue-1280x1024.png", 0x55ca641799a22816ull},
    {"colourfields-blue-640x480.png", 0x8554fed52dfff580ull},
    {"colourfields-blue-800x600.png", 0x682aa1c30a1fdf42ull},
    {"colourfields-green-1024x768.png", 0x267f8d4356bc9fe0ull},
    {"colourfields-green-1280x1024.png", 0x03a753228b58275eull},
    {"colourfields-green-640x480.png", 0x550f64b8c73eb9d8ull},
    {"colourfields-green-800x600.png", 0xebc55dbc87bf87caull},
    {"colourfields-red-1024x768.png", 0x1c064458af39ff38ull},
    {"colourfields-red-1280x1024.png", 0x44622321d8359ac6ull},
    {"colourfields-red-640x480.png", 0x5d808d9902db2900ull},
    {"colourfields-red-800x600.png", 0x0d38a6ca7df07532ull},
    {"colourfields-white-1024x768.png", 0xd5533cca8bd233c0ull},
    {"colourfields-white-1280x1024.png", 0x95361dd7c25bc59eull},
    {"colourfields-white-640x480.png", 0xbcb0d5524743e648ull},
    {"colourfields-white-800x600.png", 0x00fb39b657cbc54aull},
    {"grid-1024x768.png", 0xc1b80f7fe2ab3f67ull},
    {"grid-1280x1024.png", 0x790cbcb54b8aa2eaull},
    {"grid-640x480.png", 0x68cb95534420837bull},
    {"grid-800x600.png", 0xb1cc19317019803dull},
    {"info-1-1024x768.png", 0x0f769b3b8d1ff1e8ull},
    {"info-1-1280x1024.png", 0x2450fe78758912bbull},
    {"info-1-640x480.png", 0xc375f501496047f0ull},
    {"info-1-800x600.png", 0x302e46355457afc1ull},
    {"info-3-1024x768.png", 0x6a0d602bc3522b78ull},
    {"info-3-1280x1024.png", 0xeb20ef07bb9903b9ull},
    {"info-3-640x480.png", 0xc33f5f0ea5112ab2ull},
    {"info-3-800x600.png", 0x88664171c617b84full},
    {"moire-1024x768.png", 0xa364fa8715d1f258ull},
    {"moire-1280x1024.png", 0x27ac1cd12414162aull},
    {"moire-640x480.png", 0xd7857a42707b30c4ull},
    {"moire-800x600.png", 0xdc26a410590aeb62ull},
    {"pump-bright-1024x768.png", 0x4803c3a88ec5e3e1ull},
    {"pump-bright-1280x1024.png", 0xf8e91e216c0e7a6aull},
    {"pump-bright-640x480.png", 0x15971defa68816b5ull},
    {"pump-bright-800x600.png", 0xb4332802113d3f67ull},
    {"pump-dark-1024x768.png", 0xf19eb669673bcf31ull},
    {"pump-dark-1280x1024.png", 0x62f0f6ec1d6e48eaull},
    {"pump-dark-640x480.png", 0xb126c69229145ea5ull},
    {"pump-dark-800x600.png", 0x6ad7b0cbb4fd8d7full},
    {"testcard-neg-1024x768.png", 0x1844c38380e5d310ull},
    {"testcard-neg-1280x1024.png", 0x74d1ee07aa4d8b74ull},
    {"testcard-neg-640x480.png", 0x287f188d321f9f2aull},
    {"testcard-neg-800x600.png", 0x7fd0ad602903b672ull},
    {"testcard-pos-1024x768.png", 0x2ea6cb41b7d3c3abull},
    {"testcard-pos-1280x1024.png", 0x50e7f9b6775cfcb0ull},
    {"testcard-pos-640x480.png", 0x01cfc79a5ccaa7a5ull},
    {"testcard-pos-800x600.png", 0x20a4f06844b2e04aull},
    {"testcard-text-neg-1024x768.png", 0xde6cf52bbe348b65ull},
    {"testcard-text-neg-1280x1024.png", 0x0933f3089c1b6088ull},
    {"testcard-text-neg-640x480.png", 0xb9758fcfaf48f968ull},
    {"testcard-text-neg-800x600.png", 0xa48afe6c4cb3c2c0ull},
    {"testcard-text-pos-1024x768.png", 0x18072231be01dbf1ull},
    {"testcard-text-pos-1280x1024.png", 0xd1182959887bb67eull},
    {"testcard-text-pos-640x480.png", 0x2211ab381b0ba43aull},
    {"testcard-text-pos-800x600.png", 0x5e96834b16a3a745ull},
    {"text-neg-1024x768.png", 0xa95052d13e02b122ull},
    {"text-neg-1280x1024.png", 0x505d6746fd67d2c8ull},
    {"text-neg-640x480.png", 0xda99334fd07089bcull},
    {"text-neg-800x600.png", 0xfdc2226f1a110065ull},
    {"text-pos-1024x768.png", 0xab46b3e8968c1e72ull},
    {"text-pos-1280x1024.png", 0x780cccf686be818cull},
    {"text-pos-640x480.png", 0x18a882e3a9df64f0ull},
    {"text-pos-800x600.png", 0x391347b1baa445fdull},
    {"title-1024x768.png", 0x7c9cfad6257139afull},
    {"title-640x480.png", 0xd3b50027dd08a609ull},
    {"title-800x600.png", 0xc83fc8585579e45bull},
};

// XOR comes before the multiplication, as FNV-1a demands; the other order would change every
// digest in the table. The product is meant to wrap at 64 bits. Hashing the size as well tells
// apart pictures with the same pixels in rows of another length.
uint64_t PixelDigest(const DecodedPng& png) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h](uint8_t b) {
    h ^= b;
    h *= 0x100000001b3ull;
  };
  for (uint32_t v : {static_cast<uint32_t>(png.width), static_cast<uint32_t>(png.height)}) {
    // Shifting gives the low byte first whatever the host's byte order: 640 is 0x280 and goes in
    // as 80 02 00 00.
    for (int i = 0; i < 4; ++i) add(static_cast<uint8_t>(v >> (8 * i)));
  }
  for (uint8_t b : png.rgb) add(b);
  return h;
}

TEST_F(ExportTest, ClassicScreensAreThePixelsTheyAlwaysWere) {
  for (const ClassicScreen& screen : kClassicScreens) {
    // Not fatal, so one run names all the screens that moved.
    EXPECT_EQ(PixelDigest(Decode(screen.file)), screen.digest) << screen.file;
  }
}

std::set<std::string> FileNames(const fs::path& dir) {
  std::set<std::string> names;
  // Takes whatever the directory holds, so a stray file left by the export shows up in the
  // comparison.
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
    // ReadBytes returns nothing for a file it cannot read, and two such results would compare
    // equal.
    EXPECT_GT(bytes.size(), 100u);
    // Compared inside EXPECT_TRUE so that a difference does not print the bytes of both pictures.
    EXPECT_TRUE(bytes == ReadBytes(second / name)) << "the second export differs";
  }
}

TEST_F(ExportTest, EachWrittenFileIsNamedOnALineOfItsOwn) {
  std::set<std::string> listed;
  std::istringstream lines(first_->out);
  for (std::string line; std::getline(lines, line);) {
    // The paths are compared as written, so a ready-made export must have been run with the same
    // spelling of the directory that the environment variable gives.
    EXPECT_EQ(fs::path(line).parent_path(), Dir()) << line;
    // insert reports false for a name already in the set; the set alone would hide a line printed
    // twice.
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
  // The whole map is compared, so an additional text entry fails as well as a missing one.
  EXPECT_EQ(png.TextMap(), kText) << "no time chunk, nothing else";

  // The same switches and keys as in the file's text, played in this process, give the picture to
  // compare with.
  const auto screen = testing::RunScenario({.switches = {"/v256", "/nologo"}, .keys = "F2 F6"});
  ASSERT_EQ(screen.width(), 800);
  int wrong = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const auto rgb = screen.Rgb(x, y);
      // Three bytes per pixel, row after row: pixel (1, 1) starts at (800 + 1) * 3 = 2403.
      const uint8_t* got = &png.rgb[(static_cast<size_t>(y) * 800 + x) * 3];
      // The scenario gives DAC values, which are widened to 8 bits before the comparison.
      // Mismatches are counted because a check per byte could report up to 1,440,000 failures.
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
    // The first pixel of each step in the ramp's top row: level 3 is read at x1 + 3 * w. Six bits
    // could hold only 64 of these 256 levels.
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
  // Grey comes ninth among the pure colours, so it takes eight Spaces after F1 opens the first.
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
    // The inverse check below is symmetrical and would pass with the two files swapped; this
    // settles which one is bright.
    EXPECT_EQ(bright.rgb[0], 255) << "the bright frame is white at its edge";
    int not_inverse = 0;
    // A sum of 255 is not enough, since 100 and 155 would pass too: each byte must also be fully
    // off or fully on.
    for (size_t i = 0; i < bright.rgb.size(); ++i) {
      not_inverse +=
          bright.rgb[i] + dark.rgb[i] != 255 || (bright.rgb[i] != 0 && bright.rgb[i] != 255);
    }
    EXPECT_EQ(not_inverse, 0);
    EXPECT_EQ(bright.TextMap().at("idle"), "25 ms");
    // The bright frame is known to have the entry by now, so a total of 1 means that the dark one
    // has none.
    EXPECT_EQ(bright.TextMap().count("idle") + dark.TextMap().count("idle"), 1u);
  }
}

TEST_F(ExportTest, ADirectoryThatCannotTakeTheFilesIsRefusedWithTwo) {
  const fs::path file = *root_ / "a-file";
  std::ofstream(file) << "not a directory";
  // A plain file, a path that leads through that file, and a directory that exists but takes no
  // new files.
  const fs::path kDirs[] = {file, file / "below", "/proc"};
  for (const fs::path& dir : kDirs) {
    SCOPED_TRACE(dir.string());
    const ExportRun r = Shot({"--all", dir.string()}, *root_);
    EXPECT_EQ(r.status, 2);
    // The program prints a line for each file it has written, so empty output stands for no files.
    EXPECT_EQ(r.out, "") << "nothing was written";
    EXPECT_NE(r.err.find(dir.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("export directory"), std::string::npos) << r.err;
  }
}

// A folder that fills up keeps no part of a picture: the export stops at the first file it
// cannot write whole.
TEST_F(ExportTest, AFullFolderKeepsNoHalfWrittenPicture) {
  const fs::path dir = *root_ / "full";
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered. The child inherits it, and since the hard limit stays, this
  // process may raise its own again without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ExportRun r = Shot({"--all", dir.string()}, *root_);
  // Restored straight after the run and before any check, because the limit also holds for this
  // process and would hit whatever it or later tests write.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "") << "no file was written";
  // This is the system's text for EFBIG. A write beyond the limit also raises SIGXFSZ, which ends
  // a process by default, so the program has to outlive that signal to report the error.
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  // The directory was not made by this test: is_empty throws if the program did not create it.
  EXPECT_TRUE(fs::is_empty(dir)) << "nothing is left behind";
}

}  // namespace
}  // namespace rastex
