#include <cmath>

#include "platform/edid/decode_parts.h"
#include "platform/edid/timing_tables.h"

namespace rastex::edid::detail {
namespace {

constexpr int kCtaVideo = 2;
constexpr int kCtaVendor = 3;
constexpr int kCtaExtended = 7;
constexpr int kCtaExtendedColorimetry = 0x05;
constexpr int kCtaExtendedHdrStatic = 0x06;
constexpr int kCtaExtendedYcbcr420Video = 0x0E;
constexpr uint32_t kHdmiOui = 0x000C03;
constexpr uint32_t kHdmiForumOui = 0xC45DD8;
constexpr uint32_t kVrrVendorOui = 0x00001A;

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

}  // namespace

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

}  // namespace rastex::edid::detail
