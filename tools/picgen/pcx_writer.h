// Writes 8-bit, one-plane PCX files (version 5, run-length encoded, 256-colour trailer).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace picgen {

// An indexed picture: `bytes_per_line` bytes a row, of which the first `width` are shown.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  int bytes_per_line = 0;
  std::vector<uint8_t> pixels;         // height * bytes_per_line
  std::array<uint8_t, 768> palette{};  // 8-bit red, green, blue per entry

  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * bytes_per_line + x]; }
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * bytes_per_line + x]; }
};

IndexedPicture MakePicture(int width, int height, int bytes_per_line, uint8_t fill);

// The whole file: header, encoded lines, palette trailer. Runs never cross a line and hold at
// most 63 bytes; a byte of C0h or more always goes as a run.
std::vector<uint8_t> EncodePcx(const IndexedPicture& picture);

// The same picture encoded into exactly `file_size` bytes, by splitting runs and writing single
// bytes as runs of one; nothing when the plain encoding is already larger.
std::optional<std::vector<uint8_t>> EncodePcxToSize(const IndexedPicture& picture,
                                                    size_t file_size);

}  // namespace picgen
