/*
 * Decode drives the work: it checks the header and length, reads the base block, then the
 * extensions, and last draws conclusions that need both. The readers all fill the same Edid and
 * record faults in its problems list instead of stopping. Native size and adaptive-sync range go
 * through OfferNative and OfferVrr, which keep the best source whatever the order of offers.
 * UniqueModes and ModeEntries later condense the raw list of modes.
 */
#include "platform/edid/edid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/edid/decode_parts.h"

namespace rastex::edid {

namespace detail {

// The more direct a statement of the adaptive-sync range, the more it counts.
void OfferVrr(const RefreshRange& range, Edid& e) {
  // Unfilled or empty ranges are dropped here, so callers may offer what they read unchecked: 0-60
  // and 60-60 both leave vrr as it was.
  if (range.min_hz <= 0 || range.max_hz <= range.min_hz) return;
  // A smaller enum value ranks higher, so reordering VrrSource changes results. A DisplayID range
  // replaces one from the range limits, and between equal sources the first stays.
  if (!e.vrr || range.source < e.vrr->source) e.vrr = range;
}

// Ranks by NativeSource in the same way as OfferVrr; a size with a side of 0 or less never counts.
void OfferNative(const NativeSize& native, Edid& e) {
  if (native.width <= 0 || native.height <= 0) return;
  if (!e.native || native.source < e.native->source) e.native = native;
}

}  // namespace detail

namespace {

using detail::Block;
using detail::OfferNative;
using detail::OfferVrr;
using detail::ReadBaseBlock;
using detail::ReadCtaBlock;
using detail::ReadDisplayIdBlock;

constexpr uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// A header with this many right bytes is taken as one a bad contact spoilt.
constexpr int kHeaderBytesNeeded = 6;
constexpr size_t kMaxExtensions = 255;

constexpr uint8_t kTagCta = 0x02;
constexpr uint8_t kTagDisplayId = 0x70;

// Compares byte by byte and stops at the end of short data, so Decode can call it before checking
// the length. Five bytes score at most 5 and fail the threshold of 6.
int HeaderMatches(Block b) {
  int right = 0;
  for (size_t i = 0; i < sizeof kHeader && i < b.size(); ++i) right += b[i] == kHeader[i];
  return right;
}

// The sum wraps at 256: if the first 127 bytes add up to 0x3F0, the running sum is 0xF0 and a last
// byte of 0x10 brings it to 0.
bool ChecksumOk(Block block) {
  uint8_t sum = 0;
  for (uint8_t v : block) sum = static_cast<uint8_t>(sum + v);
  return sum == 0;
}

void ReadExtensions(std::span<const uint8_t> bytes, Edid& e) {
  const size_t announced = std::min<size_t>(e.extension_count, kMaxExtensions);
  // Needs at least one whole block, which Decode guarantees; with less, the unsigned subtraction
  // would wrap to a huge count.
  const size_t whole_blocks = bytes.size() / kBlockSize - 1;
  for (size_t i = 1; i <= announced && i <= whole_blocks; ++i) {
    const Block b = bytes.subspan(i * kBlockSize, kBlockSize);
    const int index = static_cast<int>(i);
    if (!ChecksumOk(b)) e.problems.push_back({ProblemKind::kBadChecksum, index, 0});
    // Tags of unread kinds are kept too, so that position i in the list stays block i + 1.
    e.extension_tags.push_back(b[0]);
    if (b[0] == kTagCta) ReadCtaBlock(b, index, e);
    if (b[0] == kTagDisplayId) ReadDisplayIdBlock(b, index, e);
  }
  // With 300 bytes and two extensions announced, 384 are wanted: one extension is read, block 2 is
  // reported short with 44 bytes, and then the missing extensions are reported with the announced
  // count of 2.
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
  // The flag is tested separately because from 1.4 on a preferred timing can exist without it.
  // Running last gives no precedence by itself: this source outranks the other native sizes, while
  // the range limits below yield to any range already found.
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

// Must name the same tags ReadExtensions dispatches on, or the blocks line of Describe would be
// wrong about what was read.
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
  // The header is judged before the length, so short junk is reported as having no header and a
  // cut-off EDID as a short block. Both return with decoded still false.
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
  // Must follow ReadBaseBlock, since it takes extension_count from the Edid.
  ReadExtensions(bytes, e);
  ConcludeFromTheWhole(e);
  return e;
}

// Rates are compared as whole hertz, so 59.94 and 60 become one mode. The sort puts equals side by
// side, as std::unique needs, and being stable it lets the first listed one survive with its exact
// rate.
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

// Keys hold hundredths of a hertz, so 59.94 (5994) and 60 (6000) stay apart here. The map does
// both the merging and the sorting.
std::vector<ModeEntry> ModeEntries(const Edid& edid) {
  auto key = [](const Mode& m) {
    return std::make_tuple(m.width, m.height, m.interlaced, std::lround(m.refresh_hz * 100));
  };
  std::map<decltype(key(Mode{})), ModeEntry> entries;
  for (const ListedMode& l : edid.listed) {
    // An entry starts with ycbcr420_only true, and a single listing from another source clears it
    // for good. On a repeat, try_emplace leaves the first mode in place.
    auto [it, fresh] = entries.try_emplace(key(l.mode), ModeEntry{l.mode, false, false, true});
    ModeEntry& entry = it->second;
    entry.preferred |= l.preferred;
    entry.ycbcr420_only &= l.source == ModeSource::kCtaYcbcr420;
    // Goes by the size in edid.native, not by the listing's own flag, so each progressive rate of
    // that size is marked.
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
  // Looks for a character unlike the first: "AAB" has one and is a real serial, "000" has none.
  // The empty check keeps serial[0] from being read when there is no character.
  return serial.find_first_not_of(serial.empty() ? '\0' : serial[0]) == std::string_view::npos;
}

}  // namespace rastex::edid
