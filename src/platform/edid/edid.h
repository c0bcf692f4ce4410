// A monitor's EDID taken apart: the base block (versions 1.0 to 1.4), CTA-861 extension blocks
// and, of DisplayID blocks, the timings, the native size and the adaptive-sync range. Bytes in,
// facts out. The bytes come
// from a monitor, a file or a fuzzer, so no length, count or offset in them is believed before it
// is checked against the data actually there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file/read_file.h"

namespace rastex::edid {

inline constexpr size_t kBlockSize = 128;

struct Mode {
  int width = 0;
  int height = 0;         // of the whole frame, also when interlaced
  double refresh_hz = 0;  // field rate when interlaced
  bool interlaced = false;
};

// The refresh as whole hertz, as mode lists name it.
int RoundedHz(const Mode& mode);
// "1920x1080@60", "1920x1080i@60".
std::string ModeName(const Mode& mode);

enum class ModeSource : uint8_t {
  kEstablished,  // established timings I and II
  kStandard,     // standard timings, also from a descriptor
  kDetailed,     // detailed timing descriptors of the base and CTA-861 blocks
  kCtaVideo,     // CTA-861 video data block
  kCtaYcbcr420,  // CTA-861 modes only sent as YCbCr 4:2:0
  kHdmi,         // HDMI vendor block's extended resolutions
  kDisplayId,    // DisplayID timings, detailed or by code
  kCvt,          // timings the CVT formula makes: base block codes, DisplayID short timings
};

struct ListedMode {
  Mode mode;
  ModeSource source = ModeSource::kEstablished;
  bool native = false;     // flagged native by a CTA-861 block
  bool preferred = false;  // flagged preferred by a DisplayID block
};

struct DetailedTiming {
  Mode mode;
  uint32_t pixel_clock_khz = 0;
  int image_width_mm = 0;
  int image_height_mm = 0;
  int block = 0;  // 0 the base block, 1.. the extension it came from
};

struct Chromaticity {
  double x = 0;
  double y = 0;
};

enum class DigitalInterface : uint8_t { kUndefined, kDvi, kHdmiA, kHdmiB, kMddi, kDisplayPort };

// Values of the range limits descriptor; 0 where it does not say.
struct RangeLimits {
  int min_vertical_hz = 0;
  int max_vertical_hz = 0;
  int min_horizontal_khz = 0;
  int max_horizontal_khz = 0;
  int max_pixel_clock_mhz = 0;
};

// Where the native size came from, in the order they are asked: the base block's preferred
// timing where its flag says it is the native format, the DisplayID display parameters, a
// DisplayID timing flagged preferred, a CTA-861 video code flagged native.
enum class NativeSource : uint8_t { kPreferredTiming, kDisplayId, kDisplayIdPreferred, kCtaNative };
struct NativeSize {
  int width = 0;
  int height = 0;
  NativeSource source = NativeSource::kPreferredTiming;
};

// What was wrong with the bytes. Decoding goes on past every problem it can.
enum class ProblemKind : uint8_t {
  kEmpty,              // no bytes at all
  kNoHeader,           // the data does not start with an EDID header: nothing decoded
  kDamagedHeader,      // one or two header bytes wrong; decoded as if it were right
  kShortBlock,         // the data ends inside `block` (`count` bytes of it there)
  kBadChecksum,        // `block`'s bytes do not sum to 0 modulo 256
  kMissingExtensions,  // the extension count says `count` blocks, fewer are there
  kExtraData,          // `count` bytes after the last block the EDID announces, ignored
  kBadDataBlock,       // a data block of extension `block` runs past its area; cut there
  kBadTiming,          // a timing of `block` `width` x `height`, a side 0 or absurd; ignored
};

struct Problem {
  ProblemKind kind = ProblemKind::kEmpty;
  int block = 0;
  size_t count = 0;
  int width = 0;  // of a bad timing
  int height = 0;
  bool operator==(const Problem&) const = default;
};

// The HDR static metadata a CTA-861 block gives; luminances in cd/m², absent when not said.
struct HdrMetadata {
  bool sdr = false;        // traditional gamma, SDR range
  bool hdr_gamma = false;  // traditional gamma, HDR range
  bool pq = false;         // SMPTE ST 2084
  bool hlg = false;        // hybrid log-gamma
  std::optional<double> max_luminance;
  std::optional<double> max_average_luminance;
  std::optional<double> min_luminance;
};

// The colour spaces a CTA-861 colorimetry block names, in its bit order.
enum Colorimetry : uint16_t {
  kXvYcc601 = 1 << 0,
  kXvYcc709 = 1 << 1,
  kSYcc601 = 1 << 2,
  kOpYcc601 = 1 << 3,
  kOpRgb = 1 << 4,
  kBt2020cYcc = 1 << 5,
  kBt2020Ycc = 1 << 6,
  kBt2020Rgb = 1 << 7,
  // The second byte of the block, its reserved and metadata bits left out.
  kDefaultRgb = 1 << 12,
  kSrgb = 1 << 13,
  kIctcp = 1 << 14,
  kSt2113Rgb = 1 << 15,  // DCI-P3 RGB
};

// Where an adaptive-sync range was read.
// kVendor: the vendor block of OUI 00-00-1A that graphics drivers read the range from.
enum class VrrSource : uint8_t { kDisplayId, kHdmiForum, kVendor, kRangeLimits };
struct RefreshRange {
  int min_hz = 0;
  int max_hz = 0;
  VrrSource source = VrrSource::kRangeLimits;
};

struct Edid {
  // False when there was no base block to read (no bytes, no header, shorter than a block):
  // then only `problems` says anything.
  bool decoded = false;
  std::vector<Problem> problems;

