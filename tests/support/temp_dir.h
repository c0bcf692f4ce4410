// A temporary folder of this test process's own, so that two test runs at once (two build
// trees, two clones, the sanitizer pass beside the plain one) never share a file name.
#pragma once

#include <filesystem>

namespace rastex::testing {

// A new folder under $TMPDIR (or /tmp), made on first use and removed with everything in it
// when the process that made it ends. The same folder for every call in one process.
const std::filesystem::path& PrivateTempDir();

// A folder of the running test's own under PrivateTempDir(), named after it; made by the call.
std::filesystem::path TestTempDir();

}  // namespace rastex::testing
