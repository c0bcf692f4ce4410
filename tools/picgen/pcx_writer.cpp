/*
 * Turns an indexed picture into the bytes of a PCX file in two steps: each row becomes a list of
 * tokens, then header, tokens and palette are written out in that order. Because the tokens exist
 * before the bytes, EncodePcxToSize can lengthen the encoding to a wanted size by splitting runs
 * or turning a single byte into a run, without changing a pixel.
 */
#include "pcx_writer.h"

#include <algorithm>

namespace picgen {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kTrailerSize = 769;
constexpr int kMaxRun = 63;
constexpr uint8_t kRunMarker = 0xC0;

// One token of the encoded stream: `count` copies of `value`, as a run or a single byte.
struct Token {
  uint8_t value;
  int count;
  bool as_run;
  size_t Size() const { return as_run ? 2 : 1; }
};

using Line = std::vector<Token>;

// Cuts a row into runs of equal bytes, greedily from the left. Seventy bytes of value 5 give runs
// of 63 and 7; a lone C5h becomes a run of one, since a reader would take the bare byte for a run
// marker.
Line EncodeLine(const uint8_t* row, int length) {
  Line line;
  for (int i = 0; i < length;) {
    int n = 1;
    while (i + n < length && n < kMaxRun && row[i + n] == row[i]) ++n;
    line.push_back({row[i], n, n > 1 || row[i] >= kRunMarker});
    i += n;
  }
  return line;
}

void PutWord(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

std::vector<uint8_t> Header(const IndexedPicture& picture) {
  std::vector<uint8_t> h(kHeaderSize, 0);
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version: 256-colour palette at the end
  h[2] = 1;   // run-length encoding
  h[3] = 8;   // bits per pixel
  // The header holds the last column and row, not the counts: a width of 379 is stored as 378.
  PutWord(h, 8, picture.width - 1);
  PutWord(h, 10, picture.height - 1);
  PutWord(h, 12, 72);
  PutWord(h, 14, 72);
  std::copy_n(picture.palette.begin(), 48, h.begin() + 16);
  h[65] = 1;  // planes
  PutWord(h, 66, picture.bytes_per_line);
  PutWord(h, 68, 1);  // colour picture
  return h;
}

std::vector<uint8_t> Serialise(const IndexedPicture& picture, const std::vector<Line>& lines) {
  std::vector<uint8_t> out = Header(picture);
  for (const Line& line : lines) {
    for (const Token& t : line) {
      if (t.as_run) {
        out.push_back(static_cast<uint8_t>(kRunMarker | t.count));
        out.push_back(t.value);
      } else {
        out.push_back(t.value);
      }
    }
  }
  // This marker byte and the 768 palette bytes make up kTrailerSize.
  out.push_back(12);
  out.insert(out.end(), picture.palette.begin(), picture.palette.end());
  return out;
}

std::vector<Line> EncodeLines(const IndexedPicture& picture) {
  std::vector<Line> lines;
  for (int y = 0; y < picture.height; ++y) {
    lines.push_back(EncodeLine(&picture.pixels[static_cast<size_t>(y) * picture.bytes_per_line],
                               picture.bytes_per_line));
  }
  return lines;
}

// Must agree with what Serialise writes, because EncodePcxToSize plans its padding from this sum.
size_t EncodedSize(const std::vector<Line>& lines) {
  size_t size = kHeaderSize + kTrailerSize;
  for (const Line& line : lines) {
    for (const Token& t : line) size += t.Size();
  }
  return size;
}

// Splits the longest run of the line in two: two bytes more, same pixels.
bool SplitLongestRun(Line& line) {
  auto longest = std::max_element(line.begin(), line.end(),
                                  [](const Token& a, const Token& b) { return a.count < b.count; });
  // A line without tokens gives end(), and a count of 1 cannot be divided.
  if (longest == line.end() || longest->count < 2) return false;
  const int first = longest->count / 2;
  const Token rest{longest->value, longest->count - first, true};
  // The run is shortened before the insert, which invalidates the iterator. A count of 7 becomes 3
  // and 4.
  longest->count = first;
  longest->as_run = true;
  line.insert(longest + 1, rest);
  return true;
}

// Writes one single byte as a run of one: one byte more.
bool WidenSingleByte(std::vector<Line>& lines) {
  for (Line& line : lines) {
    for (Token& t : line) {
      if (!t.as_run) {
        t.as_run = true;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

IndexedPicture MakePicture(int width, int height, int bytes_per_line, uint8_t fill) {
  IndexedPicture p;
  p.width = width;
  p.height = height;
  p.bytes_per_line = bytes_per_line;
  p.pixels.assign(static_cast<size_t>(height) * bytes_per_line, fill);
  return p;
}

std::vector<uint8_t> EncodePcx(const IndexedPicture& picture) {
  return Serialise(picture, EncodeLines(picture));
}

std::optional<std::vector<uint8_t>> EncodePcxToSize(const IndexedPicture& picture,
                                                    size_t file_size) {
  std::vector<Line> lines = EncodeLines(picture);
  size_t size = EncodedSize(lines);
  if (size > file_size) return std::nullopt;
  // Splits add two bytes each, so an odd difference needs one widened byte first: 457 missing
  // bytes take one widening and 228 splits.
  if ((file_size - size) % 2 == 1) {
    if (!WidenSingleByte(lines)) return std::nullopt;
    ++size;
  }
  // Spread the splits over the lines so that no line grows much.
  while (size < file_size) {
    const size_t before = size;
    for (size_t i = 0; i < lines.size() && size < file_size; ++i) {
      if (SplitLongestRun(lines[i])) size += 2;
    }
    // A whole round without a split means that no run longer than 1 is left, so the size is out of
    // reach.
    if (size == before) return std::nullopt;
  }
  std::vector<uint8_t> out = Serialise(picture, lines);
  if (out.size() != file_size) return std::nullopt;
  return out;
}

}  // namespace picgen
