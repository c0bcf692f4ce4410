/*
 * Checks reading a file whole up to a bound, the reason given when that is refused, and reading at
 * an offset through ByteSource. The first test walks a shared list of hostile files; the second
 * writes its own to pin down the bound and the wording. The third holds a file and a block of
 * memory with the same bytes to the same expectations.
 */
#include "platform/file/read_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace rastex {
namespace {

namespace fs = std::filesystem;

// Every hostile name is refused at once (a FIFO without a writer would hang open() if it were
// waited for), with its reason, and a large file is not read past the bound.
TEST(ReadSmallFileTest, HostileFilesAreRefusedWithTheirReason) {
  for (const testing::HostileFile& f : testing::HostileFiles()) {
    SCOPED_TRACE(f.name);
    FileProblem problem;
    EXPECT_FALSE(ReadSmallFile(f.path, 1 << 20, &problem));
    EXPECT_EQ(problem.refusal, f.refusal);
    const std::string text = FileProblemText(f.path, problem, Language::kGerman);
    EXPECT_EQ(text.rfind(f.path.string() + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(f.why), std::string::npos) << text;
    // Open has no size bound, so the file that is merely too large opens here although
    // ReadSmallFile refused it.
    EXPECT_EQ(ReadOnlyFile::Open(f.path, nullptr).has_value(), f.refusal == FileRefusal::kTooLarge)
        << "only a regular file opens";
  }
}

TEST(ReadSmallFileTest, ReadsUpToTheBoundAndSaysWhyNot) {
  const fs::path dir = testing::PrivateTempDir() / "small";
  fs::create_directories(dir);
  const std::string bytes(100, 'e');
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read.
  std::ofstream(dir / "hundred", std::ios::binary) << bytes;
  FileProblem problem;
  EXPECT_EQ(ReadSmallFile(dir / "hundred", 100, &problem), bytes) << "exactly the bound";
  EXPECT_FALSE(ReadSmallFile(dir / "hundred", 99, &problem));
  EXPECT_EQ(problem.refusal, FileRefusal::kTooLarge);
  std::ofstream(dir / "empty");
  // An empty file is a success holding an empty string, not a missing value.
  EXPECT_EQ(ReadSmallFile(dir / "empty", 10, &problem), "");

  // The kernel's own files tell a size that is not theirs; the bytes read count.
  const std::optional<std::string> status = ReadSmallFile("/proc/self/status", 1 << 20, &problem);
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Pid:"), std::string::npos);

  EXPECT_FALSE(ReadSmallFile(dir / "missing", 10, &problem));
  EXPECT_EQ(problem.refusal, FileRefusal::kMissing);
  // The escape byte in the name must come out as the four visible characters \x1b, so that a file
  // name cannot send commands to the terminal.
  EXPECT_EQ(FileProblemText(dir / "mis\x1b[2Jsing", problem, Language::kEnglish),
            (dir / "mis\\x1b[2Jsing").string() + ": not there (No such file or directory)");
}

TEST(ByteSourceTest, FileAndMemoryReadAlikeAtEveryOffset) {
  const std::array<uint8_t, 5> bytes = {1, 2, 3, 4, 5};
  const fs::path path = testing::PrivateTempDir() / "five";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 5);
  const std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, nullptr);
  ASSERT_TRUE(file);
  const MemoryBytes memory(bytes);
  // The casts give both pointers one type, which the braced list needs.
  for (const ByteSource* source :
       {static_cast<const ByteSource*>(&*file), static_cast<const ByteSource*>(&memory)}) {
    EXPECT_EQ(source->Size(), 5u);
    for (uint64_t offset : {0u, 3u, 5u, 9u}) {
      std::array<uint8_t, 4> out{};
      const size_t got = source->ReadAt(offset, out);
      // Offset 0 gives 4 bytes, 3 gives the last 2, and 5 and 9 give none. The subtraction is
      // reached only below 5, since it would wrap round for larger unsigned offsets.
      EXPECT_EQ(got, offset < 5 ? std::min<size_t>(4, 5 - offset) : 0) << offset;
      for (size_t i = 0; i < got; ++i) EXPECT_EQ(out[i], bytes[offset + i]);
    }
  }
}

}  // namespace
}  // namespace rastex
