#include "platform/graph/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace rastex {
namespace {

constexpr int kMaxRadius = 65535;

bool PatternBit(uint16_t pattern, int64_t index) {
  return ((pattern >> (15 - static_cast<int>(index & 15))) & 1) != 0;
}

// The four mirror images of a first-quadrant point, each pixel once (points on an axis are
// their own mirror), so XOR outlines have no holes.
void MirrorQuadrant(int x, int y, std::vector<PointType>& out) {
  out.push_back({x, y});
  if (x != 0) out.push_back({-x, y});
  if (y != 0) out.push_back({x, -y});
  if (x != 0 && y != 0) out.push_back({-x, -y});
}

void CirclePoints(int r, std::vector<PointType>& out) {
  int x = 0;
  int y = r;
  int d = 1 - r;
  while (x <= y) {
    MirrorQuadrant(x, y, out);
    if (x != y) MirrorQuadrant(y, x, out);
    ++x;
    if (d < 0) {
      d += 2 * x + 1;
    } else {
      --y;
      d += 2 * (x - y) + 1;
    }
  }
}

// Midpoint ellipse, first quadrant mirrored; each quadrant point comes once.
void EllipsePointsGeneral(int rx, int ry, std::vector<PointType>& out) {
  if (rx == 0) {
    for (int y = 0; y <= ry; ++y) MirrorQuadrant(0, y, out);
    return;
  }
  if (ry == 0) {
    for (int x = 0; x <= rx; ++x) MirrorQuadrant(x, 0, out);
    return;
  }
  const double rx2 = static_cast<double>(rx) * rx;
  const double ry2 = static_cast<double>(ry) * ry;
  int x = 0;
  int y = ry;
  double px = 0;
  double py = 2 * rx2 * y;
  double p = ry2 - rx2 * ry + 0.25 * rx2;
  while (px < py) {
    MirrorQuadrant(x, y, out);
    ++x;
    px += 2 * ry2;
    if (p < 0) {
      p += ry2 + px;
    } else {
      --y;
      py -= 2 * rx2;
      p += ry2 + px - py;
    }
  }
  p = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1.0) * (y - 1.0) - rx2 * ry2;
  while (y >= 0) {
    MirrorQuadrant(x, y, out);
    --y;
    py -= 2 * rx2;
    if (p > 0) {
      p += rx2 - py;
    } else {
      ++x;
      px += 2 * ry2;
      p += rx2 - py + px;
    }
  }
}

void SortUnique(std::vector<PointType>& points) {
  std::sort(points.begin(), points.end(), [](const PointType& a, const PointType& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  points.erase(
      std::unique(points.begin(), points.end(),
                  [](const PointType& a, const PointType& b) { return a.x == b.x && a.y == b.y; }),
      points.end());
}

// Angle of a point of the ellipse in degrees 0..360, counter-clockwise from 3 o'clock with
// screen y pointing down, measured on the ellipse as if it were a circle.
double PointAngle(const PointType& p, int rx, int ry) {
  const double nx = rx > 0 ? static_cast<double>(p.x) / rx : 0.0;
  const double ny = ry > 0 ? static_cast<double>(-p.y) / ry : 0.0;
  double a = std::atan2(ny, nx) * 180.0 / std::numbers::pi;
  if (a < 0) a += 360.0;
  return a;
}

}  // namespace

std::vector<PointType> EllipsePoints(int rx, int ry) {
  std::vector<PointType> points;
  rx = std::abs(rx);
  ry = std::abs(ry);
  // The library takes 16-bit radii; anything larger (or an overflowed absolute value) would
  // only cost memory for an outline far off every screen.
  if (rx > kMaxRadius || ry > kMaxRadius || rx < 0 || ry < 0) return points;
  if (rx == ry) {
    CirclePoints(rx, points);
  } else {
    EllipsePointsGeneral(rx, ry, points);
  }
  return points;
}

void Canvas::Span(int y, int x1, int x2, uint8_t color, WriteMode mode) {
  if (y < clip_.y1 || y > clip_.y2) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, clip_.x1);
  x2 = std::min(x2, clip_.x2);
  if (x1 > x2) return;
  uint8_t* row = surface_.Row(y);
  color &= mask_;
  if (mode == WriteMode::kCopy) {
    std::memset(row + x1, color, static_cast<size_t>(x2 - x1 + 1));
  } else {
    for (int x = x1; x <= x2; ++x) row[x] = Apply(row[x], color, mode);
  }
}

