/*
 * Turns an EDID file into bytes and prints what they say. ReadEdidFile reports a failed read or
 * conversion by throwing UsageError; DescribeEdidFile catches it and turns it into a message and
 * an exit status, while a direct caller has to catch it itself.
 */
#include "edid_file.h"

#include <iostream>
#include <optional>

#include "platform/edid/describe.h"
#include "platform/edid/edid.h"
#include "platform/file/read_file.h"
#include "usage.h"

namespace rastex::shot {
namespace {

// An EDID file is a few hundred bytes; anything past this is no EDID and is not read whole.
constexpr size_t kMaxEdidFile = 1 << 20;

}  // namespace

std::vector<uint8_t> ReadEdidFile(const std::string& path) {
  FileProblem problem;
  const std::optional<std::string> content = ReadSmallFile(path, kMaxEdidFile, &problem);
  if (!content) throw UsageError{FileProblemText(path, problem, Language::kEnglish)};
  std::string error;
  const auto bytes = rastex::edid::EdidFileBytes(*content, &error);
  if (!bytes) throw UsageError{path + ": " + error};
  return *bytes;
}

int DescribeEdidFile(const std::string& path) {
  try {
    const rastex::edid::Edid edid = rastex::edid::Decode(ReadEdidFile(path));
    // Problems are told before the check below, so a file without an EDID still gets its reasons.
    // Problems in a decoded EDID don't change the status, which stays 0.
    for (const rastex::edid::Problem& p : edid.problems) {
      Complain(path + ": " + (edid.decoded ? "" : "no EDID: ") + rastex::edid::ProblemText(p));
    }
    if (!edid.decoded) return kUsageError;
    std::cout << rastex::edid::Describe(edid);
    return 0;
  } catch (const UsageError& e) {
    Complain("--describe-edid: " + e.message);
    return kUsageError;
  }
}

}  // namespace rastex::shot
