/*
 * Builds small PCX and MZ byte images for tests and decodes PCX data independently of the
 * program's own reader. Builders return plain byte vectors, which Concat joins and WriteTempFile
 * stores on disk. DecodePcx goes the other way and reports what it finds, so the checks stay with
 * the caller.
 */
#include "pcx_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace rastex::testing {
namespace {

void PutWord(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Little-endian like PutWord, but reads with at(), so an offset past the end throws.
uint16_t Word(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

}  // namespace

Bytes PcxHeader(const PcxFields& f) {
  Bytes h(128, 0);
  h[0] = f.manufacturer;
  h[1] = f.version;
  h[2] = f.encoding;
  h[3] = f.bits_per_pixel;
  PutWord(h, 4, f.xmin);
  PutWord(h, 6, f.ymin);
  PutWord(h, 8, f.xmax);
  PutWord(h, 10, f.ymax);
  for (int i = 0; i < 48; ++i) h[16 + i] = static_cast<uint8_t>(4 * i + 3);
  h[65] = f.planes;
  PutWord(h, 66, f.bytes_per_line);
  return h;
}

Bytes PaletteTrailer() {
  Bytes t(769);
  t[0] = 12;
  // The cast wraps every 256 bytes: entry 0 is 0, 1, 2 and entry 85 is 255, 0, 1.
  for (int i = 0; i < 768; ++i) t[1 + i] = static_cast<uint8_t>(i);
  return t;
}

// The size must be at least 6 to hold the fields. The page counts are written as given, even if
// they do not match it.
Bytes MzPrefix(uint16_t pages, uint16_t last_page_bytes, size_t size) {
  Bytes b(size, 0);
  b[0] = 'M';
  b[1] = 'Z';
  PutWord(b, 2, last_page_bytes);
  PutWord(b, 4, pages);
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::string WriteTempFile(const std::string& name, const Bytes& data) {
  const std::string path = (testing::PrivateTempDir() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return path;
}

Bytes ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DecodedPcx DecodePcx(const Bytes& file, size_t offset) {
  DecodedPcx d;
  // Too short for a header: the result stays at its defaults, with no rows.
  if (file.size() < offset + 128) return d;
  d.version = file[offset + 1];
  d.encoding = file[offset + 2];
  d.bpp = file[offset + 3];
  // Both corners are inclusive, so 0 to 378 is 379 pixels.
  d.width = Word(file, offset + 8) - Word(file, offset + 4) + 1;
  d.height = Word(file, offset + 10) - Word(file, offset + 6) + 1;
  d.planes = file[offset + 65];
  d.bytes_per_line = Word(file, offset + 66);
  size_t at = offset + 128;
  for (int y = 0; y < d.height; ++y) {
    Bytes row;
    while (static_cast<int>(row.size()) < d.bytes_per_line && at < file.size()) {
      const uint8_t b = file[at++];
      // The low six bits are a repeat count for the next byte: C3 07 gives three 7s. A run is not
      // cut at the line end, so one that crosses it leaves a row longer than bytes_per_line for
      // the caller to notice.
      if (b >= 0xC0) {
        row.insert(row.end(), b & 0x3F, file.at(at++));
      } else {
        row.push_back(b);
      }
    }
    d.rows.push_back(row);
  }
  d.encoded_end = at;
  // Without the marker 12 right behind the rows the palette stays empty.
  if (file.size() >= at + 769 && file[at] == 12)
    d.palette.assign(file.begin() + at + 1, file.begin() + at + 769);
  return d;
}

}  // namespace rastex::testing
