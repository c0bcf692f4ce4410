// Saving the screen into folders that go wrong in every way a file system can: the save is
// refused with a message that names the place, the run goes on, nothing half-written is left
// and nothing is written through a link.
#include "platform/image/screenshot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/hostile_files.h"
#include "support/png_decode.h"
#include "support/temp_dir.h"

namespace rastex {
namespace {

namespace fs = std::filesystem;

// 2026-12-24 01:30:00 local time, whatever the zone.
std::time_t FixedTime() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 24;
  t.tm_hour = 1;
  t.tm_min = 30;
  t.tm_isdst = -1;
  return std::mktime(&t);
}
constexpr const char* kName = "rastex-20261224-013000.png";

// Noise compresses badly, so the file is large enough to hit a small size limit.
Surface NoisyFrame() {
  Surface s(96, 64);
  uint32_t x = 12345;
  for (uint8_t& p : s.pixels()) {
    x = x * 1103515245 + 12345;
    p = static_cast<uint8_t>(x >> 16);
  }
  return s;
}

DacPalette DistinctColours() {
  DacPalette dac;
  for (int i = 0; i < 256; ++i) {
    dac.Entry(i)[0] = static_cast<uint8_t>(i & 63);
    dac.Entry(i)[1] = static_cast<uint8_t>((i * 7) & 63);
    dac.Entry(i)[2] = static_cast<uint8_t>(i >> 2);
  }
  return dac;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in `dir` (nothing when it cannot be read).
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.insert(it->path().filename().string());
  }
  return names;
}

bool IsWholePng(const fs::path& path, int width, int height) {
  testing::DecodedPng png;
  return testing::DecodeRgbPng(ReadFile(path), png) && png.width == width && png.height == height;
}

class ScreenshotTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = testing::TestTempDir();
    fs::create_directories(root_ / "shots");
    fs::create_directories(root_ / "outside");
  }
  void TearDown() override {
    if (mounted_) umount2((root_ / "shots").c_str(), MNT_DETACH);
    fs::permissions(root_ / "shots", fs::perms::owner_all);
  }

  ScreenshotResult Save(const std::string& folder, Language lang = Language::kGerman) {
    return SaveScreenshot(frame_, dac_, folder, FixedTime(), lang);
  }

  // The folder read-only: mounted so where that is allowed (permissions do not stop root),
  // else by its permissions. False when neither keeps files out.
  bool MakeShotsReadOnly() {
    const fs::path shots = root_ / "shots";
    if (mount("tmpfs", shots.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0) {
      mounted_ = true;
      return true;
    }
    fs::permissions(shots, fs::perms::owner_read | fs::perms::owner_exec);
    const int probe = open((shots / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (probe < 0) return true;
    close(probe);
    fs::remove(shots / "probe");
    return false;
  }

  fs::path root_;
  bool mounted_ = false;
  Surface frame_ = NoisyFrame();
  DacPalette dac_ = DistinctColours();
};

// A folder where the save must fail; `Setup` makes it under the test's root and returns the
// folder to save into, or nullopt when this machine cannot make it.
struct Refusal {
  const char* name;
  std::function<std::optional<std::string>(ScreenshotTest&, const fs::path&)> setup;
  const char* said;  // what the message must hold besides the place
};

TEST_F(ScreenshotTest, AFolderThatCannotTakeTheFileRefusesItAndSaysWhere) {
  const Refusal kRefusals[] = {
      {"missing folder",
       [](ScreenshotTest&, const fs::path& root) { return (root / "none").string(); },
       "No such file or directory"},
      {"symlink loop",
       [](ScreenshotTest&, const fs::path& root) {
         fs::create_symlink(root / "loop", root / "loop");
         return (root / "loop").string();
       },
       "Too many levels of symbolic links"},
      {"over-long path",
       [](ScreenshotTest&, const fs::path& root) {
         std::string path = root.string();
         while (path.size() < 5000) path += "/long-folder-name";
         return path;
       },
       "File name too long"},
      {"read-only folder",
       [](ScreenshotTest& t, const fs::path& root) -> std::optional<std::string> {
         if (!t.MakeShotsReadOnly()) return std::nullopt;
         return (root / "shots").string();
       },
       ""},
  };
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.name);
    const std::optional<std::string> folder = r.setup(*this, root_);
    if (!folder) {
      std::cout << "left out here: " << r.name << "\n";
      continue;
    }
    const ScreenshotResult result = Save(*folder);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.message.rfind("rastex: Bildschirm nicht gespeichert: ", 0), 0u)
        << result.message;
    EXPECT_NE(result.message.find(folder->substr(folder->size() - 20)), std::string::npos)
        << result.message;
    EXPECT_NE(result.message.find(r.said), std::string::npos) << result.message;
    EXPECT_EQ(result.message.back(), '\n');
  }
  EXPECT_EQ(Names(root_ / "shots"), std::set<std::string>{});
  EXPECT_EQ(Names(root_ / "outside"), std::set<std::string>{});
}

