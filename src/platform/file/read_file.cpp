/*
 * Opens regular files for reading, either whole with a size cap (ReadSmallFile) or at chosen
 * offsets (ReadOnlyFile), and words the reasons for a refusal. Both ways go through OpenRegular,
 * which hands back an open descriptor that its caller must close, or -1 after filling the
 * FileProblem. ReadSmallFile closes it on each way out, while ReadOnlyFile keeps it until
 * destruction. FileProblemText later turns the stored reason into a message.
 */
#include "platform/file/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/text/catalogue.h"
#include "platform/text/printable.h"

namespace rastex {
namespace {

struct RefusalText {
  FileRefusal refusal;
  const char* german;  // through the catalogue
};
// A reason with a system error number appends the system's own words to these.
constexpr std::array<RefusalText, 5> kRefusalTexts = {{
    {FileRefusal::kMissing, N_("nicht vorhanden")},
    {FileRefusal::kNoAccess, N_("nicht zu öffnen")},
    {FileRefusal::kNotRegular, N_("keine gewöhnliche Datei")},
    {FileRefusal::kTooLarge, N_("zu groß")},
    {FileRefusal::kReadError, N_("nicht lesbar")},
}};

// What the name leads to, in the words of the reason "not a regular file".
struct KindText {
  mode_t kind;
  const char* german;  // through the catalogue
};
constexpr std::array<KindText, 5> kKindTexts = {{
    {S_IFDIR, N_("ein Verzeichnis")},
    {S_IFIFO, N_("eine FIFO")},
    {S_IFSOCK, N_("ein Socket")},
    {S_IFCHR, N_("ein Zeichengerät")},
    {S_IFBLK, N_("ein Blockgerät")},
}};

std::string KindOf(mode_t mode, Language language) {
  for (const KindText& k : kKindTexts) {
    if ((mode & S_IFMT) == k.kind) return std::string(Tr(language, k.german));
  }
  return {};
}

// A null `problem` means the caller does not want the reason.
void Fail(FileProblem* problem, FileRefusal refusal, int error_number, uint32_t file_type = 0) {
  if (problem != nullptr) *problem = {refusal, error_number, file_type};
}

// O_NONBLOCK: a FIFO without a writer opens at once instead of waiting for one; it is refused
// after fstat like every other file that is not a regular one.
int OpenRegular(const std::string& path, uint64_t& size, FileProblem* problem) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    Fail(problem, e == ENOENT ? FileRefusal::kMissing : FileRefusal::kNoAccess, e);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    // Saved first, because close may overwrite errno.
    const int e = errno;
    close(fd);
    Fail(problem, FileRefusal::kReadError, e);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    Fail(problem, FileRefusal::kNotRegular, 0, st.st_mode & S_IFMT);
    return -1;
  }
  // The size at opening time. ReadSmallFile does not rely on it, as files under /proc may report
  // 0.
  size = static_cast<uint64_t>(st.st_size);
  return fd;
}

}  // namespace

std::string FileProblemText(const std::string& path, const FileProblem& problem,
                            Language language) {
  std::string text = EscapeControls(path) + ": ";
  for (const RefusalText& r : kRefusalTexts) {
    if (r.refusal == problem.refusal) text += std::string(Tr(language, r.german));
  }
  // The kind of file takes precedence over the system's error text; at most one of them is
  // appended.
  if (const std::string kind = KindOf(problem.file_type, language); !kind.empty()) {
    text += " (" + kind + ")";
  } else if (problem.error_number > 0) {
    text += std::string(" (") + std::strerror(problem.error_number) + ")";
  }
  return text;
}

size_t MemoryBytes::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
  // Also keeps the unsigned subtraction below from wrapping.
  if (offset >= bytes_.size()) return 0;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(out.size(), bytes_.size() - offset));
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, out.begin());
  return count;
}

std::optional<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, FileProblem* problem) {
  uint64_t size = 0;
  const int fd = OpenRegular(path, size, problem);
  if (fd < 0) return std::nullopt;
  return ReadOnlyFile(fd, size);
}

// The source is left with -1, so its destructor closes nothing and the descriptor has one owner.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  // Without this check, assigning an object to itself would close its descriptor and keep the dead
  // number.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) close(fd_);
}

// Repeats pread after short reads until `out` is full. A smaller count means end of file or an
// error, which the result does not tell apart. pread leaves the file position alone.
size_t ReadOnlyFile::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n =
        pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

std::optional<std::string> ReadSmallFile(const std::string& path, size_t max_bytes,
                                         FileProblem* problem) {
  uint64_t size = 0;
  const int fd = OpenRegular(path, size, problem);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  std::array<char, 4096> chunk;
  for (;;) {
    const ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      close(fd);
      Fail(problem, FileRefusal::kReadError, e);
      return std::nullopt;
    }
    if (n == 0) break;
    // Checked before appending, so `bytes` never outgrows the cap; a file of exactly max_bytes is
    // accepted.
    if (bytes.size() + static_cast<size_t>(n) > max_bytes) {
      close(fd);
      Fail(problem, FileRefusal::kTooLarge, 0);
      return std::nullopt;
    }
    bytes.append(chunk.data(), static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

}  // namespace rastex
