// A monitor's EDID taken apart: the base block (versions 1.0 to 1.4), CTA-861 extension blocks
// and, of DisplayID blocks, the timings and the native size. Bytes in, facts out. The bytes come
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
  kDisplayId,    // DisplayID detailed timings
};

struct ListedMode {
  Mode mode;
  ModeSource source = ModeSource::kEstablished;
  bool native = false;  // flagged native by a CTA-861 block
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

enum class NativeSource : uint8_t { kDisplayId, kPreferredTiming };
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
};

struct Problem {
  ProblemKind kind = ProblemKind::kEmpty;
  int block = 0;
  size_t count = 0;
  bool operator==(const Problem&) const = default;
};

struct Edid {
  // False when there was no base block to read (no bytes, no header, shorter than a block):
  // then only `problems` says anything.
  bool decoded = false;
  std::vector<Problem> problems;

  int version = 0;
  int revision = 0;
  std::string manufacturer;  // the three-letter PNP code
  uint16_t product = 0;
  uint32_t serial = 0;      // 0 when not given
  std::string serial_text;  // the serial-number descriptor, trimmed
  std::string name;         // the product-name descriptor, trimmed
  int week = 0;             // 0 not given, 1..54, 255: `year` is the model year
  int year = 0;

  bool digital = false;
  int bit_depth = 0;  // bits per primary colour, 0 when not said
  DigitalInterface interface = DigitalInterface::kUndefined;
  int width_cm = 0;  // both 0 when the EDID gives no size
  int height_cm = 0;
  double gamma = 0;  // 0 when not given here
  Chromaticity red, green, blue, white;
  std::optional<RangeLimits> range;

  int extension_count = 0;                  // as the base block says
  std::vector<uint8_t> extension_tags;      // of the extension blocks read, in order
  std::vector<DetailedTiming> detailed;     // every detailed timing, in block order
  std::vector<ListedMode> listed;           // every listed mode, in order, repeats kept
  std::optional<DetailedTiming> preferred;  // the first detailed timing
  std::optional<NativeSize> native;

  bool Has(ProblemKind kind) const;
  bool ChecksumsOk() const { return !Has(ProblemKind::kBadChecksum); }
};

Edid Decode(std::span<const uint8_t> bytes);

// Every listed mode once, sorted by width, height, whole-hertz refresh, progressive first.
std::vector<Mode> UniqueModes(const Edid& edid);

// The bytes of an EDID file: binary as it is, or hex text (pairs of hex digits, blanks and blank
// lines between them free; lines before the first hex line, such as a heading, are skipped; the
// first other line after them ends the data). Nothing with `error` set when the text holds no
// hex or a lone digit.
std::optional<std::vector<uint8_t>> EdidFileBytes(std::string_view content, std::string* error);

// The maker's full name for a three-letter code from a PNP ID list ("AOC\tAOC International"
// lines), or empty when the list is missing or does not name it.
std::string MakerName(std::string_view code,
                      const std::string& pnp_list = "/usr/share/hwdata/pnp.ids");

}  // namespace rastex::edid
