#include "platform/file/save_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text/printable.h"

namespace rastex {
namespace {

// More names than anyone saves screens in a second; past that something else is wrong.
constexpr int kMaxNameNumber = 9999;
constexpr int kTemporaryTries = 100;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A file size limit (RLIMIT_FSIZE) would end the whole run with SIGXFSZ in the middle of a
// save; ignored, the write fails with EFBIG like any other full disk.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &saved_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &saved_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction saved_ {};
};

bool Fail(std::string* error, const std::string& path, int err) {
  if (error != nullptr) *error = EscapeControls(path) + ": " + std::strerror(err);
  return false;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A name no one guesses in advance, so another process cannot plant anything there.
std::string TemporaryName() {
  std::array<uint8_t, 8> random{};
  if (getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
      static_cast<ssize_t>(random.size())) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t mix = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                         static_cast<uint64_t>(getpid()) << 32 ^ static_cast<uint64_t>(now.tv_sec);
    std::memcpy(random.data(), &mix, random.size());
  }
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".rastex-";
  for (const uint8_t b : random) name += kLetters[b % (sizeof kLetters - 1)];
  return name + ".tmp";
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

// Writes `bytes` to a new temporary file in the folder `dir_fd` and closes it, every step
// checked. Its name in `temporary`; nothing is left behind on failure. Returns 0 or the errno.
int WriteTemporary(int dir_fd, std::span<const uint8_t> bytes, std::string& temporary) {
  int fd = -1;
  for (int i = 0; i < kTemporaryTries && fd < 0; ++i) {
    temporary = TemporaryName();
    fd = openat(dir_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int err = 0;
  if (!WriteAll(fd, bytes)) err = errno;
  // Some file systems cannot sync; what they have taken is all that can be had.
  if (err == 0 && fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) unlinkat(dir_fd, temporary.c_str(), 0);
  return err;
}

struct Target {
  std::string dir;   // "" for the working directory
  std::string name;  // the last part of the path
};

Target SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The folder, for creating files in it: a symlink to a folder is followed (a user's pictures
// folder may well be one); the files themselves are never opened through one.
int OpenFolder(const std::string& dir) {
  return open(dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Gives the written temporary the name `name` unless something has it. 0, EEXIST when taken,
// or another errno.
int TakeFreeName(int dir_fd, const std::string& temporary, const std::string& name) {
  if (renameat2(dir_fd, temporary.c_str(), dir_fd, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without an exclusive rename: a hard link cannot replace anything either.
  if (linkat(dir_fd, temporary.c_str(), dir_fd, name.c_str(), 0) == 0) {
    unlinkat(dir_fd, temporary.c_str(), 0);
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP) return errno;
  // Nor links (FAT): such a file system has no symlinks to fear; only a file saved at the same
  // instant by someone else could be lost.
  struct stat st {};
  if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return renameat(dir_fd, temporary.c_str(), dir_fd, name.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool SaveFile(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  const Target target = SplitPath(path);
  if (target.name.empty() || target.name == "." || target.name == "..") {
    return Fail(error, path, EISDIR);
  }
  const FileDescriptor dir(OpenFolder(target.dir));
  if (dir.get() < 0) return Fail(error, path, errno);
  const FileSizeSignalIgnored no_signal;
  std::string temporary;
  if (const int err = WriteTemporary(dir.get(), bytes, temporary); err != 0) {
    return Fail(error, path, err);
  }
  if (renameat(dir.get(), temporary.c_str(), dir.get(), target.name.c_str()) != 0) {
    const int err = errno;
    unlinkat(dir.get(), temporary.c_str(), 0);
    return Fail(error, path, err);
  }
  return true;
}

std::optional<std::string> SaveNewFile(const std::string& dir, const std::string& stem,
                                       const std::string& ext, std::span<const uint8_t> bytes,
                                       std::string* error) {
  const std::string first = JoinPath(dir, stem + ext);
  const FileDescriptor folder(OpenFolder(dir));
  if (folder.get() < 0) {
    Fail(error, first, errno);
    return std::nullopt;
  }
  const FileSizeSignalIgnored no_signal;
  std::string temporary;
  if (const int err = WriteTemporary(folder.get(), bytes, temporary); err != 0) {
    Fail(error, first, err);
    return std::nullopt;
  }
  for (int number = 1; number <= kMaxNameNumber; ++number) {
    const std::string name = number == 1 ? stem + ext : stem + "-" + std::to_string(number) + ext;
    const int err = TakeFreeName(folder.get(), temporary, name);
    if (err == 0) return JoinPath(dir, name);
    if (err != EEXIST) {
      unlinkat(folder.get(), temporary.c_str(), 0);
      Fail(error, JoinPath(dir, name), err);
      return std::nullopt;
    }
  }
  unlinkat(folder.get(), temporary.c_str(), 0);
  Fail(error, first, EEXIST);
  return std::nullopt;
}

}  // namespace rastex
