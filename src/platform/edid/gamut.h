// How much of a standard colour space a monitor's primaries reach, in the CIE 1931 xy diagram.
#pragma once

#include <array>

#include "platform/edid/edid.h"

namespace rastex::edid {

using Triangle = std::array<Chromaticity, 3>;

inline constexpr Triangle kSrgbPrimaries = {{{0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}}};
inline constexpr Triangle kDciP3Primaries = {{{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}}};
inline constexpr Triangle kBt2020Primaries = {{{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}}};

// The monitor's red, green and blue.
Triangle Primaries(const Edid& edid);

// The share of `reference` that `gamut` covers, in percent: the area of the two triangles'
// intersection over the area of `reference` (0 when `reference` has none). The corners may run
// either way round.
double CoveragePercent(const Triangle& gamut, const Triangle& reference);

}  // namespace rastex::edid