void Canvas::Column(int x, int y1, int y2, uint8_t color, WriteMode mode) {
  if (x < clip_.x1 || x > clip_.x2) return;
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, clip_.y1);
  y2 = std::min(y2, clip_.y2);
  if (y1 > y2) return;
  uint8_t* const pixels = surface_.pixels().data();
  const size_t stride = static_cast<size_t>(surface_.width());
  // Locals, not members: pixel stores may alias anything.
  const uint8_t mask = mask_;
  const uint8_t c = color & mask;
  uint8_t* px = pixels + static_cast<size_t>(y1) * stride + static_cast<size_t>(x);
  if (mode == WriteMode::kXor) {
    for (int y = y1; y <= y2; ++y, px += stride) *px = static_cast<uint8_t>((*px ^ c) & mask);
  } else {
    for (int y = y1; y <= y2; ++y, px += stride) *px = c;
  }
}

void Canvas::FillSpan(int y, int x1, int x2, const FillBrush& brush) {
  if (y < clip_.y1 || y > clip_.y2) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, clip_.x1);
  x2 = std::min(x2, clip_.x2);
  if (x1 > x2) return;
  const uint8_t bits = brush.pattern[static_cast<size_t>(y & 7)];
  const uint8_t color = brush.color & mask_;
  uint8_t* row = surface_.Row(y);
  if (bits == 0xFF || bits == 0x00) {
    std::memset(row + x1, bits ? color : 0, static_cast<size_t>(x2 - x1 + 1));
    return;
  }
  // One period of the row, indexed by x mod 8, so the pattern stays anchored to the screen;
  // the aligned middle of the span is written eight pixels at a time.
  std::array<uint8_t, 8> period;
  for (int k = 0; k < 8; ++k) period[k] = ((bits >> (7 - k)) & 1) ? color : 0;
  int x = x1;
  for (; x <= x2 && (x & 7) != 0; ++x) row[x] = period[static_cast<size_t>(x & 7)];
  for (; x + 7 <= x2; x += 8) std::memcpy(row + x, period.data(), 8);
  for (; x <= x2; ++x) row[x] = period[static_cast<size_t>(x & 7)];
}

void Canvas::FillRect(int x1, int y1, int x2, int y2, const FillBrush& brush) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, clip_.y1);
  y2 = std::min(y2, clip_.y2);
  for (int y = y1; y <= y2; ++y) FillSpan(y, x1, x2, brush);
}

