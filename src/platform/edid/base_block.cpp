#include <cmath>
#include <string>

#include "platform/edid/decode_parts.h"
#include "platform/edid/timing_tables.h"

namespace rastex::edid::detail {
namespace {

constexpr size_t kFirstDescriptor = 54;
constexpr size_t kDescriptorCount = 4;

constexpr uint8_t kDescriptorSerial = 0xFF;
constexpr uint8_t kDescriptorName = 0xFC;
constexpr uint8_t kDescriptorRange = 0xFD;
constexpr uint8_t kDescriptorStandardTimings = 0xFA;
constexpr uint8_t kDescriptorCvtCodes = 0xF8;
constexpr uint8_t kDescriptorEstablishedThree = 0xF7;

// No display has a side longer than this or a refresh outside these: a timing that says so
// holds rubbish.
constexpr int kMaxSide = 16384;
constexpr double kMinRefreshHz = 1;
constexpr double kMaxRefreshHz = 1000;

std::string ManufacturerCode(Block b) {
  const int word = b[8] << 8 | b[9];
  std::string code;
  // Letters 0 and 27..31 are outside the alphabet but some codes use them: they print as the
  // characters beside it, '@' and '[' .. '_', as the PNP ID list writes them.
  for (int shift : {10, 5, 0}) code += static_cast<char>('@' + ((word >> shift) & 0x1F));
  return code;
}

// The text of a string descriptor, trimmed: up to its line feed, or up to a byte no text has,
// which leaves only rubbish behind it.
std::string DescriptorText(Block d) {
  std::string text;
  for (size_t i = 5; i < kDescriptorSize && d[i] >= 0x20 && d[i] < 0x7F; ++i) {
    text += static_cast<char>(d[i]);
  }
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

double TenBit(uint8_t high, uint8_t low_byte, int shift) {
  return ((high << 2) | ((low_byte >> shift) & 0x03)) / 1024.0;
}

void ReadColours(Block b, Edid& e) {
  const uint8_t rg = b[25], bw = b[26];
  e.red = {TenBit(b[27], rg, 6), TenBit(b[28], rg, 4)};
  e.green = {TenBit(b[29], rg, 2), TenBit(b[30], rg, 0)};
  e.blue = {TenBit(b[31], bw, 6), TenBit(b[32], bw, 4)};
  e.white = {TenBit(b[33], bw, 2), TenBit(b[34], bw, 0)};
}

void ReadInput(Block b, Edid& e) {
  const uint8_t input = b[20];
  e.digital = (input & 0x80) != 0;
  if (!e.digital || e.version != 1 || e.revision < 4) return;
  constexpr int kDepths[8] = {0, 6, 8, 10, 12, 14, 16, 0};
  e.bit_depth = kDepths[(input >> 4) & 0x07];
  const int interface = input & 0x0F;
  if (interface <= static_cast<int>(DigitalInterface::kDisplayPort)) {
    e.interface = static_cast<DigitalInterface>(interface);
  }
}

}  // namespace

void AddCodedTiming(const VideoFormat* f, ModeSource source, Edid& e, bool native, bool preferred) {
  if (f == nullptr) return;
  e.listed.push_back(
      {{f->width, f->height, f->refresh_hz, f->interlaced}, source, native, preferred});
}

namespace {

void ReadEstablished(Block b, Edid& e) {
  const std::span<const EstablishedTiming> timings = EstablishedTimings();
  for (size_t i = 0; i < timings.size(); ++i) {
    if (!(b[35 + i / 8] & (0x80 >> (i % 8)))) continue;
    const EstablishedTiming& t = timings[i];
    e.listed.push_back({{t.width, t.height, t.refresh_hz, t.interlaced}, ModeSource::kEstablished});
  }
}

// Standard timing codes the monitor timing standard gives to timings whose refresh rounds to
// another whole hertz than the code says.
struct OddStandardCode {
  uint8_t first, second;
  double refresh_hz;
};
constexpr OddStandardCode kOddStandardCodes[] = {
    {0x31, 0x4C, 72.809},  // 640x480 "72"
    {0x61, 0x4C, 70.069},  // 1024x768 "72"
};

// The rate a standard timing runs at: the monitor timing standard's timing of that size and
// whole-hertz rate where it has one, else the rate the code names.
double StandardRefresh(uint8_t first, uint8_t second, int width, int height) {
  for (const OddStandardCode& odd : kOddStandardCodes) {
    if (odd.first == first && odd.second == second) return odd.refresh_hz;
  }
  return DmtRefresh(width, height, (second & 0x3F) + 60);
}

// A two-byte standard timing; the first byte 0 or 1 marks an unused slot.
void ReadStandardTiming(uint8_t first, uint8_t second, Edid& e) {
  if (first <= 0x01) return;
  const int width = (first + 31) * 8;
  int height = 0;
  switch (second >> 6) {
    case 0:
      height = (e.version == 1 && e.revision < 3) ? width : width * 10 / 16;
      break;
    case 1:
      height = width * 3 / 4;
      break;
    case 2:
      height = width * 4 / 5;
      break;
    default:
      height = width * 9 / 16;
      break;
  }
  e.listed.push_back({{width, height, StandardRefresh(first, second, width, height), false},
                      ModeSource::kStandard});
}

// No display mode runs on a pixel clock below this: such a "timing" is filler (01 01 ...).
constexpr uint32_t kMinPixelClockKhz = 10000;

}  // namespace

bool Plausible(const Mode& m) {
  return m.width > 0 && m.height > 0 && m.width <= kMaxSide && m.height <= kMaxSide &&
         m.refresh_hz >= kMinRefreshHz && m.refresh_hz <= kMaxRefreshHz;
}

// Keeps a timing worth listing, and says so of one that is not.
bool KeepTiming(const DetailedTiming& t, Edid& e) {
  if (Plausible(t.mode)) {
    e.detailed.push_back(t);
    return true;
  }
  e.problems.push_back({ProblemKind::kBadTiming, t.block, 0, t.mode.width, t.mode.height});
  return false;
}

// A detailed timing descriptor; false for a descriptor of another kind (pixel clock 0).
bool ReadDetailedTiming(Block d, int block, Edid& e) {
  const uint32_t clock_khz = Le16(d, 0) * 10u;
  if (clock_khz == 0) return false;
  if (clock_khz < kMinPixelClockKhz) return true;
  const int h_active = d[2] | (d[4] & 0xF0) << 4;
  const int h_blank = d[3] | (d[4] & 0x0F) << 8;
  const int v_active = d[5] | (d[7] & 0xF0) << 4;
  const int v_blank = d[6] | (d[7] & 0x0F) << 8;
  const bool interlaced = (d[17] & 0x80) != 0;
  const double h_total = h_active + h_blank;
  DetailedTiming t;
  t.pixel_clock_khz = clock_khz;
  t.block = block;
  t.image_width_mm = d[12] | (d[14] & 0xF0) << 4;
  t.image_height_mm = d[13] | (d[14] & 0x0F) << 8;
  t.mode.width = h_active;
  t.mode.interlaced = interlaced;
  // An interlaced timing gives one field; its frame is two of them plus the half line.
  t.mode.height = interlaced ? v_active * 2 : v_active;
  const double lines = interlaced ? (v_active + v_blank) + 0.5 : v_active + v_blank;
  t.mode.refresh_hz = (h_total > 0 && lines > 0) ? clock_khz * 1000.0 / (h_total * lines) : 0;
  if (KeepTiming(t, e)) e.listed.push_back({t.mode, ModeSource::kDetailed});
  return true;
}

namespace {

// Three-byte CVT codes: lines, aspect, and the rates offered at standard or reduced blanking.
void ReadCvtCodes(Block d, Edid& e) {
  struct Rate {
    uint8_t bit;
    int hz;
    CvtBlanking blanking;
  };
  constexpr Rate kRates[] = {{0x10, 50, CvtBlanking::kStandard},
                             {0x08, 60, CvtBlanking::kStandard},
                             {0x04, 75, CvtBlanking::kStandard},
                             {0x02, 85, CvtBlanking::kStandard},
                             {0x01, 60, CvtBlanking::kReduced}};
  constexpr int kAspectW[] = {4, 16, 16, 15}, kAspectH[] = {3, 9, 10, 9};
  for (size_t at = 6; at + 3 <= kDescriptorSize; at += 3) {
    if (d[at] == 0 && d[at + 1] == 0 && d[at + 2] == 0) continue;
    const int height = ((d[at] | (d[at + 1] & 0xF0) << 4) + 1) * 2;
    const int aspect = (d[at + 1] >> 2) & 0x03;
    const int width = 8 * (height * kAspectW[aspect] / kAspectH[aspect] / 8);
    for (const Rate& r : kRates) {
      if (!(d[at + 2] & r.bit)) continue;
      const Mode m{width, height, CvtRefresh(width, height, r.hz, r.blanking), false};
      if (Plausible(m)) e.listed.push_back({m, ModeSource::kCvt});
    }
  }
}

void ReadEstablishedThree(Block d, Edid& e) {
  const std::span<const uint8_t> ids = EstablishedTimingsThree();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (d[6 + i / 8] & (0x80 >> (i % 8)))
      AddCodedTiming(FindDmtTiming(ids[i]), ModeSource::kStandard, e);
  }
}

void ReadRange(Block d, Edid& e) {
  // From version 1.4 the flags byte can add 255 to the limits; earlier it is 0.
  const uint8_t offsets = (e.version == 1 && e.revision >= 4) ? d[4] : 0;
  RangeLimits r;
  r.min_vertical_hz = d[5] + ((offsets & 0x03) == 0x03 ? 255 : 0);
  r.max_vertical_hz = d[6] + ((offsets & 0x02) ? 255 : 0);
  r.min_horizontal_khz = d[7] + ((offsets & 0x0C) == 0x0C ? 255 : 0);
  r.max_horizontal_khz = d[8] + ((offsets & 0x08) ? 255 : 0);
  r.max_pixel_clock_mhz = d[9] * 10;
  e.range = r;
}

}  // namespace

void ReadDescriptor(Block d, Edid& e) {
  if (d[0] != 0 || d[1] != 0) return;
  switch (d[3]) {
    case kDescriptorSerial:
      if (e.serial_text.empty()) e.serial_text = DescriptorText(d);
      break;
    case kDescriptorName:
      if (e.name.empty()) e.name = DescriptorText(d);
      break;
    case kDescriptorRange:
      if (!e.range) ReadRange(d, e);
      break;
    case kDescriptorStandardTimings:
      for (size_t i = 5; i + 1 < kDescriptorSize; i += 2) ReadStandardTiming(d[i], d[i + 1], e);
      break;
    case kDescriptorCvtCodes:
      ReadCvtCodes(d, e);
      break;
    case kDescriptorEstablishedThree:
      ReadEstablishedThree(d, e);
      break;
    default:
      break;
  }
}

void ReadBaseBlock(Block b, Edid& e) {
  e.manufacturer = ManufacturerCode(b);
  e.product = Le16(b, 10);
  e.serial = Le16(b, 12) | static_cast<uint32_t>(Le16(b, 14)) << 16;
  e.week = b[16];
  e.year = 1990 + b[17];
  e.version = b[18];
  e.revision = b[19];
  ReadInput(b, e);
  e.width_cm = b[21];
  e.height_cm = b[22];
  // A single 0 means the other byte is an aspect ratio, not a size.
  if (e.width_cm == 0 || e.height_cm == 0) e.width_cm = e.height_cm = 0;
  e.gamma = b[23] == 0xFF ? 0 : (b[23] + 100) / 100.0;
  e.preferred_flag = (b[24] & 0x02) != 0;
  e.continuous_frequency = e.version == 1 && e.revision >= 4 && (b[24] & 0x01) != 0;
  ReadColours(b, e);
  ReadEstablished(b, e);
  for (size_t i = 38; i < 54; i += 2) ReadStandardTiming(b[i], b[i + 1], e);
  // Only the first timing can be the preferred one: a rubbish one leaves none.
  bool first = true;
  const bool preferred = (e.version == 1 && e.revision >= 4) || e.preferred_flag;
  for (size_t i = 0; i < kDescriptorCount; ++i) {
    const Block d = b.subspan(kFirstDescriptor + i * kDescriptorSize, kDescriptorSize);
    const size_t before = e.detailed.size();
    if (!ReadDetailedTiming(d, 0, e)) {
      ReadDescriptor(d, e);
      continue;
    }
    if (first && preferred && e.detailed.size() > before) e.preferred = e.detailed.back();
    first = false;
  }
  e.extension_count = b[126];
}

}  // namespace rastex::edid::detail
