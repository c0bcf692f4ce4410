/*
 * Computes how much of a reference colour triangle another triangle covers, by clipping polygons.
 * CoveragePercent turns both counter-clockwise, because Clip takes the left of each edge as
 * inside, then compares the clipped area with the reference's.
 */
#include "platform/edid/gamut.h"

#include <cmath>
#include <vector>

namespace rastex::edid {
namespace {

using Polygon = std::vector<Chromaticity>;

// Positive when b lies left of the line from o to a, zero when it lies on it.
double Cross(const Chromaticity& o, const Chromaticity& a, const Chromaticity& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double SignedArea(const Polygon& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Chromaticity& a = p[i];
    const Chromaticity& b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

Chromaticity Crossing(const Chromaticity& p, const Chromaticity& q, const Chromaticity& a,
                      const Chromaticity& b) {
  // Clip calls this with one point inside and one outside, so dp - dq is not zero. Values of 1 and
  // -3 give t = 0.25.
  const double dp = Cross(a, b, p), dq = Cross(a, b, q);
  const double t = dp / (dp - dq);
  return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
}

// The part of `subject` on the inner side of each edge of the counter-clockwise convex `clip`.
Polygon Clip(Polygon subject, const Polygon& clip) {
  for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
    const Chromaticity& a = clip[i];
    const Chromaticity& b = clip[(i + 1) % clip.size()];
    Polygon kept;
    for (size_t j = 0; j < subject.size(); ++j) {
      const Chromaticity& p = subject[j];
      const Chromaticity& q = subject[(j + 1) % subject.size()];
      // A point on the edge counts as inside. Crossing may then add it a second time, which
      // changes no area.
      const bool p_in = Cross(a, b, p) >= 0, q_in = Cross(a, b, q) >= 0;
      if (p_in) kept.push_back(p);
      if (p_in != q_in) kept.push_back(Crossing(p, q, a, b));
    }
    subject = std::move(kept);
  }
  return subject;
}

Polygon CounterClockwise(const Triangle& t) {
  Polygon p(t.begin(), t.end());
  // Swapping two corners reverses a triangle's direction.
  if (SignedArea(p) < 0) std::swap(p[1], p[2]);
  return p;
}

}  // namespace

Triangle Primaries(const Edid& edid) { return {edid.red, edid.green, edid.blue}; }

double CoveragePercent(const Triangle& gamut, const Triangle& reference) {
  const Polygon ref = CounterClockwise(reference);
  const double area = SignedArea(ref);
  if (area <= 0) return 0;
  const Polygon inside = Clip(CounterClockwise(gamut), ref);
  return inside.size() < 3 ? 0 : 100 * std::abs(SignedArea(inside)) / area;
}

}  // namespace rastex::edid