  int version = 0;
  int revision = 0;
  std::string manufacturer;  // the three-letter PNP code; letters 0 and 27..31 as '@', '[' .. '_'
  uint16_t product = 0;
  uint32_t serial = 0;      // 0 when not given
  std::string serial_text;  // the serial-number descriptor, trimmed
  std::string name;         // the product-name descriptor, trimmed
  int week = 0;             // 0 not given, 1..54, 255: `year` is the model year; else invalid
  int year = 0;

  bool digital = false;
  int bit_depth = 0;  // bits per primary colour, 0 when not said
  DigitalInterface interface = DigitalInterface::kUndefined;
  int width_cm = 0;  // both 0 when the EDID gives no size
  int height_cm = 0;
  double gamma = 0;  // 0 when not given here
  Chromaticity red, green, blue, white;
  std::optional<RangeLimits> range;
  // Byte 24 bit 1: before 1.4 "the first detailed timing is the preferred one", from 1.4 on
  // "the preferred timing is the panel's native format".
  bool preferred_flag = false;
  bool continuous_frequency = false;  // 1.4 byte 24 bit 0: any rate within the range limits

  std::optional<HdrMetadata> hdr;
  uint16_t colorimetry = 0;  // Colorimetry bits, 0 without such a block
  std::optional<RefreshRange> vrr;
  bool hdmi = false;          // an HDMI vendor block: the monitor has an HDMI input
  int hdmi_max_tmds_mhz = 0;  // of the HDMI vendor blocks, 0 when not said
  int hdmi_frl_gbps = 0;      // HDMI 2.1's fixed-rate link at its fastest, 0 none
  int deep_colour_bits = 0;   // the most bits per colour HDMI deep colour offers, 0 none

  int extension_count = 0;               // as the base block says
  std::vector<uint8_t> extension_tags;   // of the extension blocks there, in order
  std::vector<DetailedTiming> detailed;  // every detailed timing, in block order
  std::vector<ListedMode> listed;        // every listed mode, in order, repeats kept
  // The base block's first detailed timing, where the EDID makes it the preferred one (always
  // from 1.4 on, before only with `preferred_flag`).
  std::optional<DetailedTiming> preferred;
  std::optional<NativeSize> native;

  bool Has(ProblemKind kind) const;
  // Whether extension `tag` is of a kind this decoder reads.
  static bool ReadsExtension(uint8_t tag);
  bool ChecksumsOk() const { return !Has(ProblemKind::kBadChecksum); }
};

Edid Decode(std::span<const uint8_t> bytes);

// Every listed mode once, sorted by width, height, whole-hertz refresh, progressive first.
std::vector<Mode> UniqueModes(const Edid& edid);

// Every listed mode once at its rate to the hundredth of a hertz, sorted as UniqueModes, with
// what any of its listings says: native, preferred, only as YCbCr 4:2:0.
struct ModeEntry {
  Mode mode;
  bool native = false;
  bool preferred = false;
  bool ycbcr420_only = false;
};
std::vector<ModeEntry> ModeEntries(const Edid& edid);

// A serial number monitors carry in place of none: 0 and the dummies common in EDIDs.
bool IsFillerSerial(uint32_t serial);
// A serial-number text of that kind: empty, or one character repeated ("0000000000000").
bool IsFillerSerial(std::string_view serial);

// The bytes of an EDID file: binary as it is, or hex text (pairs of hex digits, blanks and blank
// lines between them free; lines before the first hex line, such as a heading, are skipped; the
// first other line after them ends the data). Nothing with `error` set when the text holds no
// hex or a lone digit.
std::optional<std::vector<uint8_t>> EdidFileBytes(std::string_view content, std::string* error);

// The maker's full name for a three-letter code from a PNP ID list ("AOC\tAOC International"
// lines), or empty when the list is missing or does not name it.
// `problem`, when given, says why a list that is there was not read (it stays kMissing otherwise).
std::string MakerName(std::string_view code,
                      const std::string& pnp_list = "/usr/share/hwdata/pnp.ids",
                      FileProblem* problem = nullptr);

// The largest EDID taken: the base block and up to 255 extensions.
inline constexpr size_t kMaxEdidBytes = 256 * 128;

// The EDID the kernel keeps for a connector (/sys/class/drm/card*-*/edid), empty when there is
// none. A file that is there but cannot be one (a FIFO, a directory, too large, unreadable) adds
// a line naming it and why to `refusals`.
std::vector<uint8_t> KernelEdid(const std::string& path, std::vector<std::string>* refusals);

}  // namespace rastex::edid
