/*
 * Turns a decoded Edid into lines of text, one fact to a line. Describe gathers the values from
 * small helpers, several of which give "-" when the fact is absent, and joins each to its key.
 * ProblemText is separate: it words a single Problem, while Describe reflects the problem list
 * only through its checksum line.
 */
#include "platform/edid/describe.h"

#include <cstdio>

namespace rastex::edid {
namespace {

constexpr int kLastWeek = 54;
constexpr int kModelYear = 255;

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

std::string SizeText(const Edid& e) {
  // One zero is enough to drop the size, so 34x0 gives "-".
  if (e.width_cm == 0 || e.height_cm == 0) return "-";
  return std::to_string(e.width_cm) + "x" + std::to_string(e.height_cm) + " cm";
}

std::string PreferredText(const Edid& e) {
  if (!e.preferred) return "-";
  const Mode& m = e.preferred->mode;
  char hz[32];
  std::snprintf(hz, sizeof hz, "%.3f", m.refresh_hz);
  return std::to_string(m.width) + "x" + std::to_string(m.height) + (m.interlaced ? "i" : "") +
         " " + hz + " Hz";
}

std::string ModesText(const Edid& e) {
  std::string text;
  // The space goes before each mode but the first, so none trails.
  for (const Mode& m : UniqueModes(e)) text += (text.empty() ? "" : " ") + ModeName(m);
  return OrDash(text);
}

std::string ChecksumText(const Edid& e) {
  std::string blocks;
  for (const Problem& p : e.problems) {
    // Each number brings its own leading space: blocks 0 and 1 give "wrong in block 0 1". Other
    // kinds of problem still leave "ok".
    if (p.kind == ProblemKind::kBadChecksum) blocks += " " + std::to_string(p.block);
  }
  return blocks.empty() ? "ok" : "wrong in block" + blocks;
}

std::string NativeText(const Edid& e) {
  if (!e.native) return "-";
  return std::to_string(e.native->width) + "x" + std::to_string(e.native->height);
}

}  // namespace

std::string ProblemText(const Problem& p) {
  const std::string block = "block " + std::to_string(p.block);
  // The unit depends on the kind: bytes for kShortBlock and kExtraData, extension blocks for
  // kMissingExtensions.
  const std::string count = std::to_string(p.count);
  switch (p.kind) {
    case ProblemKind::kEmpty:
      return "no bytes at all";
    case ProblemKind::kNoHeader:
      return "no EDID header (00 FF FF FF FF FF FF 00) at the start";
    case ProblemKind::kDamagedHeader:
      return "the header is damaged (read anyway)";
    case ProblemKind::kShortBlock:
      return "the data ends inside " + block + " (" + count + " of 128 bytes)";
    case ProblemKind::kBadChecksum:
      return "the checksum of " + block + " is wrong (read anyway)";
    case ProblemKind::kMissingExtensions:
      return "the base block announces " + count + " extension blocks, not all are there";
    case ProblemKind::kExtraData:
      return count + " bytes after the last block the EDID announces (ignored)";
    case ProblemKind::kBadDataBlock:
      return "a data block of " + block + " runs past its end (read up to there)";
  }
  return "unknown problem";
}

std::string MadeText(const Edid& e) {
  const std::string year = std::to_string(e.year);
  // Must come before the kLastWeek test, since 255 is also above 54 and would end as "-".
  if (e.week == kModelYear) return "model year " + year;
  if (e.week == 0) return year;
  if (e.week > kLastWeek) return "-";
  return year + " week " + std::to_string(e.week);
}

std::string Describe(const Edid& e) {
  // The array's order is the output order that scripts see.
  const std::pair<const char*, std::string> lines[] = {
      {"manufacturer", e.manufacturer},
      {"product", std::to_string(e.product)},
      {"made", MadeText(e)},
      {"size", SizeText(e)},
      {"name", OrDash(e.name)},
      {"preferred", PreferredText(e)},
      {"modes", ModesText(e)},
      {"version", std::to_string(e.version) + "." + std::to_string(e.revision)},
      {"native", NativeText(e)},
      {"checksum", ChecksumText(e)},
  };
  std::string text;
  for (const auto& [key, value] : lines) text += std::string(key) + " " + value + "\n";
  return text;
}

}  // namespace rastex::edid
