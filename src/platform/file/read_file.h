// Files read from outside (settings, tables, EDIDs, the program file) without trusting them: a
// name may lead to a FIFO that no one writes (open would wait for ever), a device that never
// ends (/dev/zero), a directory or a file far larger than anything it should hold. Every file
// is opened without waiting, taken only when it is a regular file, and read only up to a bound,
// so a bad one is refused with its reason and the run goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/text/language.h"

namespace rastex {

// Why a file was not read.
enum class FileRefusal : uint8_t {
  kMissing,     // nothing by that name
  kNoAccess,    // it exists but cannot be opened (permissions, a loop of links ...)
  kNotRegular,  // a directory, a FIFO, a socket or a device
  kTooLarge,    // more bytes than the caller's bound
  kReadError,   // the read itself failed
};

struct FileProblem {
  FileRefusal refusal = FileRefusal::kMissing;
  int error_number = 0;    // errno where the system gave one, else 0
  uint32_t file_type = 0;  // kNotRegular: what the name leads to (S_IFDIR, S_IFIFO ...)
};

// "PATH: why" in `language`, the path escaped.
std::string FileProblemText(const std::string& path, const FileProblem& problem, Language language);

// Bytes that can be read at any offset: an open file, or memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Up to out.size() bytes at `offset`; how many arrived (fewer only at the end or on error).
  virtual size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const = 0;
};

class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const override;

 private:
  std::span<const uint8_t> bytes_;
};

// A regular file open for reading; never blocks in open(), never takes anything but a regular
// file.
class ReadOnlyFile : public ByteSource {
 public:
  static std::optional<ReadOnlyFile> Open(const std::string& path, FileProblem* problem);
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() override;

  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const override;

 private:
  ReadOnlyFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  uint64_t size_ = 0;
};

// The whole of a regular file of at most `max_bytes` (files the kernel makes up, as in /sys and
// /proc, say size 0 or 4096 whatever they hold: the bytes read count, not the size told).
std::optional<std::string> ReadSmallFile(const std::string& path, size_t max_bytes,
                                         FileProblem* problem);

}  // namespace rastex