void Canvas::Line(int x1, int y1, int x2, int y2, const Pen& pen) {
  if (y1 == y2 && pen.thickness < 3 && pen.pattern == 0xFFFF) {
    Span(y1, x1, x2, pen.color, pen.mode);  // the common horizontal line: one memset
    return;
  }
  if (x1 == x2 && pen.thickness < 3 && pen.pattern == 0xFFFF) {
    Column(x1, y1, y2, pen.color, pen.mode);  // the common vertical line: no error term
    return;
  }
  const bool x_major =
      std::llabs(static_cast<int64_t>(x2) - x1) >= std::llabs(static_cast<int64_t>(y2) - y1);
  // Pixels are placed from the end with the lower major coordinate, so a line covers the same
  // pixels whichever way round it is drawn (an XOR line drawn back erases itself). The pattern
  // still runs from the caller's first end.
  const bool reversed = x_major ? x2 < x1 : y2 < y1;
  if (reversed) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t major_len = x_major ? static_cast<int64_t>(x2) - x1 : static_cast<int64_t>(y2) - y1;
  const int64_t minor_delta =
      x_major ? static_cast<int64_t>(y2) - y1 : static_cast<int64_t>(x2) - x1;
  const int64_t minor_len = std::llabs(minor_delta);
  const int minor_step = minor_delta < 0 ? -1 : 1;
  const int major_start = x_major ? x1 : y1;
  const int minor_start = x_major ? y1 : x1;
  // Only the stretch of the major axis that can touch the clip rectangle is walked; a thick
  // line reaches one pixel further.
  const int margin = pen.thickness >= 3 ? 1 : 0;
  const int lo = (x_major ? clip_.x1 : clip_.y1) - margin;
  const int hi = (x_major ? clip_.x2 : clip_.y2) + margin;
  const int64_t i_first = std::max<int64_t>(0, static_cast<int64_t>(lo) - major_start);
  const int64_t i_last = std::min<int64_t>(major_len, static_cast<int64_t>(hi) - major_start);
  const int minor_lo = (x_major ? clip_.y1 : clip_.x1) - margin;
  const int minor_hi = (x_major ? clip_.y2 : clip_.x2) + margin;
  if (i_first > i_last) return;
  // Locals, not members: pixel stores may alias anything, so members would be reloaded for
  // every pixel.
  uint8_t* const pixels = surface_.pixels().data();
  const size_t stride = static_cast<size_t>(surface_.width());
  const int cx1 = clip_.x1, cx2 = clip_.x2, cy1 = clip_.y1, cy2 = clip_.y2;
  const uint8_t mask = mask_;
  const uint8_t color = pen.color & mask_;
  const bool xor_mode = pen.mode == WriteMode::kXor;
  // minor offset of pixel i is floor((2 i m + M) / 2M); found once for the first visible pixel,
  // then stepped with the usual error term.
  const int64_t two_major = 2 * std::max<int64_t>(major_len, 1);
  const int64_t num = 2 * i_first * minor_len + major_len;
  int64_t offset = major_len == 0 ? 0 : num / two_major;
  int64_t error = major_len == 0 ? 0 : num % two_major;
  for (int64_t i = i_first; i <= i_last; ++i) {
    if (i > i_first) {
      error += 2 * minor_len;
      if (error >= two_major) {
        error -= two_major;
        ++offset;
      }
    }
    const int minor = minor_start + minor_step * static_cast<int>(offset);
    if (minor < minor_lo || minor > minor_hi) continue;
    if (!PatternBit(pen.pattern, reversed ? major_len - i : i)) continue;
    const int major = major_start + static_cast<int>(i);
    for (int d = -margin; d <= margin; ++d) {
      const int x = x_major ? major : minor + d;
      const int y = x_major ? minor + d : major;
      if (x < cx1 || x > cx2 || y < cy1 || y > cy2) continue;
      uint8_t& px = pixels[static_cast<size_t>(y) * stride + x];
      px = xor_mode ? static_cast<uint8_t>((px ^ color) & mask) : color;
    }
  }
}

void Canvas::PlotPoints(std::vector<PointType>& points, const Pen& pen) {
  for (const PointType& p : points) Plot(p.x, p.y, pen.color, pen.mode);
}

void Canvas::Ellipse(int cx, int cy, int rx, int ry, const Pen& pen) {
  std::vector<PointType> points = EllipsePoints(rx, ry);
  if (pen.thickness >= 3) {
    for (int d : {-1, 1}) {
      if (rx + d < 0 || ry + d < 0) continue;
      std::vector<PointType> ring = EllipsePoints(rx + d, ry + d);
      points.insert(points.end(), ring.begin(), ring.end());
    }
    SortUnique(points);
  }
  for (PointType& p : points) {
    p.x += cx;
    p.y += cy;
  }
  PlotPoints(points, pen);
}

