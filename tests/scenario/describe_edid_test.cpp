// rastex-shot --describe-edid and --edid as a user runs them from the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/hostile_files.h"
#include "support/shot_process.h"
#include "support/temp_dir.h"

namespace rastex {
namespace {

namespace fs = std::filesystem;

// Runs rastex-shot on EDID files that are sound, damaged or unreadable and checks its exit status,
// standard output and standard error. The expected text is split into two constants so that each
// test can put its own checksum line between them. The fixture parses the stored hex dump into
// bytes; tests change a copy, write it into the temporary directory and pass its path to the
// program. The last test instead compares whole monitor pages written for different display sizes.
const fs::path kData = fs::path(RASTEX_SOURCE_DIR) / "tests/edid/data";
const std::string kAoc = (kData / "Analog_AOC_AOC2050_82AE9A3F8E6D.txt").string();

// What the reference reading stored with the AOC 2050 says, in our words.
constexpr char kAocDescription[] =
    "manufacturer AOC\n"
    "product 8272\n"
    "made 2012 week 21\n"
    "size 44x25 cm\n"
    "name 2050\n"
    "preferred 1600x900 60.000 Hz\n"
    "modes 640x480@60 640x480@67 640x480@73 640x480@75 720x400@70 800x600@56 800x600@60 "
    "800x600@72 800x600@75 832x624@75 1024x768@60 1024x768@70 1024x768@75 1280x720@60 "
    "1600x900@60\n"
    "version 1.3\n"
    "native 1600x900\n";
// The keys after the checksum's.
constexpr char kAocMore[] =
    "serial DXBC5HA014159\n"
    "input analog\n"
    "gamma 2.20\n"
    "red 0.6376 0.3486\n"
    "green 0.3300 0.6083\n"
    "blue 0.1542 0.0585\n"
    "white 0.3134 0.3291\n"
    "coverage-srgb 89.0\n"
    "coverage-dci-p3 70.6\n"
    "coverage-bt2020 50.7\n"
    "hdr -\n"
    "colorimetry -\n"
    "vrr -\n"
    "interface -\n"
    "bit-depth -\n"
    "blocks 1/1\n";

class DescribeEdidTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::TestTempDir(); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path goes to another process.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  testing::ShotProcess Shot(const std::vector<std::string>& args) {
    return testing::RunShotProcess(args, dir_.string());
  }
  static std::vector<uint8_t> AocBytes() {
    std::vector<uint8_t> bytes;
    std::ifstream in(kAoc);
    std::string line;
    std::getline(in, line);  // heading
    // The hex part ends at the first line with a dash, or at the end of the file; a blank line
    // adds no bytes.
    while (std::getline(in, line) && line.find('-') == std::string::npos) {
      // Two digits and a space make a step of 3: "00 FF" gives bytes at i = 0 and 3, then 6 + 1 <
      // 5 fails. Adding to i, not subtracting from the unsigned size, keeps an empty line from
      // wrapping round.
      for (size_t i = 0; i + 1 < line.size(); i += 3) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
      }
    }
    return bytes;
  }
  fs::path dir_;
};

TEST_F(DescribeEdidTest, HexTextAndBinaryGiveTheSameFacts) {
  const std::vector<uint8_t> bytes = AocBytes();
  ASSERT_EQ(bytes.size(), 128u);
  // The dump as text and its bytes in binary must give the same output, down to an empty stderr.
  for (const std::string& file : {kAoc, Write("aoc.bin", bytes)}) {
    const testing::ShotProcess r = Shot({"--describe-edid", file});
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    EXPECT_EQ(r.out, std::string(kAocDescription) + "checksum ok\n" + kAocMore) << file;
    EXPECT_EQ(r.err, "") << file;
  }
}

TEST_F(DescribeEdidTest, AWrongChecksumIsReadAndSaid) {
  std::vector<uint8_t> bytes = AocBytes();
  // Byte 127 is the block's checksum, so flipping its lowest bit spoils the sum and leaves the
  // described facts as they were.
  bytes[127] ^= 0x01;
  const testing::ShotProcess r = Shot({"--describe-edid", Write("bad-sum.bin", bytes)});
  // A wrong checksum is a warning, not a refusal: the status stays 0, and the facts before and
  // after the checksum line are still printed in full.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(kAocDescription) + "checksum wrong in block 0\n" + kAocMore);
  EXPECT_NE(r.err.find("checksum of block 0 is wrong"), std::string::npos) << r.err;
}

