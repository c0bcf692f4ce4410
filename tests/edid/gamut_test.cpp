/*
 * Checks CoveragePercent on pairs of chromaticity triangles: the result is the area shared by
 * gamut and reference as a percentage of the reference's area, so swapping the two can change it.
 * A single table drives one loop, and a failing row prints its label.
 */
#include "platform/edid/gamut.h"

#include <gtest/gtest.h>

namespace rastex::edid {
namespace {

// The figures beside the cases come from coverage_oracle.py, which computes them another way.
TEST(Gamut, CoverageIsTheShareOfTheReferenceCovered) {
  // Base 0.10 and height 0.10 give an area of 0.005; over the sRGB triangle's 0.11205 that is the
  // 4.462 percent expected below.
  const Triangle kSmall = {{{0.30, 0.30}, {0.40, 0.30}, {0.35, 0.40}}};
  const Triangle kFar = {{{0.70, 0.20}, {0.80, 0.20}, {0.75, 0.25}}};
  // As the reference this makes the divisor zero; the expected answer is 0, not NaN.
  const Triangle kPoint = {{{0.3, 0.3}, {0.3, 0.3}, {0.3, 0.3}}};
  // The same triangle with its winding reversed, which would flip the sign of a signed area.
  const Triangle kSrgbClockwise = {{kSrgbPrimaries[0], kSrgbPrimaries[2], kSrgbPrimaries[1]}};
  struct Case {
    const char* what;
    Triangle gamut, reference;
    double percent;
  };
  const Case cases[] = {
      {"sRGB over sRGB", kSrgbPrimaries, kSrgbPrimaries, 100},
      {"either way round", kSrgbClockwise, kSrgbPrimaries, 100},
      {"BT.2020 over sRGB: all of it, not the ratio of areas", kBt2020Primaries, kSrgbPrimaries,
       100},
      {"DCI-P3 over sRGB", kDciP3Primaries, kSrgbPrimaries, 100},
      {"sRGB inside BT.2020", kSrgbPrimaries, kBt2020Primaries, 52.887},
      {"sRGB over DCI-P3, partly outside it", kSrgbPrimaries, kDciP3Primaries, 73.717},
      {"a small triangle inside", kSmall, kSrgbPrimaries, 4.462},
      {"a triangle beside it", kFar, kSrgbPrimaries, 0},
      {"primaries in one point", kPoint, kSrgbPrimaries, 0},
      {"a reference with no area", kSrgbPrimaries, kPoint, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CoveragePercent(c.gamut, c.reference), c.percent, 0.001) << c.what;
  }
}

}  // namespace
}  // namespace rastex::edid
