// Names that lead somewhere no reader of a small file should go: a FIFO nobody writes (open
// would wait for ever), devices without end, a directory, a file far too large, a name that
// cannot be opened even by root. Each reader is tried on every one of them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file/read_file.h"

namespace rastex::testing {

struct HostileFile {
  std::string name;
  std::filesystem::path path;
  FileRefusal refusal;      // what a reader bounded at 1 MiB or less says of it
  std::string why;          // a part of the German message that tells the reason
  std::string why_english;  // the same in English
};

// Made once per process under PrivateTempDir(), beside the two devices.
const std::vector<HostileFile>& HostileFiles();

// `link` (replaced) leads to `file`: how a test puts a hostile file where a reader looks.
void PointAt(const std::filesystem::path& link, const HostileFile& file);

}  // namespace rastex::testing