// Full is the same to the save whether the disk, a quota or a file size limit says so: nothing
// of the file is left, under its name or any other. The limit needs no privileges; a small
// file system is mounted where that is allowed.
TEST_F(ScreenshotTest, AFullFolderKeepsNoPartOfTheFile) {
  const fs::path shots = root_ / "shots";
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 2048;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ScreenshotResult limited = Save(shots.string());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_FALSE(limited.saved);
  EXPECT_NE(limited.message.find("File too large"), std::string::npos) << limited.message;
  EXPECT_NE(limited.message.find(kName), std::string::npos) << limited.message;
  EXPECT_EQ(Names(shots), std::set<std::string>{});

  if (mount("tmpfs", shots.c_str(), "tmpfs", 0, "size=8k") != 0) {
    std::cout << "left out here: a small file system (cannot mount one)\n";
    return;
  }
  mounted_ = true;
  const ScreenshotResult full = Save(shots.string());
  EXPECT_FALSE(full.saved);
  EXPECT_NE(full.message.find("No space left on device"), std::string::npos) << full.message;
  EXPECT_EQ(Names(shots), std::set<std::string>{});
}

TEST_F(ScreenshotTest, AWorkingDirectoryThatWasRemovedIsRefused) {
  const int back = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(back, 0);
  fs::create_directories(root_ / "gone");
  ASSERT_EQ(chdir((root_ / "gone").c_str()), 0);
  fs::remove(root_ / "gone");
  const ScreenshotResult result = Save(".");
  ASSERT_EQ(fchdir(back), 0);
  close(back);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(
      result.message.rfind("rastex: Bildschirm nicht gespeichert: ./" + std::string(kName), 0), 0u)
      << result.message;
}

// A name already there, as a file, a symlink to nowhere (planted where the next save goes) or
// a symlink to a file, is never written over or through: the save takes the next number.
TEST_F(ScreenshotTest, ANameAlreadyTakenIsNeverWrittenOverOrThrough) {
  const fs::path shots = root_ / "shots";
  std::ofstream(root_ / "outside" / "kept.png") << "someone else's";
  fs::create_symlink(root_ / "outside" / "planted.png", shots / kName);
  fs::create_symlink(root_ / "outside" / "kept.png", shots / "rastex-20261224-013000-2.png");
  std::ofstream(shots / "rastex-20261224-013000-3.png") << "an older picture";

  const ScreenshotResult first = Save(shots.string());
  const ScreenshotResult second = Save(shots.string());  // the same second once more
  ASSERT_TRUE(first.saved) << first.message;
  ASSERT_TRUE(second.saved) << second.message;
  const fs::path four = shots / "rastex-20261224-013000-4.png";
  const fs::path five = shots / "rastex-20261224-013000-5.png";
  EXPECT_EQ(first.message, "rastex: Bildschirm gespeichert: " + four.string() + "\n");
  EXPECT_EQ(second.message, "rastex: Bildschirm gespeichert: " + five.string() + "\n");

  EXPECT_TRUE(IsWholePng(four, 96, 64));
  EXPECT_TRUE(IsWholePng(five, 96, 64));
  EXPECT_EQ(Names(root_ / "outside"), std::set<std::string>{"kept.png"});
  const std::vector<uint8_t> kept = ReadFile(root_ / "outside" / "kept.png");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "someone else's");
  const std::vector<uint8_t> older = ReadFile(shots / "rastex-20261224-013000-3.png");
  EXPECT_EQ(std::string(older.begin(), older.end()), "an older picture");
  EXPECT_TRUE(fs::is_symlink(shots / kName));
  EXPECT_EQ(Names(shots).size(), 5u) << "no temporary file is left";
}

