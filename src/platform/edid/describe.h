// The decoded facts of an EDID as "key value" lines, for people and scripts.
#pragma once

#include <string>

#include "platform/edid/edid.h"

namespace rastex::edid {

// Lines in this order, each ending in '\n' (values "-" where the EDID does not say):
//   manufacturer AOC | product 5744 | made 2018 week 11 / made 2018 / made model year 2018
//   size 34x19 cm | name 1670W | preferred 1366x768 59.790 Hz (1920x1080i ... when interlaced)
//   modes 640x480@60 800x600@60 ... (UniqueModes)
// then version 1.3 | native 1920x1080 | checksum ok / wrong in block 0 1 ...
// `edid` must be decoded.
std::string Describe(const Edid& edid);

// One problem in words: "the checksum of block 0 is wrong (read anyway)".
std::string ProblemText(const Problem& problem);

// "made" without its key: "2018 week 11", "2018", "model year 2018", or "-" for a week no
// calendar has.
std::string MadeText(const Edid& edid);

}  // namespace rastex::edid
