// Small PCX files and program-file prefixes written by the tests themselves, and an independent
// decoder for checking what the program drew against the pictures the build made.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rastex::testing {

using Bytes = std::vector<uint8_t>;

struct PcxFields {
  uint8_t manufacturer = 10;
  uint8_t version = 5;
  uint8_t encoding = 1;
  uint8_t bits_per_pixel = 8;
  uint16_t xmin = 0, ymin = 0, xmax = 3, ymax = 1;
  uint8_t planes = 1;
  uint16_t bytes_per_line = 4;
};

// The 128-byte header; its 16-colour palette holds 4 * i + 3 in byte i, so entry c of the DAC
// form is (3c, 3c + 1, 3c + 2).
Bytes PcxHeader(const PcxFields& f);
// Byte 12 and 768 bytes with byte i = i mod 256, so the DAC form of byte i is (i mod 256) >> 2.
Bytes PaletteTrailer();
// An MZ header claiming a load image of `pages` pages with `last_page_bytes` in the last one,
// padded with zeros to `size` bytes.
Bytes MzPrefix(uint16_t pages, uint16_t last_page_bytes, size_t size);

Bytes Concat(std::initializer_list<Bytes> parts);
// Writes `data` to a fresh file in the test's temporary directory and returns its path.
std::string WriteTempFile(const std::string& name, const Bytes& data);
Bytes ReadWholeFile(const std::string& path);

// A decoded 8-bit, one-plane PCX: its header fields, pixel rows (bytes_per_line each) and the
// 8-bit palette of its trailer (empty without one).
struct DecodedPcx {
  int width = 0, height = 0, bytes_per_line = 0, version = 0, encoding = 0, planes = 0, bpp = 0;
  std::vector<Bytes> rows;
  Bytes palette;
  size_t encoded_end = 0;  // offset of the first byte behind the pixel data
};
DecodedPcx DecodePcx(const Bytes& file, size_t offset = 0);

}  // namespace rastex::testing
