// The EDID decoder over arbitrary bytes, read both as the bytes themselves and as an EDID file
// (which may be hex text): it never reads outside them (the sanitizers watch), and what it
// reports holds together.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "platform/edid/describe.h"
#include "platform/edid/edid.h"

namespace {

void Fail(const char* what) {
  std::cerr << "edid decoder: " << what << "\n";
  std::abort();
}

void Check(std::span<const uint8_t> bytes) {
  const rastex::edid::Edid e = rastex::edid::Decode(bytes);
  if (!e.decoded) {
    if (e.problems.empty()) Fail("nothing decoded and no problem said");
    return;
  }
  const size_t blocks = bytes.size() / rastex::edid::kBlockSize;
  if (e.extension_tags.size() + 1 > blocks) Fail("read more blocks than there are");
  for (const auto& t : e.detailed) {
    if (t.block < 0 || static_cast<size_t>(t.block) >= blocks) Fail("a timing from no block");
  }
  if (rastex::edid::Describe(e).empty()) Fail("an empty description");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check({data, size});
  std::string error;
  const auto file = rastex::edid::EdidFileBytes(
      std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (file) {
    Check(*file);
  } else if (error.empty()) {
    Fail("a file refused without a reason");
  }
  return 0;
}