TEST_F(DescribeEdidTest, WhatIsNoEdidEndsWithTwoAndSaysWhy) {
  std::vector<uint8_t> half = AocBytes();
  // The first 64 bytes still hold the header, so the complaint has to be about the length.
  half.resize(64);
  struct Case {
    std::string file;
    const char* said;
  };
  // The files are written while this array is built, before the first run; missing.bin is never
  // written.
  const Case cases[] = {
      {(dir_ / "missing.bin").string(), "No such file"},
      {dir_.string(), "(a directory)"},
      {Write("empty.bin", {}), "no bytes"},
      {Write("garbage.bin", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x00}),
       "no EDID header"},
      {Write("words.txt", {'n', 'o', ' ', 'h', 'e', 'x', '\n'}), "without hex"},
      {Write("lone.txt", {'0', '0', ' ', 'f', '\n'}), "lone hex digit"},
      {Write("half.bin", half), "64 of 128 bytes"},
  };
  for (const Case& c : cases) {
    const testing::ShotProcess r = Shot({"--describe-edid", c.file});
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  const testing::ShotProcess r = Shot({"--edid", (dir_ / "missing.bin").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--edid"), std::string::npos) << r.err;
}

// Files that never end or never open are refused at once, by both options, with their reason;
// a name that would command the terminal reaches it escaped; an empty name is no name.
TEST_F(DescribeEdidTest, HostileAndEmptyNamesEndWithTwoAtOnce) {
  for (const testing::HostileFile& f : testing::HostileFiles()) {
    for (const char* option : {"--describe-edid", "--edid"}) {
      SCOPED_TRACE(f.name + " " + option);
      const testing::ShotProcess r = Shot({option, f.path.string()});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(std::string(option) + ": " + f.path.string() + ": "), std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find(f.why_english), std::string::npos) << r.err;
    }
  }
  std::vector<uint8_t> bytes = AocBytes();
  bytes[127] ^= 0x01;
  // The wrong checksum is needed here: a good file leaves stderr empty, so the name would not be
  // printed at all.
  const std::string odd = Write("bad\x1b]0;owned\x07.bin", bytes);
  const testing::ShotProcess r = Shot({"--describe-edid", odd});
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad\\x1b]0;owned\\x07.bin"), std::string::npos) << r.err;

  for (const char* option : {"--describe-edid", "--edid", "--out", "--seed", "--all"}) {
    SCOPED_TRACE(option);
    const testing::ShotProcess empty = Shot({option, ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out, "") << "nothing run";
    EXPECT_EQ(empty.err,
              "rastex-shot: " + std::string(option) + " needs a value, not an empty one\n");
  }
}

// The page's 1:1 line follows --display, the display's own size: the same monitor page differs
// only where the display's size makes it (the two readings are checked in the page's tests).
TEST_F(DescribeEdidTest, TheMonitorPageFollowsTheDisplayGiven) {
  std::vector<std::vector<uint8_t>> screens;
  // The first size comes again at the end: equal pages there show that the first two differ
  // because of the display and not by chance between runs. The third run writes to the first one's
  // file name, so each page has to be read inside the loop.
  for (const char* display : {"1600x900", "1280x1024", "1600x900"}) {
    const std::string out = (dir_ / (std::string(display) + ".raw")).string();
    const testing::ShotProcess r = Shot({"--edid", kAoc, "--display", display, "--keys", "AltM",
                                         "--out", out, "--", "/v256", "/nologo"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(out, std::ios::binary);
    screens.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Two empty files would pass the equality check below.
  EXPECT_GT(screens[0].size(), 4u);
  EXPECT_NE(screens[0], screens[1]);
  EXPECT_EQ(screens[0], screens[2]);
}

}  // namespace
}  // namespace rastex
