// The pictures travel inside the program file, behind the load image: first the text sample,
// then the title picture, and at the very end the title picture's 256-colour palette. A picture
// is never held whole: each line is read into a window, decoded and drawn at once, so memory
// stays at about three lines whatever the picture's height.
//
// The data is treated as untrusted: runs are clipped to the line, decoding never looks past the
// bytes actually read, and a file that ends inside the pixel data stops the picture there.
#include "pictures/picture_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "frame/texts.h"
#include "platform/file/read_file.h"
#include "platform/text/notices.h"
#include "platform/text/printable.h"

namespace rastex {
namespace {

constexpr uint16_t kMzSignature = 0x5A4D;
constexpr uint32_t kMzPageSize = 512;
constexpr size_t kElfHeaderSize = 64;

constexpr uint32_t kPcxHeaderSize = 128;
constexpr uint8_t kPcxManufacturer = 10;
constexpr uint8_t kPcxRunLength = 1;
constexpr uint8_t kRunMarker = 0xC0;
constexpr uint8_t kRunCountMask = 0x3F;
constexpr uint32_t kPaletteTrailerSize = 769;
constexpr uint8_t kPaletteTrailerMark = 12;
constexpr int kHeaderPaletteColours = 16;
constexpr uint32_t kLineImageHeader = 4;
// The largest index the reader's buffers may be addressed with.
constexpr uint32_t kMaxBufferIndex = 49152;

uint16_t Word(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
uint32_t DWord(const uint8_t* b) { return Word(b) | (static_cast<uint32_t>(Word(b + 2)) << 16); }
uint64_t QWord(const uint8_t* b) { return DWord(b) | (static_cast<uint64_t>(DWord(b + 4)) << 32); }

size_t ReadAt(const ByteSource& file, uint64_t offset, uint8_t* out, size_t count) {
  return file.ReadAt(offset, std::span<uint8_t>(out, count));
}

// MZ: whole pages, the last one only partly used unless its count is 0.
uint64_t MzImageEnd(const uint8_t* h) {
  const uint32_t last_page_bytes = Word(h + 2);
  const uint32_t pages = Word(h + 4);
  if (last_page_bytes == 0) return uint64_t{pages} * kMzPageSize;
  if (pages == 0) return 0;  // a header claiming less than nothing
  return uint64_t{pages - 1} * kMzPageSize + last_page_bytes;
}

// Where an ELF file's fields sit, by class.
struct ElfLayout {
  size_t shoff, shentsize, shnum;      // in the file header
  size_t sh_type, sh_offset, sh_size;  // in a section header
  size_t min_shentsize;
  bool wide;  // 64-bit offsets
};
constexpr ElfLayout kElf32 = {0x20, 0x2E, 0x30, 0x04, 0x10, 0x14, 0x28, false};
constexpr ElfLayout kElf64 = {0x28, 0x3A, 0x3C, 0x04, 0x18, 0x20, 0x40, true};
constexpr uint32_t kShtNoBits = 8;  // occupies no file space (.bss)

// ELF: the file image ends with the section header table or the last section's data,
// whichever lies later. Sections whose headers cannot be read do not count.
uint64_t ElfImageEnd(const ByteSource& file, uint64_t file_size, const uint8_t* h,
                     const ElfLayout& elf) {
  const uint64_t shoff = elf.wide ? QWord(h + elf.shoff) : DWord(h + elf.shoff);
  const size_t entsize = Word(h + elf.shentsize);
  size_t count = Word(h + elf.shnum);
  uint64_t end = shoff + uint64_t{entsize} * count;
  if (shoff == 0 || entsize < elf.min_shentsize || shoff >= file_size) return end;
  std::vector<uint8_t> entry(entsize);
  auto read_entry = [&](size_t i) {
    return ReadAt(file, shoff + uint64_t{entsize} * i, entry.data(), entsize) == entsize;
  };
  // More sections than the 16-bit count holds: the real count is section 0's size field.
  if (count == 0) {
    if (!read_entry(0)) return end;
    const uint64_t real = elf.wide ? QWord(&entry[elf.sh_size]) : DWord(&entry[elf.sh_size]);
    count = static_cast<size_t>(std::min<uint64_t>(real, (file_size - shoff) / entsize));
    end = std::max(end, shoff + uint64_t{entsize} * count);
  }
  for (size_t i = 0; i < count; ++i) {
    if (!read_entry(i)) break;
    if (DWord(&entry[elf.sh_type]) == kShtNoBits) continue;
    const uint64_t offset = elf.wide ? QWord(&entry[elf.sh_offset]) : DWord(&entry[elf.sh_offset]);
    const uint64_t size = elf.wide ? QWord(&entry[elf.sh_size]) : DWord(&entry[elf.sh_size]);
    end = std::max(end, offset + size);
  }
  return end;
}

uint64_t LoadImageEnd(const ByteSource& file, uint64_t file_size) {
  std::array<uint8_t, kElfHeaderSize> h{};
  const size_t got = ReadAt(file, 0, h.data(), h.size());
  if (got >= 2 && Word(h.data()) == kMzSignature) return MzImageEnd(h.data());
  const bool elf = got == h.size() && h[0] == 0x7F && h[1] == 'E' && h[2] == 'L' && h[3] == 'F';
  constexpr uint8_t kLittleEndian = 1;
  if (!elf || h[5] != kLittleEndian) return 0;
  if (h[4] == 1) return ElfImageEnd(file, file_size, h.data(), kElf32);
  if (h[4] == 2) return ElfImageEnd(file, file_size, h.data(), kElf64);
  return 0;
}

uint32_t Clamp32(uint64_t v) {
  return static_cast<uint32_t>(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max()));
}

struct PcxHeader {
  uint8_t manufacturer, version, encoding, bits_per_pixel;
  int32_t width, height;
  const uint8_t* palette16;
  uint32_t planes, bytes_per_line;
};

PcxHeader ParseHeader(const std::array<uint8_t, kPcxHeaderSize>& b) {
  PcxHeader h;
  h.manufacturer = b[0];
  h.version = b[1];
  h.encoding = b[2];
  h.bits_per_pixel = b[3];
  h.width = int32_t{Word(&b[8])} - Word(&b[4]) + 1;
  h.height = int32_t{Word(&b[10])} - Word(&b[6]) + 1;
  h.palette16 = &b[16];
  h.planes = b[65];
  h.bytes_per_line = Word(&b[66]);
  return h;
}

// The program file as the reader sees it: reads that must deliver in full, or the run ends.
class PictureFile {
 public:
  PictureFile(Program& p, const ByteSource& file) : p_(p), file_(file) {}

