#include "platform/edid/edid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "platform/edid/timing_tables.h"
#include "platform/file/read_file.h"

namespace rastex::edid {
namespace {

using Block = std::span<const uint8_t>;

constexpr uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// A header with this many right bytes is taken as one a bad contact spoilt.
constexpr int kHeaderBytesNeeded = 6;
constexpr size_t kMaxExtensions = 255;

constexpr uint8_t kTagCta = 0x02;
constexpr uint8_t kTagDisplayId = 0x70;

constexpr size_t kDescriptorSize = 18;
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

uint16_t Le16(Block b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t Le24(Block b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16);
}

int HeaderMatches(Block b) {
  int right = 0;
  for (size_t i = 0; i < sizeof kHeader && i < b.size(); ++i) right += b[i] == kHeader[i];
  return right;
}

bool ChecksumOk(Block block) {
  uint8_t sum = 0;
  for (uint8_t v : block) sum = static_cast<uint8_t>(sum + v);
  return sum == 0;
}

// --- Base block ---------------------------------------------------------------------------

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

void AddCodedTiming(const VideoFormat* f, ModeSource source, Edid& e, bool native = false,
                    bool preferred = false) {
  if (f == nullptr) return;
  e.listed.push_back(
      {{f->width, f->height, f->refresh_hz, f->interlaced}, source, native, preferred});
}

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

// --- CTA-861 -----------------------------------------------------------------------------

constexpr int kCtaVideo = 2;
constexpr int kCtaVendor = 3;
constexpr int kCtaExtended = 7;
constexpr int kCtaExtendedColorimetry = 0x05;
constexpr int kCtaExtendedHdrStatic = 0x06;
constexpr int kCtaExtendedYcbcr420Video = 0x0E;
constexpr uint32_t kHdmiOui = 0x000C03;
constexpr uint32_t kHdmiForumOui = 0xC45DD8;
constexpr uint32_t kVrrVendorOui = 0x00001A;

// The more direct a statement of the adaptive-sync range, the more it counts.
void OfferVrr(const RefreshRange& range, Edid& e) {
  if (range.min_hz <= 0 || range.max_hz <= range.min_hz) return;
  if (!e.vrr || range.source < e.vrr->source) e.vrr = range;
}

void OfferNative(const NativeSize& native, Edid& e) {
  if (native.width <= 0 || native.height <= 0) return;
  if (!e.native || native.source < e.native->source) e.native = native;
}

// Short video descriptors: from revision 3 on, codes 129..192 are codes 1..64 flagged native.
void ReadVideoDescriptors(Block data, ModeSource source, int revision, Edid& e) {
  for (uint8_t svd : data) {
    const bool native = revision >= 3 && svd >= 129 && svd <= 192;
    const VideoFormat* f = FindVideoFormat(native ? svd & 0x7F : svd);
    AddCodedTiming(f, source, e, native);
    if (native && f != nullptr) OfferNative({f->width, f->height, NativeSource::kCtaNative}, e);
  }
}

// The HDMI vendor block: deep colour, the TMDS clock and, behind its optional fields, its own
// formats (4K at 30, 25, 24 Hz).
void ReadHdmiBlock(Block data, Edid& e) {
  e.hdmi = true;
  if (data.size() >= 6) {
    constexpr std::pair<uint8_t, int> kDeepColour[] = {{0x40, 16}, {0x20, 12}, {0x10, 10}};
    for (const auto& [bit, bits] : kDeepColour) {
      if (data[5] & bit) e.deep_colour_bits = std::max(e.deep_colour_bits, bits);
    }
  }
  if (data.size() >= 7) e.hdmi_max_tmds_mhz = std::max(e.hdmi_max_tmds_mhz, data[6] * 5);
  if (data.size() < 8 || !(data[7] & 0x20)) return;
  size_t at = 8;
  if (data[7] & 0x80) at += 2;
  if (data[7] & 0x40) at += 2;
  if (at + 1 >= data.size()) return;
  const size_t count = data[at + 1] >> 5;
  for (size_t i = 0; i < count && at + 2 + i < data.size(); ++i) {
    AddCodedTiming(FindHdmiFormat(data[at + 2 + i]), ModeSource::kHdmi, e);
  }
}

void ReadHdmiForumBlock(Block data, Edid& e) {
  e.hdmi = true;
  if (data.size() >= 5) e.hdmi_max_tmds_mhz = std::max(e.hdmi_max_tmds_mhz, data[4] * 5);
  // The fastest link by its code: lanes times gigabits per lane.
  constexpr int kFrlGbps[] = {0, 9, 18, 24, 32, 40, 48};
  if (data.size() >= 7 && (data[6] >> 4) < static_cast<int>(std::size(kFrlGbps))) {
    e.hdmi_frl_gbps = kFrlGbps[data[6] >> 4];
  }
  if (data.size() < 10) return;
  OfferVrr({data[8] & 0x3F, (data[8] & 0xC0) << 2 | data[9], VrrSource::kHdmiForum}, e);
}

// The vendor block of OUI 00-00-1A: the range its adaptive sync covers, the maximum in more bits
// from version 3 on.
void ReadVrrVendorBlock(Block data, Edid& e) {
  if (data.size() < 7) return;
  const int version = data[3];
  const int max_hz = version >= 3 && data.size() > 14 ? (data[14] & 0x03) << 8 | data[13] : data[6];
  OfferVrr({data[5], max_hz, VrrSource::kVendor}, e);
}

// Luminances in the block's code: 50 * 2^(code/32) cd/m², the minimum a share of the maximum.
void ReadHdrStatic(Block data, Edid& e) {
  if (data.size() < 3) return;
  HdrMetadata h;
  h.sdr = data[1] & 0x01;
  h.hdr_gamma = data[1] & 0x02;
  h.pq = data[1] & 0x04;
  h.hlg = data[1] & 0x08;
  if (data.size() >= 4 && data[3] != 0) h.max_luminance = 50 * std::pow(2.0, data[3] / 32.0);
  if (data.size() >= 5 && data[4] != 0) {
    h.max_average_luminance = 50 * std::pow(2.0, data[4] / 32.0);
  }
  if (data.size() >= 6 && h.max_luminance) {
    h.min_luminance = *h.max_luminance * std::pow(data[5] / 255.0, 2) / 100;
  }
  if (!e.hdr) e.hdr = h;
}

void ReadCtaDataBlock(int tag, Block data, int revision, Edid& e) {
  if (tag == kCtaVideo) {
    ReadVideoDescriptors(data, ModeSource::kCtaVideo, revision, e);
  } else if (tag == kCtaVendor && data.size() >= 3) {
    const uint32_t oui = Le24(data, 0);
    if (oui == kHdmiOui) ReadHdmiBlock(data, e);
    if (oui == kHdmiForumOui) ReadHdmiForumBlock(data, e);
    if (oui == kVrrVendorOui) ReadVrrVendorBlock(data, e);
  } else if (tag == kCtaExtended && !data.empty()) {
    if (data[0] == kCtaExtendedYcbcr420Video) {
      ReadVideoDescriptors(data.subspan(1), ModeSource::kCtaYcbcr420, revision, e);
    } else if (data[0] == kCtaExtendedColorimetry && data.size() >= 3) {
      e.colorimetry = static_cast<uint16_t>(e.colorimetry | data[1] | (data[2] & 0xF0) << 8);
    } else if (data[0] == kCtaExtendedHdrStatic) {
      ReadHdrStatic(data, e);
    }
  }
}

void ReadCtaBlock(Block b, int index, Edid& e) {
  const int revision = b[1];
  const size_t dtd_start = b[2];
  // 0: neither data blocks nor timings; 1..3 and past the checksum cannot be.
  if (dtd_start == 0) return;
  if (dtd_start < 4 || dtd_start > kBlockSize - 1) {
    e.problems.push_back({ProblemKind::kBadDataBlock, index, 0});
    return;
  }
  for (size_t at = 4; at < dtd_start;) {
    const int tag = b[at] >> 5;
    const size_t length = b[at] & 0x1F;
    if (at + 1 + length > dtd_start) {
      e.problems.push_back({ProblemKind::kBadDataBlock, index, 0});
      break;
    }
    ReadCtaDataBlock(tag, b.subspan(at + 1, length), revision, e);
    at += 1 + length;
  }
  // Timings and, like the base block's, descriptors: a name or serial may stand here.
  for (size_t at = dtd_start; at + kDescriptorSize <= kBlockSize - 1; at += kDescriptorSize) {
    const Block d = b.subspan(at, kDescriptorSize);
    if (!ReadDetailedTiming(d, index, e)) ReadDescriptor(d, e);
  }
}

// --- DisplayID -----------------------------------------------------------------------------

enum DisplayIdTag : int {
  kDisplayIdParameters = 0x01,
  kDisplayIdTypeOneTimings = 0x03,
  kDisplayIdTypeThreeTimings = 0x05,
  kDisplayIdTypeFourTimings = 0x06,
  kDisplayIdDmtBitmap = 0x07,
  kDisplayIdCtaBitmap = 0x08,
  kDisplayIdTypeFiveTimings = 0x11,
  kDisplayId2Parameters = 0x21,
  kDisplayId2TypeSevenTimings = 0x22,
  kDisplayId2TypeEightTimings = 0x23,
  kDisplayId2TypeNineTimings = 0x24,
  kDisplayId2AdaptiveSync = 0x2B,
};
constexpr size_t kDisplayIdTimingSize = 20;

// A data block's header: its tag, its revision byte (with flags in the high bits) and payload.
struct DisplayIdBlock {
  int tag;
  uint8_t revision;
  Block data;
  int block;  // the extension it is in
};

// The aspect ratios of the short timings, by their code; others are taken as square.
constexpr std::pair<int, int> kDisplayIdAspects[] = {{1, 1},  {5, 4},   {4, 3},   {15, 9},
                                                     {16, 9}, {16, 10}, {64, 27}, {256, 135}};

void ListDisplayIdMode(const Mode& m, bool preferred, int block, ModeSource source, Edid& e) {
  if (!Plausible(m)) {
    e.problems.push_back({ProblemKind::kBadTiming, block, 0, m.width, m.height});
    return;
  }
  e.listed.push_back({m, source, false, preferred});
  if (preferred) OfferNative({m.width, m.height, NativeSource::kDisplayIdPreferred}, e);
}

// A type I (clock in 10 kHz) or type VII (in kHz) detailed timing; all fields are value - 1.
// Bit 7 of the flags means preferred before data block revision 2, YCbCr 4:2:0 after.
void ReadDisplayIdTiming(Block t, uint32_t clock_unit_khz, const DisplayIdBlock& b, Edid& e) {
  DetailedTiming d;
  d.block = b.block;
  d.pixel_clock_khz = (Le24(t, 0) + 1) * clock_unit_khz;
  d.mode.interlaced = (t[3] & 0x10) != 0;
  d.mode.width = Le16(t, 4) + 1;
  const int h_blank = Le16(t, 6) + 1;
  d.mode.height = Le16(t, 12) + 1;
  const int v_blank = Le16(t, 14) + 1;
  const double frame = (d.mode.width + h_blank) * static_cast<double>(d.mode.height + v_blank);
  d.mode.refresh_hz = d.pixel_clock_khz * 1000.0 / frame * (d.mode.interlaced ? 2 : 1);
  const bool preferred = (b.revision & 0x07) < 2 && (t[3] & 0x80);
  if (!KeepTiming(d, e)) return;
  e.listed.push_back({d.mode, ModeSource::kDisplayId, false, preferred});
  if (preferred) OfferNative({d.mode.width, d.mode.height, NativeSource::kDisplayIdPreferred}, e);
}

// Timings named by code: the monitor timing standard's IDs, CTA-861 codes or HDMI's own.
void AddDisplayIdCode(int type, int code, Edid& e) {
  const VideoFormat* f = type == 0   ? FindDmtTiming(code)
                         : type == 1 ? FindVideoFormat(code)
                         : type == 2 ? FindHdmiFormat(code)
                                     : nullptr;
  AddCodedTiming(f, ModeSource::kDisplayId, e);
}

void ReadCodeTimings(const DisplayIdBlock& b, Edid& e) {
  const int type = b.revision >> 6;
  const bool two_bytes = b.tag == kDisplayId2TypeEightTimings && (b.revision & 0x08);
  const size_t step = two_bytes ? 2 : 1;
  for (size_t at = 0; at + step <= b.data.size(); at += step) {
    AddDisplayIdCode(type, two_bytes ? Le16(b.data, at) : b.data[at], e);
  }
}

// A bitmap of codes, bit 0 of the first byte code 1.
void ReadCodeBitmap(const DisplayIdBlock& b, int type, size_t max_bytes, Edid& e) {
  for (size_t i = 0; i < std::min(b.data.size(), max_bytes) * 8; ++i) {
    if (b.data[i / 8] & (1 << (i % 8))) AddDisplayIdCode(type, static_cast<int>(i) + 1, e);
  }
}

// Type III: three bytes of aspect and formula, width in 8s, rate; the height from the aspect.
void ReadTypeThree(const DisplayIdBlock& b, Edid& e) {
  for (size_t at = 0; at + 3 <= b.data.size(); at += 3) {
    const Block t = b.data.subspan(at, 3);
    const auto [aw, ah] = (t[0] & 0x0F) < 8 ? kDisplayIdAspects[t[0] & 0x0F] : std::pair{1, 1};
    const int width = 8 + 8 * t[1];
    const int height = width * ah / aw;
    const CvtBlanking blanking =
        ((t[0] >> 4) & 0x07) == 1 ? CvtBlanking::kReduced : CvtBlanking::kStandard;
    const Mode m{width, height, CvtRefresh(width, height, 1 + (t[2] & 0x7F), blanking),
                 (t[2] & 0x80) != 0};
    ListDisplayIdMode(m, (t[0] & 0x80) != 0, b.block, ModeSource::kCvt, e);
  }
}

// Type V (7 bytes, reduced blanking v2) and type IX (6 bytes, its formula in the flags): sizes
// as value - 1, the rate as value - 1.
void ReadFormulaTimings(const DisplayIdBlock& b, Edid& e) {
  const bool five = b.tag == kDisplayIdTypeFiveTimings;
  const size_t size = five ? 7 : 6;
  for (size_t at = 0; at + size <= b.data.size(); at += size) {
    const Block t = b.data.subspan(at, size);
    const int width = 1 + Le16(t, five ? 2 : 1);
    const int height = 1 + Le16(t, five ? 4 : 3);
    const int hz = 1 + t[five ? 6 : 5];
    CvtBlanking blanking = CvtBlanking::kReducedV2;
    if (!five) {
      blanking = (t[0] & 0x07) == 1   ? CvtBlanking::kReduced
                 : (t[0] & 0x07) == 2 ? CvtBlanking::kReducedV2
                                      : CvtBlanking::kStandard;
    }
    const Mode m{width, height, CvtRefresh(width, height, hz, blanking), false};
    ListDisplayIdMode(m, five && (t[0] & 0x80), b.block, ModeSource::kCvt, e);
  }
}

void ReadAdaptiveSync(const DisplayIdBlock& b, Edid& e) {
  const size_t size = 6 + ((b.revision >> 4) & 0x07);
  if (b.data.size() < size) return;
  const Block d = b.data;
  OfferVrr({d[2], 1 + d[3] + (d[4] & 0x03) * 256, VrrSource::kDisplayId}, e);
}

void ReadDisplayIdDataBlock(const DisplayIdBlock& b, Edid& e) {
  switch (b.tag) {
    case kDisplayIdParameters:
    case kDisplayId2Parameters:
      if (b.data.size() >= 8) {
        OfferNative({Le16(b.data, 4), Le16(b.data, 6), NativeSource::kDisplayId}, e);
      }
      break;
    case kDisplayIdTypeOneTimings:
      for (size_t at = 0; at + kDisplayIdTimingSize <= b.data.size(); at += kDisplayIdTimingSize) {
        ReadDisplayIdTiming(b.data.subspan(at, kDisplayIdTimingSize), 10, b, e);
      }
      break;
    case kDisplayId2TypeSevenTimings: {
      const size_t size = kDisplayIdTimingSize + ((b.revision >> 4) & 0x07);
      for (size_t at = 0; at + size <= b.data.size(); at += size) {
        ReadDisplayIdTiming(b.data.subspan(at, size), 1, b, e);
      }
      break;
    }
    case kDisplayIdTypeThreeTimings:
      ReadTypeThree(b, e);
      break;
    case kDisplayIdTypeFourTimings:
    case kDisplayId2TypeEightTimings:
      ReadCodeTimings(b, e);
      break;
    case kDisplayIdDmtBitmap:
      ReadCodeBitmap(b, 0, 10, e);
      break;
    case kDisplayIdCtaBitmap:
      ReadCodeBitmap(b, 1, 8, e);
      break;
    case kDisplayIdTypeFiveTimings:
    case kDisplayId2TypeNineTimings:
      ReadFormulaTimings(b, e);
      break;
    case kDisplayId2AdaptiveSync:
      ReadAdaptiveSync(b, e);
      break;
    default:
      break;
  }
}

// The section of a DisplayID extension: version, length, type, count, then data blocks of a
// three-byte header (tag, revision, length) each. The block's last byte is its checksum.
void ReadDisplayIdBlock(Block b, int index, Edid& e) {
  const size_t end = std::min<size_t>(5 + b[2], kBlockSize - 1);
  for (size_t at = 5; at + 3 <= end;) {
    const int tag = b[at];
    const size_t length = b[at + 2];
    if (tag == 0 && length == 0) break;  // padding
    if (at + 3 + length > end) {
      e.problems.push_back({ProblemKind::kBadDataBlock, index, 0});
      break;
    }
    ReadDisplayIdDataBlock({tag, b[at + 1], b.subspan(at + 3, length), index}, e);
    at += 3 + length;
  }
}

// --- The whole ---------------------------------------------------------------------------

void ReadExtensions(std::span<const uint8_t> bytes, Edid& e) {
  const size_t announced = std::min<size_t>(e.extension_count, kMaxExtensions);
  const size_t whole_blocks = bytes.size() / kBlockSize - 1;
  for (size_t i = 1; i <= announced && i <= whole_blocks; ++i) {
    const Block b = bytes.subspan(i * kBlockSize, kBlockSize);
    const int index = static_cast<int>(i);
    if (!ChecksumOk(b)) e.problems.push_back({ProblemKind::kBadChecksum, index, 0});
    e.extension_tags.push_back(b[0]);
    if (b[0] == kTagCta) ReadCtaBlock(b, index, e);
    if (b[0] == kTagDisplayId) ReadDisplayIdBlock(b, index, e);
  }
  const size_t wanted = (announced + 1) * kBlockSize;
  if (bytes.size() < wanted) {
    const size_t rest = bytes.size() % kBlockSize;
    if (rest != 0) {
      e.problems.push_back({ProblemKind::kShortBlock, static_cast<int>(whole_blocks + 1), rest});
    }
    e.problems.push_back({ProblemKind::kMissingExtensions, 0, announced});
  } else if (bytes.size() > wanted) {
    e.problems.push_back({ProblemKind::kExtraData, 0, bytes.size() - wanted});
  }
}

// What only the whole EDID tells: whether the preferred timing is the native format, whether
// the range limits are an adaptive-sync range.
void ConcludeFromTheWhole(Edid& e) {
  if (e.preferred && e.preferred_flag) {
    OfferNative({e.preferred->mode.width, e.preferred->mode.height, NativeSource::kPreferredTiming},
                e);
  }
  if (e.range && e.continuous_frequency) {
    OfferVrr({e.range->min_vertical_hz, e.range->max_vertical_hz, VrrSource::kRangeLimits}, e);
  }
}

}  // namespace

int RoundedHz(const Mode& mode) { return static_cast<int>(std::lround(mode.refresh_hz)); }

std::string ModeName(const Mode& mode) {
  return std::to_string(mode.width) + "x" + std::to_string(mode.height) +
         (mode.interlaced ? "i" : "") + "@" + std::to_string(RoundedHz(mode));
}

bool Edid::ReadsExtension(uint8_t tag) { return tag == kTagCta || tag == kTagDisplayId; }

bool Edid::Has(ProblemKind kind) const {
  return std::any_of(problems.begin(), problems.end(),
                     [kind](const Problem& p) { return p.kind == kind; });
}

Edid Decode(std::span<const uint8_t> bytes) {
  Edid e;
  if (bytes.empty()) {
    e.problems.push_back({ProblemKind::kEmpty, 0, 0});
    return e;
  }
  const int header = HeaderMatches(bytes);
  if (header < kHeaderBytesNeeded) {
    e.problems.push_back({ProblemKind::kNoHeader, 0, 0});
    return e;
  }
  if (bytes.size() < kBlockSize) {
    e.problems.push_back({ProblemKind::kShortBlock, 0, bytes.size()});
    return e;
  }
  if (header < static_cast<int>(sizeof kHeader)) {
    e.problems.push_back({ProblemKind::kDamagedHeader, 0, 0});
  }
  const Block base = bytes.first(kBlockSize);
  if (!ChecksumOk(base)) e.problems.push_back({ProblemKind::kBadChecksum, 0, 0});
  e.decoded = true;
  ReadBaseBlock(base, e);
  ReadExtensions(bytes, e);
  ConcludeFromTheWhole(e);
  return e;
}

std::vector<Mode> UniqueModes(const Edid& edid) {
  auto key = [](const Mode& m) {
    return std::make_tuple(m.width, m.height, RoundedHz(m), m.interlaced);
  };
  std::vector<Mode> modes;
  for (const ListedMode& l : edid.listed) modes.push_back(l.mode);
  std::stable_sort(modes.begin(), modes.end(),
                   [&](const Mode& a, const Mode& b) { return key(a) < key(b); });
  modes.erase(std::unique(modes.begin(), modes.end(),
                          [&](const Mode& a, const Mode& b) { return key(a) == key(b); }),
              modes.end());
  return modes;
}

std::vector<ModeEntry> ModeEntries(const Edid& edid) {
  auto key = [](const Mode& m) {
    return std::make_tuple(m.width, m.height, m.interlaced, std::lround(m.refresh_hz * 100));
  };
  std::map<decltype(key(Mode{})), ModeEntry> entries;
  for (const ListedMode& l : edid.listed) {
    auto [it, fresh] = entries.try_emplace(key(l.mode), ModeEntry{l.mode, false, false, true});
    ModeEntry& entry = it->second;
    entry.preferred |= l.preferred;
    entry.ycbcr420_only &= l.source == ModeSource::kCtaYcbcr420;
    entry.native |= edid.native && !l.mode.interlaced && l.mode.width == edid.native->width &&
                    l.mode.height == edid.native->height;
    if (edid.preferred && key(edid.preferred->mode) == key(l.mode)) entry.preferred = true;
  }
  std::vector<ModeEntry> list;
  for (const auto& [k, entry] : entries) list.push_back(entry);
  return list;
}

bool IsFillerSerial(uint32_t serial) {
  // The dummies the reference decoder knows, which whole series of monitors carry.
  constexpr uint32_t kFillers[] = {0,          1,        0x01010101, 1010101, 0x5445,
                                   0x80000000, 20000080, 8888,       6666,    0xFFFFFFFF};
  return std::find(std::begin(kFillers), std::end(kFillers), serial) != std::end(kFillers);
}

bool IsFillerSerial(std::string_view serial) {
  return serial.find_first_not_of(serial.empty() ? '\0' : serial[0]) == std::string_view::npos;
}

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int HexValue(char c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsHexLine(std::string_view line) {
  bool digit = false;
  for (char c : line) {
    if (IsHexDigit(c)) {
      digit = true;
    } else if (!IsBlank(c)) {
      return false;
    }
  }
  return digit;
}

bool LooksLikeText(std::string_view content) {
  return std::all_of(content.begin(), content.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '\n' || u == '\t' || u == '\r' || (u >= 0x20 && u < 0x7F);
  });
}

}  // namespace

