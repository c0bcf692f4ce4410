// VBE 2.0 controller and mode information.
//
//   AX=4F00h  ES:DI -> 256-byte VbeInfoBlock          returns AX=004Fh
//   AX=4F01h  CX=mode, ES:DI -> 256-byte ModeInfoBlock returns AX=004Fh, or 014Fh for an unknown
//             mode
#include "platform/pc/video_bios.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/edid/edid.h"

namespace rastex::pc {
namespace {

// The standard VBE numbers and their geometry.
constexpr std::array<VideoModeGeometry, 20> kVesaModes = {{
    {0x100, 640, 400, 8},    {0x101, 640, 480, 8},    {0x102, 800, 600, 4},
    {0x103, 800, 600, 8},    {0x104, 1024, 768, 4},   {0x105, 1024, 768, 8},
    {0x106, 1280, 1024, 4},  {0x107, 1280, 1024, 8},  {0x110, 640, 480, 15},
    {0x111, 640, 480, 16},   {0x112, 640, 480, 24},   {0x113, 800, 600, 15},
    {0x114, 800, 600, 16},   {0x115, 800, 600, 24},   {0x116, 1024, 768, 15},
    {0x117, 1024, 768, 16},  {0x118, 1024, 768, 24},  {0x119, 1280, 1024, 15},
    {0x11A, 1280, 1024, 16}, {0x11B, 1280, 1024, 24},
}};

// The VGA modes every card answers for.
constexpr std::array<VideoModeGeometry, 3> kVgaModes = {{
    {0x10, 640, 350, 4},
    {0x12, 640, 480, 4},
    {0x13, 320, 200, 8},
}};

// Offsets in the video ROM.
constexpr uint16_t kOemStringOffset = 0x0100;  // up to 255 bytes and a zero
// The OEM string at its longest, 255 bytes and a zero, ends at 0x01FF, just short of this text.
// Moving an offset means keeping such gaps.
constexpr uint16_t kVendorOffset = 0x0200;
constexpr uint16_t kProductOffset = 0x0220;
constexpr uint16_t kRevisionOffset = 0x0240;
constexpr uint16_t kModeListOffset = 0x0300;  // up to 127 numbers and FFFFh
// With the terminator, 127 entries of two bytes fill 0x0300 to 0x03FF.
constexpr size_t kMaxModes = 127;

// Counted in 64 KiB units, as the controller block reports it; the page counts use the byte value
// derived from it.
constexpr uint16_t kTotalMemory64k = 256;  // 16 MiB
constexpr uint32_t kTotalMemoryBytes = kTotalMemory64k * 65536u;

// ModeAttributes: supported, optional information present, colour, graphics.
constexpr uint16_t kGraphicsAttributes = 0x01 | 0x02 | 0x08 | 0x10;

// MemoryModel values.
constexpr uint8_t kPlanar = 3;
constexpr uint8_t kPackedPixel = 4;
constexpr uint8_t kDirectColour = 6;

// Stores values little-endian at base plus offset, all of them through Byte. The address wraps at
// 1 MiB, as 0xFFFFF + 1 gives 0, and the span is indexed unchecked, so memory must cover the whole
// megabyte.
struct BlockWriter {
  std::span<uint8_t> memory;
  uint32_t base;
  void Byte(uint32_t offset, uint8_t v) { memory[(base + offset) & 0xFFFFF] = v; }
  void Word(uint32_t offset, uint16_t v) {
    Byte(offset, static_cast<uint8_t>(v));
    Byte(offset + 1, static_cast<uint8_t>(v >> 8));
  }
  void Dword(uint32_t offset, uint32_t v) {
    Word(offset, static_cast<uint16_t>(v));
    Word(offset + 2, static_cast<uint16_t>(v >> 16));
  }
  // The offset comes first, then the segment: C000:0300 is stored as 00 03 00 C0.
  void FarPointer(uint32_t offset, uint16_t segment, uint16_t off) {
    Word(offset, off);
    Word(offset + 2, segment);
  }
  void Text(uint32_t offset, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) Byte(offset + static_cast<uint32_t>(i), text[i]);
    Byte(offset + static_cast<uint32_t>(text.size()), 0);
  }
};

uint32_t RomAddress(uint16_t offset) { return (uint32_t{kVideoRomSegment} << 4) + offset; }

// Without a native size, 0x180 is in neither table and yields nullopt. A result says that the
// number is known, not that the display can show it; WriteModeInfo checks that against its offered
// list.
std::optional<VideoModeGeometry> FindGeometry(uint16_t mode, std::optional<DisplaySize> native) {
  if (mode == kNativeVesaMode && native) {
    return VideoModeGeometry{kNativeVesaMode, native->width, native->height, 8};
  }
  for (const auto& m : kVesaModes) {
    if (m.number == mode) return m;
  }
  for (const auto& m : kVgaModes) {
    if (m.number == mode) return m;
  }
  return std::nullopt;
}

constexpr int kMinServedWidth = 640, kMinServedHeight = 480;
constexpr int kMaxServedWidth = 7680, kMaxServedHeight = 4320;

// The split decides two things in WriteModeInfo: numbers below 0x100 skip the offered check, and
// their pages are counted in 256 KiB instead of 16 MiB.
bool IsVgaMode(uint16_t mode) { return mode < 0x100; }

struct Direct {
  uint8_t red_size, red_pos, green_size, green_pos, blue_size, blue_pos, rsvd_size, rsvd_pos;
};
// Field sizes and bit positions within a pixel. For 16 bits, red is at bits 11 to 15, green at 5
// to 10 and blue at 0 to 4; 15 bits leave bit 15 reserved; the default serves 24.
Direct DirectLayout(int bits) {
  switch (bits) {
    case 15:
      return {5, 10, 5, 5, 5, 0, 1, 15};
    case 16:
      return {5, 11, 6, 5, 5, 0, 0, 0};
    default:
      return {8, 16, 8, 8, 8, 0, 0, 0};
  }
}

}  // namespace

