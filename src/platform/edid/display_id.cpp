#include <utility>

#include "platform/edid/decode_parts.h"
#include "platform/edid/timing_tables.h"

namespace rastex::edid::detail {
namespace {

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

}  // namespace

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

}  // namespace rastex::edid::detail
