/*
 * Builds a set of paths that a file reader has to refuse, each paired with the expected refusal
 * and its German and English wording. The set is made once in the private temp folder, and PointAt
 * then puts any of them behind a name the test chooses.
 */
#include "support/hostile_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "support/temp_dir.h"

namespace rastex::testing {
namespace {

namespace fs = std::filesystem;

constexpr off_t kLargeFileBytes = 10 * 1024 * 1024;

std::vector<HostileFile> MakeHostileFiles() {
  const fs::path dir = PrivateTempDir() / "hostile";
  fs::create_directories(dir / "a directory");
  // A FIFO left from an earlier call is accepted.
  if (mkfifo((dir / "fifo").c_str(), 0600) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot make a FIFO in " + dir.string());
  }
  const fs::path large = dir / "large";
  // truncate does not create a file, so when it fails the fallback creates one and sets its
  // length. No data is written; the 10485760 bytes read as zeros.
  if (truncate(large.c_str(), kLargeFileBytes) != 0) {
    FILE* f = std::fopen(large.c_str(), "w");
    if (f == nullptr || ftruncate(fileno(f), kLargeFileBytes) != 0) {
      throw std::runtime_error("cannot make " + large.string());
    }
    std::fclose(f);
  }
  // Permissions stop no one who runs as root; a link that leads to itself stops everyone.
  const fs::path loop = dir / "loop";
  std::error_code ignored;
  // Creating a symlink fails if the name is taken, so an old link goes first; its absence is no
  // error.
  fs::remove(loop, ignored);
  fs::create_symlink(loop, loop);
  return {
      {"fifo", dir / "fifo", FileRefusal::kNotRegular, "eine FIFO", "a FIFO"},
      {"dev_zero", "/dev/zero", FileRefusal::kNotRegular, "ein Zeichengerät", "character device"},
      {"dev_urandom", "/dev/urandom", FileRefusal::kNotRegular, "ein Zeichengerät",
       "character device"},
      {"directory", dir / "a directory", FileRefusal::kNotRegular, "ein Verzeichnis",
       "a directory"},
      {"large", large, FileRefusal::kTooLarge, "zu groß", "too large"},
      {"unopenable", loop, FileRefusal::kNoAccess, "nicht zu öffnen", "cannot be opened"},
  };
}

}  // namespace

const std::vector<HostileFile>& HostileFiles() {
  // Built on the first call; later calls return the same list.
  static const std::vector<HostileFile> files = MakeHostileFiles();
  return files;
}

void PointAt(const fs::path& link, const HostileFile& file) {
  std::error_code ignored;
  fs::remove(link, ignored);
  fs::create_symlink(file.path, link);
}

}  // namespace rastex::testing