bool IsServedFrameSize(DisplaySize size) {
  const int w = size.width, h = size.height;
  // The limits apply to the longer and the shorter side, so 600x800 passes like 800x600. The ratio
  // is compared in integers: 5120x1440 gives 46080 on both sides and just passes. The product is
  // reached only once long_side is at most 7680, so it cannot overflow.
  const int long_side = std::max(w, h), short_side = std::min(w, h);
  const bool landscape_fits = w >= kMinServedWidth && h >= kMinServedHeight;
  const bool portrait_fits = h >= kMinServedWidth && w >= kMinServedHeight;
  return (landscape_fits || portrait_fits) && long_side <= kMaxServedWidth &&
         short_side <= kMaxServedHeight && 9 * long_side <= 32 * short_side;
}

std::optional<DisplaySize> NativeDisplaySize(const DisplayInfo& display,
                                             const std::vector<DisplaySize>& display_modes,
                                             std::span<const uint8_t> edid) {
  const DisplaySize desktop{display.desktop_width, display.desktop_height};
  if (!display.desktop_frame) return std::nullopt;
  if (!edid.empty()) {
    if (const auto n = edid::Decode(edid).native) {
      const DisplaySize panel{n->width, n->height};
      // One larger side is enough. With a 1920x1080 desktop, a 2560x1440 panel counts if
      // display_modes lists it, while a 1280x1024 panel is passed over and the desktop's size is
      // tried below.
      const bool beyond_desktop = panel.width > desktop.width || panel.height > desktop.height;
      const bool shown = panel == desktop ||
                         (beyond_desktop && std::find(display_modes.begin(), display_modes.end(),
                                                      panel) != display_modes.end());
      if (shown && IsServedFrameSize(panel)) return panel;
    }
  }
  if (!IsServedFrameSize(desktop)) return std::nullopt;
  return desktop;
}

std::vector<uint16_t> VesaModeList(const std::vector<DisplaySize>& display_modes,
                                   std::optional<DisplaySize> native) {
  std::vector<uint16_t> list;
  // One size can add several depths: 800x600 adds 0x102, 0x103, 0x113, 0x114 and 0x115. The order
  // is the table's, and 0x180 at the end is higher than all of them.
  for (const auto& m : kVesaModes) {
    const DisplaySize size{m.width, m.height};
    if (std::find(display_modes.begin(), display_modes.end(), size) != display_modes.end()) {
      list.push_back(m.number);
    }
  }
  if (native) list.push_back(kNativeVesaMode);
  return list;
}

std::string OemString(const DisplayInfo& display) {
  // Built by appends only: GCC 12 at -O3 misreads chained operator+ as overlapping copies.
  std::string oem = "rastex VBE on ";
  oem.append(display.video_driver.empty() ? "unknown" : display.video_driver);
  if (!display.name.empty()) oem.append(", ").append(display.name);
  if (display.desktop_width > 0 && display.desktop_height > 0) {
    oem.append(": ").append(std::to_string(display.desktop_width));
    oem.append("x").append(std::to_string(display.desktop_height));
    if (display.refresh_hz > 0)
      oem.append(" ").append(std::to_string(display.refresh_hz)).append(" Hz");
  }
  // Cut to the ROM space before kVendorOffset, less the closing zero.
  if (oem.size() > 255) oem.resize(255);
  return oem;
}

