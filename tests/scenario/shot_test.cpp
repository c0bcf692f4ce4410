// rastex-shot as a user runs it: its transcript, its end line and the screen file it writes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/shot_process.h"
#include "support/temp_dir.h"

namespace rastex {
namespace {

using ShotRun = testing::ShotProcess;

ShotRun Shot(const std::vector<std::string>& args) {
  return testing::RunShotProcess(args, testing::PrivateTempDir().string());
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(testing::kPictureCarrier))
        << "build rastex-shot first: " << testing::kPictureCarrier;
    dir_ = testing::PrivateTempDir() / "shot";
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ShotTest, MenuRunPrintsTheConsoleAndWaits) {
  const auto png = dir_ / "menu.png";
  const ShotRun r = Shot({"--out", png.string(), "/v256", "/nologo"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\n\nwaiting\n");
  const std::vector<uint8_t> bytes = ReadFile(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  const auto be32 = [&](size_t at) {
    return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
  };
  EXPECT_EQ(be32(16), 640);
  EXPECT_EQ(be32(20), 480);
}

TEST_F(ShotTest, RawScreenEqualsTheInProcessRun) {
  const auto raw = dir_ / "f2.raw";
  const ShotRun r = Shot({"--keys", "F2 AltT", "--out", raw.string(), "--", "/v256", "/nologo"});
  ASSERT_EQ(r.status, 0);
  const std::vector<uint8_t> bytes = ReadFile(raw);
  ASSERT_EQ(bytes.size(), 4u + 800 * 600);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 800);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 600);
  const auto same = testing::RunScenario({.switches = {"/v256", "/nologo"}, .keys = "F2 AltT"});
  ASSERT_EQ(same.width(), 800);
  EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.end(), same.frame.pixels().begin()));
}

struct EndCase {
  std::vector<std::string> args;
  std::string last_line;
};

TEST_F(ShotTest, TheLastLineTellsHowTheRunEnded) {
  const EndCase kCases[] = {
      {{"--keys", "x", "/v256", "/nologo"}, "exit 0"},
      {{"/h"}, "exit 1"},
      {{"--no-vesa", "--answer", "n", "/v256"}, "exit 0"},
      {{"--no-vesa", "--answer", "j", "--keys", "F4", "/v256", "/nologo"}, "waiting"},
      {{"--display", "640x480,800x600", "--keys", "F4", "--", "/v256", "/nologo"}, "waiting"},
      {{"--answer", "\\x6a", "--keys", "x", "--", "/nologo"}, "exit 0"},
      {{"--display", "640x400", "--answer", "j"}, "exit 1"},
      {{"--no-mouse", "--date", "2026-12-24T18:00:00", "--seed", "7", "--keys", "F11 Right x",
        "/v256", "/nologo"},
       "waiting"},
      {{"--idle", "500", "--keys", "F8", "/v256", "/nologo"}, "waiting"},
      {{"--idle", "500", "--keys", "F5 x", "/v256", "/nologo"}, "exit 0"},
  };
  for (const EndCase& c : kCases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const ShotRun r = Shot(c.args);
    EXPECT_EQ(r.status, 0);
    ASSERT_GE(r.out.size(), c.last_line.size() + 1);
    EXPECT_EQ(r.out.substr(r.out.size() - c.last_line.size() - 1), c.last_line + "\n");
    EXPECT_TRUE(r.out.size() == c.last_line.size() + 1 ||
                r.out[r.out.size() - c.last_line.size() - 2] == '\n')
        << "the end line stands on a line of its own";
  }
}

TEST_F(ShotTest, BadCommandLinesAreRefusedWithTwo) {
  const std::vector<std::vector<std::string>> kBad = {
      {"--keys"},
      {"--bogus"},
      {"--out", "screen.gif"},
      {"--display", "640by480"},
      {"--display", "640x480,"},
      {"--seed", "-3"},
      {"--date", "yesterday"},
      {"--answer", "\\q"},
      {"--keys", "NoSuchKey"},
      {"--idle", "soon"},
      {"--all"},
      {"--all", "dir", "--keys", "F5"},
      {"--all", "dir", "/v256"},
      {"--all", "dir", "--size", "0x0"},
      {"--all", "dir", "--size", "100000x100000"},
      {"--all", "dir", "--size", "abc"},
      {"--all", "dir", "--size", "1920x1080,320x200"},
      {"--all", "dir", "--size", "4000x480"},  // wider than 32:9
      {"--size", "1920x1080"},                 // only with --all
  };
  for (const auto& args : kBad) {
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    const ShotRun r = Shot(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "nothing ran";
    EXPECT_NE(r.err.find("rastex-shot: "), std::string::npos) << r.err;
  }
}

"--idle", "--report-steps", "--buttons", "--all", "--size", "nativ", "waiting", "exit N"
}) {
}

TEST_F(ShotTest, HelpDocumentsTheOptions) {
  const ShotRun r = Shot({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option :
       {"--keys", "--out", "--no-vesa", "--no-mouse", "--display", "--answer", "--date", "--seed",
        "--idle", "--report-steps", "--buttons", "--all", "--size", "nativ", "waiting", "exit N"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace rastex