TEST_F(ScreenshotTest, AFolderNameWithControlCharactersIsPrintedEscaped) {
  const fs::path odd = root_ / "shots" / "\x1b]0;title\x07";
  fs::create_directories(odd);
  const ScreenshotResult result = Save(odd.string());
  ASSERT_TRUE(result.saved) << result.message;
  EXPECT_EQ(result.message.find('\x1b'), std::string::npos);
  EXPECT_NE(result.message.find("\\x1b]0;title\\x07/" + std::string(kName)), std::string::npos)
      << result.message;
  EXPECT_TRUE(IsWholePng(odd / kName, 96, 64));
}

// Where the pictures go: as desktop tools find the folder.
struct FolderCase {
  const char* name;
  const char* env_pictures;  // $XDG_PICTURES_DIR, nullptr: unset
  const char* user_dirs;     // user-dirs.dirs in the config folder, nullptr: none
  std::string expected;      // with "HOME" for the home folder
};

TEST(PicturesFolderTest, TheEnvironmentThenUserDirsThenHome) {
  const fs::path home = testing::PrivateTempDir() / "home";
  fs::create_directories(home / "config");
  const FolderCase kCases[] = {
      {"environment first", "/srv/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/pics"},
      {"user-dirs with $HOME", nullptr,
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "HOME/Bilder"},
      {"user-dirs absolute, escaped quote", nullptr,
       "  XDG_PICTURES_DIR=\"/data/my \\\"pics\\\"\"\n", "/data/my \"pics\""},
      {"the last line counts", nullptr,
       "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "HOME/New"},
      {"a relative path is not one", nullptr, "XDG_PICTURES_DIR=\"Bilder\"\n", "HOME"},
      {"$HOMEWORK is not $HOME", nullptr, "XDG_PICTURES_DIR=\"$HOMEWORK\"\n", "HOME"},
      {"no closing quote", nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "HOME"},
      {"commented out", nullptr, "#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "HOME"},
      {"no file", nullptr, nullptr, "HOME"},
      {"an empty environment value", "", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "HOME/Bilder"},
  };
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  for (const FolderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.env_pictures != nullptr) {
      setenv("XDG_PICTURES_DIR", c.env_pictures, 1);
    } else {
      unsetenv("XDG_PICTURES_DIR");
    }
    fs::remove(home / "config" / "user-dirs.dirs");
    if (c.user_dirs != nullptr) std::ofstream(home / "config" / "user-dirs.dirs") << c.user_dirs;
    std::string expected = c.expected;
    if (expected.rfind("HOME", 0) == 0) expected = home.string() + expected.substr(4);
    EXPECT_EQ(PicturesFolder(), expected);
  }
  // Without $XDG_CONFIG_HOME the file is looked for in ~/.config.
  unsetenv("XDG_PICTURES_DIR");
  unsetenv("XDG_CONFIG_HOME");
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  EXPECT_EQ(PicturesFolder(), (home / "Fotos").string());
}

// A user-dirs.dirs that is no such file counts as none, and the user is told which and why.
TEST(PicturesFolderTest, AHostileUserDirsFileIsRefusedWithAMessage) {
  const fs::path home = testing::PrivateTempDir() / "hostile-home";
  fs::create_directories(home / ".config");
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  const fs::path user_dirs = home / ".config" / "user-dirs.dirs";
  for (const testing::HostileFile& f : testing::HostileFiles()) {
    SCOPED_TRACE(f.name);
    testing::PointAt(user_dirs, f);
    std::string warning;
    EXPECT_EQ(PicturesFolder(&warning), home.string());
    EXPECT_EQ(warning.rfind("rastex: Bilderordner nicht gelesen: " + user_dirs.string() + ": ", 0),
              0u)
        << warning;
    EXPECT_NE(warning.find(f.why), std::string::npos) << warning;
  }
  fs::remove(user_dirs);
  std::string warning;
  EXPECT_EQ(PicturesFolder(&warning), home.string());
  EXPECT_EQ(warning, "") << "no file is nothing to say";
}

// The line says what happened in the run's language.
TEST_F(ScreenshotTest, TheLineIsInTheRunsLanguage) {
  const fs::path shots = root_ / "shots";
  const ScreenshotResult saved = Save(shots.string(), Language::kEnglish);
  EXPECT_EQ(saved.message, "rastex: screen saved: " + (shots / kName).string() + "\n");
  const ScreenshotResult refused = Save((root_ / "missing").string(), Language::kEnglish);
  EXPECT_FALSE(refused.saved);
  EXPECT_EQ(refused.message.rfind("rastex: screen not saved: ", 0), 0u) << refused.message;
}

}  // namespace
}  // namespace rastex