void WriteVbeInfo(std::span<uint8_t> memory, uint32_t block, const std::vector<uint16_t>& modes,
                  const std::string& oem) {
  // Based at the segment's start, so the same offsets serve for writing here and for the far
  // pointers below.
  BlockWriter rom{memory, RomAddress(0)};
  rom.Text(kOemStringOffset, std::string_view(oem).substr(0, 255));
  rom.Text(kVendorOffset, "rastex");
  rom.Text(kProductOffset, "emulated VBE card");
  rom.Text(kRevisionOffset, "1.0");
  // Entries past the 127th are dropped; an empty list leaves just the terminator, which ends a
  // caller's scan.
  const size_t count = std::min(modes.size(), kMaxModes);
  for (size_t i = 0; i < count; ++i) {
    rom.Word(kModeListOffset + static_cast<uint32_t>(2 * i), modes[i]);
  }
  rom.Word(kModeListOffset + static_cast<uint32_t>(2 * count), 0xFFFF);

  BlockWriter info{memory, block};
  // Clearing comes first so that every field not set below reads as zero.
  for (uint32_t i = 0; i < 256; ++i) info.Byte(i, 0);
  info.Text(0, "VESA");  // the zero after it is overwritten by the version
  info.Word(0x04, 0x0200);
  info.FarPointer(0x06, kVideoRomSegment, kOemStringOffset);
  info.Dword(0x0A, 1);  // capabilities: DAC switchable to 8 bits (4F08h), VGA compatible
  info.FarPointer(0x0E, kVideoRomSegment, kModeListOffset);
  info.Word(0x12, kTotalMemory64k);
  info.Word(0x14, 0x0100);  // OEM software revision
  info.FarPointer(0x16, kVideoRomSegment, kVendorOffset);
  info.FarPointer(0x1A, kVideoRomSegment, kProductOffset);
  info.FarPointer(0x1E, kVideoRomSegment, kRevisionOffset);
}

bool WriteModeInfo(std::span<uint8_t> memory, uint32_t block, uint16_t mode,
                   const std::vector<uint16_t>& offered, std::optional<DisplaySize> native) {
  // Both refusals come before the first write, which is what leaves the block untouched.
  const std::optional<VideoModeGeometry> m = FindGeometry(mode, native);
  if (!m) return false;
  if (!IsVgaMode(mode) && std::find(offered.begin(), offered.end(), mode) == offered.end()) {
    return false;
  }
  const bool planar = m->bits_per_pixel == 4;
  const bool direct = m->bits_per_pixel > 8;
  // Rounds up, so 15 bits take 2 bytes. Planar lines count one plane instead: 800 pixels are 100
  // bytes, and the page size below multiplies by the 4 planes.
  const int bytes_per_pixel = (m->bits_per_pixel + 7) / 8;
  const uint16_t bytes_per_line =
      static_cast<uint16_t>(planar ? m->width / 8 : m->width * bytes_per_pixel);
  const uint32_t page_bytes = uint32_t{bytes_per_line} * m->height * (planar ? 4 : 1);
  const uint32_t memory_bytes = IsVgaMode(mode) ? 256u * 1024u : kTotalMemoryBytes;
  // Pages beyond the first: mode 0x11B needs 3840 * 1024 = 3932160 bytes, 16 MiB holds 4 of those,
  // so 3 is reported. A frame larger than memory gives -1, which the clamp below turns into 0. The
  // native size must have no zero side, or this divides by zero.
  const int pages = static_cast<int>(memory_bytes / page_bytes) - 1;

  BlockWriter info{memory, block};
  for (uint32_t i = 0; i < 256; ++i) info.Byte(i, 0);
  info.Word(0x00, kGraphicsAttributes);
  info.Byte(0x02, 0x07);  // window A: exists, readable, writable
  info.Byte(0x03, 0x00);
  info.Word(0x04, 64);  // window granularity and size in KiB
  info.Word(0x06, 64);
  info.Word(0x08, 0xA000);
  info.Word(0x0A, 0x0000);
  info.Dword(0x0C, 0);
  info.Word(0x10, bytes_per_line);
  info.Word(0x12, static_cast<uint16_t>(m->width));
  info.Word(0x14, static_cast<uint16_t>(m->height));
  info.Byte(0x16, 8);  // character cell
  info.Byte(0x17, static_cast<uint8_t>(m->height == 350 ? 14 : m->height == 200 ? 8 : 16));
  info.Byte(0x18, planar ? 4 : 1);
  info.Byte(0x19, static_cast<uint8_t>(m->bits_per_pixel));
  info.Byte(0x1A, 1);  // banks
  info.Byte(0x1B, planar ? kPlanar : direct ? kDirectColour : kPackedPixel);
  info.Byte(0x1C, 0);
  info.Byte(0x1D, static_cast<uint8_t>(std::clamp(pages, 0, 255)));
  info.Byte(0x1E, 1);
  // In other modes these fields keep the zeros from the clearing loop.
  if (direct) {
    const Direct d = DirectLayout(m->bits_per_pixel);
    info.Byte(0x1F, d.red_size);
    info.Byte(0x20, d.red_pos);
    info.Byte(0x21, d.green_size);
    info.Byte(0x22, d.green_pos);
    info.Byte(0x23, d.blue_size);
    info.Byte(0x24, d.blue_pos);
    info.Byte(0x25, d.rsvd_size);
    info.Byte(0x26, d.rsvd_pos);
  }
  return true;
}

}  // namespace rastex::pc
