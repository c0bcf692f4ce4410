#include "edid_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/edid/describe.h"
#include "platform/edid/edid.h"
#include "usage.h"

namespace rastex::shot {
namespace {

// An EDID file is a few hundred bytes; anything past this is no EDID and is not read whole.
constexpr std::streamsize kMaxEdidFile = 1 << 20;

}  // namespace

std::vector<uint8_t> ReadEdidFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw UsageError{path + ": is a directory"};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError{path + ": " + std::strerror(errno)};
  std::string content(static_cast<size_t>(kMaxEdidFile) + 1, '\0');
  in.read(content.data(), kMaxEdidFile + 1);
  if (in.bad()) throw UsageError{path + ": cannot be read"};
  content.resize(static_cast<size_t>(in.gcount()));
  if (content.size() > static_cast<size_t>(kMaxEdidFile)) {
    throw UsageError{path + ": larger than 1 MiB, no EDID"};
  }
  std::string error;
  const auto bytes = rastex::edid::EdidFileBytes(content, &error);
  if (!bytes) throw UsageError{path + ": " + error};
  return *bytes;
}

int DescribeEdidFile(const std::string& path) {
  try {
    const rastex::edid::Edid edid = rastex::edid::Decode(ReadEdidFile(path));
    for (const rastex::edid::Problem& p : edid.problems) {
      std::cerr << "rastex-shot: " << path << ": " << (edid.decoded ? "" : "no EDID: ")
                << rastex::edid::ProblemText(p) << "\n";
    }
    if (!edid.decoded) return kUsageError;
    std::cout << rastex::edid::Describe(edid);
    return 0;
  } catch (const UsageError& e) {
    std::cerr << "rastex-shot: --describe-edid: " << e.message << "\n";
    return kUsageError;
  }
}

}  // namespace rastex::shot
