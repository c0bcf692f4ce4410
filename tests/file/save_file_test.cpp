// Replacing a file whole: what was there is either the old file or the new one, never part of
// either, and a symlink in the way is replaced rather than written through.
#include "platform/file/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace rastex {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so a check against non-empty text also proves that
// it exists.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Lists one level, directories included; comparing the whole set reveals a temporary file left
// behind under whatever name.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class SaveFileTest : public ::testing::Test {
 protected:
  // "elsewhere" is made for each test and therefore belongs in each expected listing of dir_.
  void SetUp() override {
    dir_ = testing::TestTempDir();
    fs::create_directories(dir_ / "elsewhere");
  }
  fs::path dir_;
};

TEST_F(SaveFileTest, ReplacesAFileWholeAndASymlinkItselfNotWhatItPointsTo) {
  // The old content is the longer one, so overwriting in place without truncating would leave its
  // tail after "new".
  std::ofstream(dir_ / "screen.png") << "an older and much longer file than the new one";
  std::ofstream(dir_ / "elsewhere" / "target") << "not ours";
  fs::create_symlink(dir_ / "elsewhere" / "target", dir_ / "link.png");
  std::string error;
  ASSERT_TRUE(SaveFile((dir_ / "screen.png").string(), Bytes("new"), &error)) << error;
  ASSERT_TRUE(SaveFile((dir_ / "link.png").string(), Bytes("via link?"), &error)) << error;
  EXPECT_EQ(Contents(dir_ / "screen.png"), "new");
  // The link must have become a regular file with the new bytes, while its former target keeps its
  // own.
  EXPECT_FALSE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(Contents(dir_ / "link.png"), "via link?");
  EXPECT_EQ(Contents(dir_ / "elsewhere" / "target"), "not ours");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"elsewhere", "link.png", "screen.png"}));
}

TEST_F(SaveFileTest, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  std::ofstream(dir_ / "screen.png") << "the old picture";
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges. Of the 5000
  // bytes at most 100 fit, and the save fails while writing.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool ok = SaveFile((dir_ / "screen.png").string(), std::vector<uint8_t>(5000, 7), &error);
  // The limit holds for the whole process, so it is restored before any check on the result can
  // end the test or write a report.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, (dir_ / "screen.png").string() + ": File too large");
  EXPECT_EQ(Contents(dir_ / "screen.png"), "the old picture");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"elsewhere", "screen.png"}));
}

TEST_F(SaveFileTest, APathThatNamesNoFileIsRefusedWithItsName) {
  // A directory, the same directory with a trailing slash, and a file whose parent does not exist.
  const std::string kPaths[] = {(dir_ / "elsewhere").string(), (dir_ / "elsewhere/").string(),
                                (dir_ / "none" / "x.png").string()};
  for (const std::string& path : kPaths) {
    std::string error;
    EXPECT_FALSE(SaveFile(path, Bytes("x"), &error)) << path;
    EXPECT_NE(error.find(dir_.string()), std::string::npos) << error;
  }
  // The missing parent "none" must not have been created, nor a temporary left in either
  // directory.
  EXPECT_EQ(Names(dir_), std::set<std::string>{"elsewhere"});
  EXPECT_TRUE(Names(dir_ / "elsewhere").empty());
}

}  // namespace
}  // namespace rastex
