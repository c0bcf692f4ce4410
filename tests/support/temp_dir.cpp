/*
 * Gives the test process one temporary folder, made on first use and removed at exit, with a
 * subfolder for each test inside it.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace rastex::testing {
namespace {

class TempDir {
 public:
  TempDir() : owner_(getpid()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base ? base : "/tmp") + "/rastex-test-XXXXXX";
    // mkdtemp writes the name it chose over the X's in place, so pattern holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder from " + pattern);
    }
    path_ = pattern;
  }
  // A child forked by a test leaves the folder to the process that made it.
  ~TempDir() {
    if (getpid() != owner_) return;
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  pid_t owner_;
  std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& PrivateTempDir() {
  static const TempDir dir;
  return dir.path();
}

std::filesystem::path TestTempDir() {
  // Null outside a running test, so call this only from within one.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = PrivateTempDir() / test->test_suite_name() / test->name();
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace rastex::testing
