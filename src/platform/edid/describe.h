// The decoded facts of an EDID as "key value" lines, for people and scripts.
#pragma once

#include <span>
#include <string>

#include "platform/edid/edid.h"

namespace rastex::edid {

// Lines in this order, each ending in '\n' (values "-" where the EDID does not say):
//   manufacturer AOC | product 5744 | made 2018 week 11 / made 2018 / made model year 2018
//   size 34x19 cm | name 1670W | preferred 1366x768 59.790 Hz (1920x1080i ... when interlaced)
//   modes 640x480@60 800x600@60 ... (UniqueModes)
// then version 1.3 | native 1920x1080 (- when the EDID names none) | checksum ok / wrong in
// block 0 1 ... | serial ABC123 / 16843009 (- for none or a filler) | input analog / digital |
// gamma 2.20 | red, green, blue, white 0.6777 0.3095 (x y, four decimals cut) |
// coverage-srgb, coverage-dci-p3, coverage-bt2020 99.8 (percent of that triangle covered) |
// hdr SDR PQ HLG max 603.6657 average 603.6657 min 0.0000 cd/m2 | colorimetry BT2020YCC
// BT2020RGB (the CTA-861 names) | vrr 48-170 Hz | interface DisplayPort / HDMI / DVI / MDDI |
// bit-depth 10 | blocks 3/3 (there/announced, then "unread 2:0xf0" for each extension of a
// kind not read).
// `edid` must be decoded.
std::string Describe(const Edid& edid);

// The colour spaces of a CTA-861 colorimetry block as its standard names them.
struct ColorimetryName {
  uint16_t bit;
  const char* name;
};
std::span<const ColorimetryName> ColorimetryNames();

// One problem in words: "the checksum of block 0 is wrong (read anyway)".
std::string ProblemText(const Problem& problem);

// "made" without its key: "2018 week 11", "2018", "model year 2018"; a week no calendar has
// as it stands ("2023 week 108"), as the reference decoder reads it.
std::string MadeText(const Edid& edid);

}  // namespace rastex::edid
