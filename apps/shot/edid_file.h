// EDID files named on the command line: read for --edid, told for --describe-edid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rastex::shot {

// The bytes of an EDID file (binary or hex text), or a UsageError saying why there are none.
std::vector<uint8_t> ReadEdidFile(const std::string& path);

// --describe-edid: the facts on stdout, what was wrong with the bytes on stderr. Returns the
// exit status.
int DescribeEdidFile(const std::string& path);

}  // namespace rastex::shot