void Canvas::EllipseArc(int cx, int cy, int rx, int ry, int start_deg, int end_deg,
                        const Pen& pen) {
  rx = std::abs(rx);
  ry = std::abs(ry);
  start_deg %= 360;
  if (start_deg < 0) start_deg += 360;
  end_deg %= 360;
  if (end_deg < 0) end_deg += 360;
  if (end_deg <= start_deg) end_deg += 360;  // equal angles mean the full turn
  const double span = end_deg - start_deg;

  // A point belongs to the arc when it lies counter-clockwise of the start direction and
  // clockwise of the end direction (measured as if the ellipse were a circle); cross products
  // decide that, and only the few chosen points get an angle for ordering.
  const double a0 = start_deg * std::numbers::pi / 180.0;
  const double a1 = end_deg * std::numbers::pi / 180.0;
  const double sx = std::cos(a0), sy = std::sin(a0), ex = std::cos(a1), ey = std::sin(a1);
  struct AnglePoint {
    double along;  // degrees from the start angle
    PointType p;
  };
  std::vector<AnglePoint> selected;
  auto select_ring = [&](int rrx, int rry) {
    for (const PointType& p : EllipsePoints(rrx, rry)) {
      // Direction of the point on the circle the ellipse was stretched from, y up.
      const double px = static_cast<double>(p.x) * std::max(rry, 1);
      const double py = static_cast<double>(-p.y) * std::max(rrx, 1);
      const double eps = 1e-9 * (std::abs(px) + std::abs(py));
      const double after_start = sx * py - sy * px;
      const double before_end = px * ey - py * ex;
      const bool inside = span >= 360.0   ? true
                          : span <= 180.0 ? after_start >= -eps && before_end >= -eps
                                          : after_start >= -eps || before_end >= -eps;
      if (!inside) continue;
      double along = PointAngle(p, rrx, rry) - start_deg;
      if (along < -1e-9) along += 360.0;
      selected.push_back({std::max(0.0, along), p});
    }
  };
  select_ring(rx, ry);
  if (pen.thickness >= 3) {
    select_ring(rx + 1, ry + 1);
    if (rx > 0 && ry > 0) select_ring(rx - 1, ry - 1);
  }
  if (selected.empty()) {
    // A short arc that falls between two outline pixels still shows as the pixel nearest its
    // start, so a one-degree arc always leaves a dot.
    const double a = start_deg * std::numbers::pi / 180.0;
    selected.push_back({0.0, PointType{static_cast<int>(std::lround(rx * std::cos(a))),
                                       static_cast<int>(std::lround(-ry * std::sin(a)))}});
  }
  std::stable_sort(selected.begin(), selected.end(),
                   [](const AnglePoint& a, const AnglePoint& b) { return a.along < b.along; });
  int64_t index = 0;
  for (const AnglePoint& ap : selected) {
    if (PatternBit(pen.pattern, index++)) Plot(cx + ap.p.x, cy + ap.p.y, pen.color, pen.mode);
  }
}

void Canvas::FillPolygon(std::span<const PointType> points, const FillBrush& brush) {
  if (points.empty()) return;
  struct Edge {
    int ylo, yhi;  // rows from ylo up to, not including, yhi: a shared vertex counts once
    int x0, y0, dx, dy;
  };
  std::vector<Edge> edges;
  int ymin = points[0].y;
  int ymax = points[0].y;
  for (size_t i = 0; i < points.size(); ++i) {
    const PointType& a = points[i];
    const PointType& b = points[(i + 1) % points.size()];
    ymin = std::min(ymin, a.y);
    ymax = std::max(ymax, a.y);
    if (a.y == b.y) continue;  // the outline draws horizontal edges
    edges.push_back({std::min(a.y, b.y), std::max(a.y, b.y), a.x, a.y, b.x - a.x, b.y - a.y});
  }
  ymin = std::max(ymin, clip_.y1);
  ymax = std::min(ymax, clip_.y2);
  std::vector<double> xs;
  for (int y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (const Edge& e : edges) {
      if (y < e.ylo || y >= e.yhi) continue;
      // Exact where the crossing is a whole pixel: the product is exact and the quotient
      // correctly rounded.
      xs.push_back(e.x0 + static_cast<double>(y - e.y0) * e.dx / e.dy);
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int xa = static_cast<int>(std::ceil(xs[k]));
      const int xb = static_cast<int>(std::floor(xs[k + 1]));
      if (xa <= xb) FillSpan(y, xa, xb, brush);
    }
  }
}

}  // namespace rastex
