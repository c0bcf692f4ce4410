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

// Each call is one separate run of the tool. A refused or failed run comes back as a status with
// its output rather than as an exception, so the tests on bad arguments read it like any other.
ShotRun Shot(const std::vector<std::string>& args) {
  return testing::RunShotProcess(args, testing::PrivateTempDir().string());
}

// Reads in binary mode so that no byte is altered. A file that cannot be opened gives an empty
// vector, not an error, which is why callers check the size before they index into the result.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test an empty directory of its own and removes it afterwards. Tests may therefore
// count on finding there only what they wrote, as the directory listing in
// TheScreenFileIsWrittenWholeOrNotAtAll does.
class ShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp skips the test body, so an unbuilt tree gives this one hint instead
    // of a row of confusing failures.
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
  // The two newlines are the program's console text; the tool's own end line follows them.
  EXPECT_EQ(r.out, "\n\nwaiting\n");
  const std::vector<uint8_t> bytes = ReadFile(png);
  // A PNG has an 8-byte signature, then the header chunk's length and type, then the width at
  // offset 16 and the height at 20. The last byte read is number 23, so more than 24 bytes make
  // the reads below valid.
  ASSERT_GT(bytes.size(), 24u);
  // Byte 0 of the signature is not a letter; the name starts at byte 1.
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
  // PNG stores numbers with the high byte first: 640 is 00 00 02 80, and 2 * 256 + 128 = 640.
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
  // The raw dump is a 4-byte header and then one byte per pixel: 4 + 480000 = 480004 bytes.
  ASSERT_EQ(bytes.size(), 4u + 800 * 600);
  // Width and height are 16 bits each, low byte first, unlike in the PNG. 800 is stored as 20 03,
  // and 32 + 3 * 256 = 800.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 800);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 600);
  const auto same = testing::RunScenario({.switches = {"/v256", "/nologo"}, .keys = "F2 AltT"});
  ASSERT_EQ(same.width(), 800);
  // The comparison starts after the header. It ties the separate process to RunScenario, so what
  // the scenario tests show about a frame also holds for the file a user gets.
  EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.end(), same.frame.pixels().begin()));
}

// The end line is given without its newline; the test adds it.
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
    // Must stop the test when it fails: the sizes are unsigned, so the subtraction below would
    // wrap to a huge offset and substr would throw.
    ASSERT_GE(r.out.size(), c.last_line.size() + 1);
    // For the output "\n\nexit 0\n", 9 characters long, the offset is 9 - 6 - 1 = 2 and the tail
    // is "exit 0\n".
    EXPECT_EQ(r.out.substr(r.out.size() - c.last_line.size() - 1), c.last_line + "\n");
    // Either the end line is the whole output, or a newline stands right before it (index 9 - 6 -
    // 2 = 1 in the same example). The first test also keeps the index from wrapping below zero.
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
      {"--monitors", "1920x1080,"},
      {"--monitors", "1920x1080@/proc/nope/edid.bin"},
  };
  for (const auto& args : kBad) {
    // Some cases are a lone option, so the second word is added only where there is one.
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    const ShotRun r = Shot(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "nothing ran";
    // Only the prefix is checked, so the wording of each message may change freely.
    EXPECT_NE(r.err.find("rastex-shot: "), std::string::npos) << r.err;
  }
}

