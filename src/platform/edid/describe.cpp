/*
 * Turns a decoded Edid into text without changing it. Describe pairs each key with a value made by
 * a small formatter, then joins the pairs into lines in the order of its table. The formatters for
 * facts that may be missing return "-", so a key keeps its line whatever the monitor says. Mode
 * lists come from UniqueModes, and coverage is worked out from the primaries. Apart from
 * checksums, Describe does not print recorded problems; a caller words those one at a time with
 * ProblemText.
 */
#include "platform/edid/describe.h"

#include <cmath>
#include <cstdio>

#include "platform/edid/gamut.h"

namespace rastex::edid {
namespace {

constexpr int kModelYear = 255;

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

// One zero side is enough for "-", so a half-filled size is not printed as a measurement.
std::string SizeText(const Edid& e) {
  if (e.width_cm == 0 || e.height_cm == 0) return "-";
  return std::to_string(e.width_cm) + "x" + std::to_string(e.height_cm) + " cm";
}

// Three decimals keep apart rates that ModeName would merge: 59.790 stays as it is here, while the
// modes line shows @60.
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
  for (const Mode& m : UniqueModes(e)) text += (text.empty() ? "" : " ") + ModeName(m);
  return OrDash(text);
}

// Nothing is summed again here: the answer comes from the problems Decode recorded. Each number
// brings its own leading space, so bad blocks 0 and 1 give "wrong in block 0 1".
std::string ChecksumText(const Edid& e) {
  std::string blocks;
  for (const Problem& p : e.problems) {
    if (p.kind == ProblemKind::kBadChecksum) blocks += " " + std::to_string(p.block);
  }
  return blocks.empty() ? "ok" : "wrong in block" + blocks;
}

std::string NativeText(const Edid& e) {
  if (!e.native) return "-";
  return std::to_string(e.native->width) + "x" + std::to_string(e.native->height);
}

std::string Fixed(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// The descriptor text wins over the number unless it is a filler. Text "0000" with serial 123456
// gives "123456"; when both are fillers the value is "-".
std::string SerialText(const Edid& e) {
  if (!IsFillerSerial(std::string_view(e.serial_text))) return e.serial_text;
  return IsFillerSerial(e.serial) ? "-" : std::to_string(e.serial);
}

// As the 10-bit value gives it: four decimals, cut rather than rounded.
std::string PointText(const Chromaticity& c) {
  // 317/1024 is 0.30957 and comes out as 0.3095, where plain rounding would print 0.3096. Fixed
  // still rounds, but after the floor there is nothing left beyond the fourth decimal.
  auto four = [](double v) { return Fixed(std::floor(v * 10000) / 10000, 4); };
  return four(c.x) + " " + four(c.y);
}

std::string CoverageText(const Edid& e, const Triangle& reference) {
  return Fixed(CoveragePercent(Primaries(e), reference), 1);
}

std::string HdrText(const Edid& e) {
  if (!e.hdr) return "-";
  const HdrMetadata& h = *e.hdr;
  std::string text;
  const std::pair<bool, const char*> eotfs[] = {
      {h.sdr, "SDR"}, {h.hdr_gamma, "HDR-gamma"}, {h.pq, "PQ"}, {h.hlg, "HLG"}};
  for (const auto& [has, name] : eotfs) {
    if (has) text += (text.empty() ? "" : " ") + std::string(name);
  }
  const std::pair<const std::optional<double>&, const char*> levels[] = {
      {h.max_luminance, "max"}, {h.max_average_luminance, "average"}, {h.min_luminance, "min"}};
  // The test is for presence, not for a value above zero, so a stated minimum of 0 still prints as
  // "min 0.0000".
  for (const auto& [value, name] : levels) {
    if (value) text += (text.empty() ? "" : " ") + std::string(name) + " " + Fixed(*value, 4);
  }
  // The unit is added only after at least one level; otherwise it would make the text non-empty
  // and OrDash could no longer answer "-".
  if (h.max_luminance || h.max_average_luminance || h.min_luminance) text += " cd/m2";
  return OrDash(text);
}

// Names appear in table order, not in the order the monitor gave them. Bits without a table entry
// add nothing, so a mask holding only such bits gives "-".
std::string ColorimetryText(const Edid& e) {
  std::string text;
  for (const ColorimetryName& c : ColorimetryNames()) {
    if (e.colorimetry & c.bit) text += (text.empty() ? "" : " ") + std::string(c.name);
  }
  return OrDash(text);
}

std::string VrrText(const Edid& e) {
  if (!e.vrr) return "-";
  return std::to_string(e.vrr->min_hz) + "-" + std::to_string(e.vrr->max_hz) + " Hz";
}

// kNames is indexed by the value of DigitalInterface, so both must keep the same order; the two
// HDMI kinds share one name. An undefined interface (0) or a value past the table falls back to
// whether an HDMI vendor block was seen.
std::string InterfaceText(const Edid& e) {
  constexpr const char* kNames[] = {"", "DVI", "HDMI", "HDMI", "MDDI", "DisplayPort"};
  const auto index = static_cast<size_t>(e.interface);
  if (index > 0 && index < std::size(kNames)) return kNames[index];
  return e.hdmi ? "HDMI" : "-";
}

// The depth from the base block comes first; the HDMI deep colour maximum only stands in when that
// is 0.
std::string BitDepthText(const Edid& e) {
  const int bits = e.bit_depth > 0 ? e.bit_depth : e.deep_colour_bits;
  return bits > 0 ? std::to_string(bits) : "-";
}

// The 1 added to both counts is the base block, which extension_tags and extension_count leave
// out. With two extensions announced and tags 0x02 and 0xf0 present, the text is "3/3 unread
// 2:0xf0"; i + 1 is the block number because block 0 is the base.
std::string BlocksText(const Edid& e) {
  std::string text =
      std::to_string(1 + e.extension_tags.size()) + "/" + std::to_string(1 + e.extension_count);
  for (size_t i = 0; i < e.extension_tags.size(); ++i) {
    if (Edid::ReadsExtension(e.extension_tags[i])) continue;
    char tag[8];
    std::snprintf(tag, sizeof tag, "0x%02x", e.extension_tags[i]);
    text += " unread " + std::to_string(i + 1) + ":" + tag;
  }
  return text;
}

constexpr ColorimetryName kColorimetryNames[] = {
    {kXvYcc601, "xvYCC601"},   {kXvYcc709, "xvYCC709"},   {kSYcc601, "sYCC601"},
    {kOpYcc601, "opYCC601"},   {kOpRgb, "opRGB"},         {kBt2020cYcc, "BT2020cYCC"},
    {kBt2020Ycc, "BT2020YCC"}, {kBt2020Rgb, "BT2020RGB"}, {kDefaultRgb, "Default"},
    {kSrgb, "sRGB"},           {kIctcp, "ICtCp"},         {kSt2113Rgb, "ST2113RGB"},
};

}  // namespace

// The span points into a constant table that lives as long as the program, so callers may keep it.
// ColorimetryText also goes through this function, since the table is defined after it.
std::span<const ColorimetryName> ColorimetryNames() { return kColorimetryNames; }

// What count means depends on the kind: bytes present for a short block, extensions announced for
// missing ones, surplus bytes for extra data. A new ProblemKind needs its own case here, or it
// reads as "unknown problem".
std::string ProblemText(const Problem& p) {
  const std::string block = "block " + std::to_string(p.block);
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
    case ProblemKind::kBadTiming:
      return "a timing of " + std::to_string(p.width) + "x" + std::to_string(p.height) + " in " +
             block + " (ignored)";
  }
  return "unknown problem";
}