std::optional<std::vector<uint8_t>> EdidFileBytes(std::string_view content, std::string* error) {
  if (!LooksLikeText(content) || content.empty()) {
    return std::vector<uint8_t>(content.begin(), content.end());
  }
  std::vector<uint8_t> bytes;
  bool in_data = false;
  int line_number = 0;
  size_t start = 0;
  while (start <= content.size()) {
    const size_t end = std::min(content.find('\n', start), content.size());
    const std::string_view line = content.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (std::all_of(line.begin(), line.end(), IsBlank)) continue;
    if (!IsHexLine(line)) {
      if (in_data) break;
      continue;
    }
    in_data = true;
    int pending = -1;
    for (char c : line) {
      if (IsBlank(c)) {
        if (pending >= 0) {
          *error = "line " + std::to_string(line_number) + ": a lone hex digit";
          return std::nullopt;
        }
        continue;
      }
      if (pending < 0) {
        pending = HexValue(c);
      } else {
        bytes.push_back(static_cast<uint8_t>(pending << 4 | HexValue(c)));
        pending = -1;
      }
    }
    if (pending >= 0) {
      *error = "line " + std::to_string(line_number) + ": a lone hex digit";
      return std::nullopt;
    }
  }
  if (!in_data) {
    *error = "text without hex bytes";
    return std::nullopt;
  }
  return bytes;
}

std::string MakerName(std::string_view code, const std::string& pnp_list) {
  // The list has some 2500 lines; what is far larger, or no file, is no list.
  constexpr size_t kMaxListBytes = 4 << 20;
  const std::optional<std::string> list = ReadSmallFile(pnp_list, kMaxListBytes, nullptr);
  if (!list) return {};
  std::istringstream in(*list);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 4 && line.compare(0, 3, code) == 0 && line[3] == '\t') {
      std::string name = line.substr(4);
      while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
      return name;
    }
  }
  return {};
}

}  // namespace rastex::edid