// Several monitors side by side, each with its EDID where given; /m2 opens on the second.
TEST_F(ShotTest, MonitorsAreGivenSideBySide) {
  const std::string edid = std::string(RASTEX_SOURCE_DIR) + "/tests/fuzz/corpus/edid/aus2705.bin";
  // The first --monitors belongs to rastex-shot and sets up the screens; the one after "--" goes
  // to the program, which lists them. The second monitor starts at x 1920, the width of the first.
  const ShotRun listed = Shot({"--monitors", "1920x1080,2560x1440@" + edid, "--", "--monitors"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(
      listed.out.find("1: Virtual-1, 1920x1080+0+0, Skalierung 1, 60,00 Hz\n"
                      "2: Virtual-2 AUS VG27AQL1A, 2560x1440+1920+0, Skalierung 1, 60,00 Hz\n"),
      std::string::npos)
      << listed.out;
  const std::filesystem::path png = dir_ / "second.png";
  const ShotRun second = Shot({"--monitors", "1920x1080,2560x1440@" + edid, "--keys", "F12",
                               "--out", png.string(), "--", "/v256", "/nologo", "/m2"});
  EXPECT_EQ(second.err, "");
  const std::vector<uint8_t> bytes = ReadFile(png);
  ASSERT_GT(bytes.size(), 24u);
  // Widening to uint32_t before the shift keeps the result unsigned, to match the 2560u and 1440u
  // below. 1440 is 00 00 05 A0: 5 * 256 + 160.
  const auto be32 = [&](size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  EXPECT_EQ(be32(16), 2560u) << "the second monitor's own size";
  EXPECT_EQ(be32(20), 1440u);
}

// The screen file is written whole or not at all; a failure is said once, with the path and the
// reason, and a symlink at the path is replaced, not written through.
TEST_F(ShotTest, TheScreenFileIsWrittenWholeOrNotAtAll) {
  // No file can be created at such a path under /proc, whatever rights the test runs with.
  // Comparing the whole of stderr also catches a message printed twice.
  const ShotRun missing = Shot({"--out", "/proc/nope/x.png", "/v256", "/nologo"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "rastex-shot: cannot write /proc/nope/x.png: No such file or directory\n");

  const auto png = dir_ / "menu.png";
  // The unnamed stream closes at the end of this statement, so the text is in the file before the
  // tool runs.
  std::ofstream(dir_ / "target") << "not the screen";
  std::filesystem::create_symlink(dir_ / "target", png);
  const ShotRun linked = Shot({"--out", png.string(), "/v256", "/nologo"});
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_FALSE(std::filesystem::is_symlink(png));
  const std::vector<uint8_t> target = ReadFile(dir_ / "target");
  EXPECT_EQ(std::string(target.begin(), target.end()), "not the screen");
  const std::vector<uint8_t> menu = ReadFile(png);
  ASSERT_GT(menu.size(), 4u);
  EXPECT_EQ(std::string(menu.begin() + 1, menu.begin() + 4), "PNG");

  // Too large for the limit: the old file stays as it was and nothing else is left.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered; the hard one stays, so the old value can be set again without
  // special rights. Child processes inherit the limit, which is how it reaches the tool.
  rlimit small = saved;
  small.rlim_cur = 4096;  // the 640x480 raw dump is 300 KiB
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ShotRun full = Shot({"--out", png.string() + ".raw", "/v256", "/nologo"});
  // Put back before the checks, since the limit also holds for this process and whatever it writes
  // next. Going over the limit raises SIGXFSZ, which by default kills a process, so status 1 with
  // a message also shows that the tool outlived the signal.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "rastex-shot: cannot write " + png.string() + ".raw: File too large\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(entry.path().filename());
  }
  // Directory order is unspecified, hence the sort. Neither the .raw file nor a temporary one may
  // be in the list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"menu.png", "target"}));
}

// What rastex-shot repeats of its command line cannot reach the terminal as a command.
TEST_F(ShotTest, ArgumentsAreEchoedWithControlCharactersEscaped) {
  // A hex escape in a literal takes in every hex digit that follows it, so the character after
  // \x1b or \x07 must not be one; here it is ']', '[' or '.'. The last case has a valid ending but
  // a missing directory, so a failed write is covered too.
  const std::vector<std::vector<std::string>> kArgs = {
      {"--out", "\x1b]0;owned\x07.gif"},
      {"--bogus\x1b[31m"},
      {"--display", "640x\x1b[2J"},
      {"--out", dir_.string() + "/\x1b[31m/x.png", "/v256", "/nologo"},
  };
  for (const auto& args : kArgs) {
    const ShotRun r = Shot(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    // This looks for the four visible characters \x1b, not for the byte.
    EXPECT_NE(r.err.find("\\x1b"), std::string::npos) << r.err;
  }
}

TEST_F(ShotTest, AnAbsurdExportSizeSaysWhichAndWhatIsServed) {
  const ShotRun r = Shot({"--all", "dir", "--size", "100000x100000"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("100000x100000"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("640x480 up to 7680x4320"), std::string::npos) << r.err;
}

// The reports stand between the console text and the end line, in the order the harness of the
// real window reads them.
TEST_F(ShotTest, ReportsStepsAndButtonsBeforeTheEndLine) {
  const ShotRun r =
      Shot({"--keys", "F7 click:5,5", "--report-steps", "--buttons", "--", "/v256", "/nologo"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Two empty console lines, two steps, at least one button and the end line make six. The fixed
  // indexes below rest on that layout: steps at 2 and 3, buttons from 4 up to the last line but
  // one.
  ASSERT_GT(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines.back(), "waiting");
  EXPECT_EQ(lines[2], "step 1 F7 ready 0.0");
  double after_click = 0;
  // The result is 1 only if the fixed text before the number matched as well, so this checks the
  // whole line up to the time.
  ASSERT_EQ(std::sscanf(lines[3].c_str(), "step 2 click:5,5 ready %lf", &after_click), 1)
      << lines[3];
  // The colour field pauses before it takes the next click; the held button counts too.
  EXPECT_GE(after_click, 350.0);
  const std::vector<std::string> buttons(lines.begin() + 4, lines.end() - 1);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  for (const std::string& line : buttons) EXPECT_EQ(line.rfind("button ", 0), 0u) << line;
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "button F1 218 78 257 97"), buttons.end());
  EXPECT_NE(std::find(buttons.begin(), buttons.end(), "button X 350 378 389 397"), buttons.end());

  // Keys left over after the program has ended are still reported, as "ended" and without a time.
  const ShotRun ended = Shot({"--keys", "x F5", "--report-steps", "--", "/v256", "/nologo"});
  EXPECT_EQ(ended.out, "\n\nstep 1 x ended\nstep 2 F5 ended\nexit 0\n");
}

TEST_F(ShotTest, HelpDocumentsTheOptions) {
  const ShotRun r = Shot({"--help"});
  EXPECT_EQ(r.status, 0);
  // The last words are not options but the values and end lines a script has to know.
  for (const char* option :
       {"--keys", "--out", "--no-vesa", "--no-mouse", "--display", "--answer", "--date", "--seed",
        "--idle", "--report-steps", "--buttons", "--all", "--size", "nativ", "waiting", "exit N"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace rastex