  void ReadExactly(uint64_t offset, uint8_t* out, size_t count, const char* what) {
    if (ReadAt(file_, offset, out, count) != count) {
      p_.pc.RunTimeError(100, FillIn(Tr(p_, "{} in {} nicht ganz lesbar"),
                                     {Tr(p_, what), EscapeControls(p_.pc.ProgramPath())}));
    }
  }

 private:
  Program& p_;
  const ByteSource& file_;
};

void SetFromEightBit(DacPalette& palette, const uint8_t* rgb, int colours) {
  for (int i = 0; i < colours * 3; ++i) palette.rgb[i] = static_cast<uint8_t>(rgb[i] >> 2);
}

// The 256-colour trailer at the end of the file when it is there, else the header's 16 colours.
void ReadPicturePalette(PictureFile& in, uint64_t file_size, const PcxHeader& h,
                        DacPalette& palette) {
  uint8_t mark = 0;
  if (file_size >= kPaletteTrailerSize) {
    in.ReadExactly(file_size - kPaletteTrailerSize, &mark, 1, N_("Palettenanhang"));
  }
  if (mark != kPaletteTrailerMark) {
    SetFromEightBit(palette, h.palette16, kHeaderPaletteColours);
    return;
  }
  std::array<uint8_t, 768> rgb;
  in.ReadExactly(file_size - kPaletteTrailerSize + 1, rgb.data(), rgb.size(), N_("Palettenanhang"));
  SetFromEightBit(palette, rgb.data(), 256);
}

[[noreturn]] void BufferIndexError(Program& p, size_t index) {
  p.pc.RunTimeError(201,
                    FillIn(Tr(p, "Bildzeile reicht bis Pufferindex {}, über die Grenze {} hinaus"),
                           {std::to_string(index), std::to_string(kMaxBufferIndex)}));
}

std::vector<uint8_t> ObtainBuffer(Program& p, size_t size) {
  try {
    return std::vector<uint8_t>(size);
  } catch (const std::bad_alloc&) {
    p.pc.RunTimeError(203, FillIn(Tr(p, "kein Speicher für einen Bildzeilenpuffer von {} Bytes"),
                                  {std::to_string(size)}));
  }
}

struct DecodeResult {
  size_t consumed;  // bytes taken from the window
  size_t written;   // pixel bytes produced
};

// One line from the window into `line`. A run is clipped to the line; a run marker that is the
// window's last byte ends the decode without being taken, so it is read again with its value.
DecodeResult DecodeLine(const uint8_t* window, size_t available, uint8_t* line, size_t length,
                        uint8_t invert) {
  size_t in = 0, out = 0;
  while (out < length && in < available) {
    const uint8_t b = window[in];
    if (b < kRunMarker) {
      line[out++] = b ^ invert;
      ++in;
      continue;
    }
    if (in + 1 >= available) break;
    const size_t count = std::min<size_t>(b & kRunCountMask, length - out);
    std::fill_n(line + out, count, static_cast<uint8_t>(window[in + 1] ^ invert));
    out += count;
    in += 2;
  }
  return {in, out};
}

}  // namespace

bool FindAppendedData(const ByteSource& file, uint32_t& file_size, uint32_t& image_end) {
  file_size = Clamp32(file.Size());
  image_end = Clamp32(LoadImageEnd(file, file_size));
  return file_size != image_end;
}

void ReadAppendedPicture(Program& p, uint16_t offset, int x, int y, bool positive,
                         DacPalette& palette) {
  FileProblem problem;
  const std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(p.pc.ProgramFile(), &problem);
  // Without its file the program shows no pictures and says nothing; a file that is there but
  // cannot be one is said.
  if (!file) {
    if (problem.refusal != FileRefusal::kMissing) {
      p.pc.ErrorWriteLine(std::string(Tr(p, notices::kPicturesNotRead)) +
                          FileProblemText(p.pc.ProgramPath(), problem, p.pc.language()));
    }
    return;
  }
  ReadAppendedPicture(p, *file, offset, x, y, positive, palette);
}

void ReadAppendedPicture(Program& p, const ByteSource& file, uint16_t offset, int x, int y,
                         bool positive, DacPalette& palette) {
  uint32_t file_size = 0, image_end = 0;
  if (!FindAppendedData(file, file_size, image_end)) return;
  PictureFile in(p, file);

  const uint64_t start = uint64_t{image_end} + offset;
  std::array<uint8_t, kPcxHeaderSize> raw;
  in.ReadExactly(start, raw.data(), raw.size(), N_("Bildkopf"));
  const PcxHeader h = ParseHeader(raw);
  if (h.manufacturer != kPcxManufacturer || h.encoding != kPcxRunLength) return;
  if (h.version == 5 || h.version == 2) ReadPicturePalette(in, file_size, h, palette);

  // Other depths never occur in the program's own file; they are not drawn.
  const uint32_t depth = h.bits_per_pixel * h.planes;
  const size_t length = size_t{h.planes} * h.bytes_per_line;
  if (depth != 8 || h.width <= 0 || h.height <= 0 || length == 0) return;

  std::vector<uint8_t> window = ObtainBuffer(p, 2 * length);
  std::vector<uint8_t> line = ObtainBuffer(p, kLineImageHeader + length);
  // Every line fills the line buffer to its end; the window is only indexed as far as a line's
  // encoding reaches, which for most lines is far short of its size.
  if (line.size() - 1 > kMaxBufferIndex) BufferIndexError(p, line.size() - 1);
  const uint8_t invert = positive ? 0x00 : 0xFF;
  const uint64_t total = file_size - std::min<uint64_t>(file_size, start);
  uint64_t consumed = kPcxHeaderSize;

  for (int32_t row = 0; row < h.height && consumed < total; ++row) {
    const size_t available =
        static_cast<size_t>(std::min<uint64_t>(window.size(), total - consumed));
    in.ReadExactly(start + consumed, window.data(), available, N_("Bilddaten"));
    const size_t addressable = std::min<size_t>(available, kMaxBufferIndex + 1);
    const DecodeResult d =
        DecodeLine(window.data(), addressable, line.data() + kLineImageHeader, length, invert);
    if (d.written < length && addressable < available) BufferIndexError(p, addressable);
    const bool at_end = consumed + available == total;
    consumed += d.consumed;
    const size_t pixels = std::min<size_t>(static_cast<size_t>(h.width), d.written);
    if (pixels > 0) {
      const uint16_t last = static_cast<uint16_t>(pixels - 1);
      line[0] = static_cast<uint8_t>(last);
      line[1] = static_cast<uint8_t>(last >> 8);
      line[2] = 0;
      line[3] = 0;
      p.gd.PutImage(x, y + row, std::span<const uint8_t>(line.data(), kLineImageHeader + pixels),
                    0);
    }
    // The data ran out inside this line: there is nothing left to draw.
    if (at_end && d.written < length) break;
  }
}

}  // namespace rastex