// The 255 marker must be tested before the general case, or a model year would print as "week
// 255". Other non-zero weeks pass through unchecked.
std::string MadeText(const Edid& e) {
  const std::string year = std::to_string(e.year);
  if (e.week == kModelYear) return "model year " + year;
  if (e.week == 0) return year;
  return year + " week " + std::to_string(e.week);
}

std::string Describe(const Edid& e) {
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
      {"serial", SerialText(e)},
      {"input", e.digital ? "digital" : "analog"},
      {"gamma", e.gamma > 0 ? Fixed(e.gamma, 2) : "-"},
      {"red", PointText(e.red)},
      {"green", PointText(e.green)},
      {"blue", PointText(e.blue)},
      {"white", PointText(e.white)},
      {"coverage-srgb", CoverageText(e, kSrgbPrimaries)},
      {"coverage-dci-p3", CoverageText(e, kDciP3Primaries)},
      {"coverage-bt2020", CoverageText(e, kBt2020Primaries)},
      {"hdr", HdrText(e)},
      {"colorimetry", ColorimetryText(e)},
      {"vrr", VrrText(e)},
      {"interface", InterfaceText(e)},
      {"bit-depth", BitDepthText(e)},
      {"blocks", BlocksText(e)},
  };
  std::string text;
  for (const auto& [key, value] : lines) text += std::string(key) + " " + value + "\n";
  return text;
}

}  // namespace rastex::edid
