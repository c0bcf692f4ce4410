// Files written whole or not at all. Every save goes to an exclusive temporary file in the
// target's folder, created anew (never through a symlink or over anything there), and is
// checked through fsync and close; only then does it take its name by rename. On any failure
// the temporary is removed, so a full disk, a quota or a file size limit leaves no half-written
// file under a name that looks like a good one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rastex {

// Writes `bytes` as `path`, replacing what is there: a file by the new one, a symlink by the
// file itself (never the file it points to). False with `error` ("PATH: reason") on failure.
bool SaveFile(const std::string& path, std::span<const uint8_t> bytes,
              std::string* error = nullptr);

// Writes `bytes` in `dir` under the first name that nothing (a file, a directory, a symlink,
// dangling or not) has taken yet: STEM.EXT, then STEM-2.EXT, STEM-3.EXT ... The path written,
// or nullopt with `error` ("PATH: reason") on failure.
std::optional<std::string> SaveNewFile(const std::string& dir, const std::string& stem,
                                       const std::string& ext, std::span<const uint8_t> bytes,
                                       std::string* error = nullptr);

}  // namespace rastex
