#include "title_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace picgen {
namespace {

constexpr int kGreyFirst = 1;
constexpr int kGreyCount = 63;
// Two closed loops of hues: deep ones for the background, bright ones for the ring and the bar.
constexpr int kDeepFirst = 64;
constexpr int kDeepCount = 96;
constexpr int kHueFirst = 160;
constexpr int kHueCount = 95;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 255;
constexpr double kTau = 2 * std::numbers::pi;

// The quiet disc in the middle leaves room for the program's "Testbilder".
constexpr double kDiscX = 340.5, kDiscY = 262.5;
constexpr double kDiscRadius = 140, kRingRadius = 163;

// Bars: hue loop along the top, grey ramp along the bottom.
constexpr int kBarLeft = 40, kBarRight = 599;
constexpr int kHueBarTop = 22, kHueBarBottom = 45;
constexpr int kGreyBarTop = 436, kGreyBarBottom = 459;

uint8_t FromLoop(int first, int count, double t) {
  t -= std::floor(t);
  return static_cast<uint8_t>(first + std::min(count - 1, static_cast<int>(t * count)));
}
uint8_t Hue(double t) { return FromLoop(kHueFirst, kHueCount, t); }
uint8_t DeepHue(double t) { return FromLoop(kDeepFirst, kDeepCount, t); }

uint8_t Grey(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return static_cast<uint8_t>(kGreyFirst +
                              std::min(kGreyCount - 1, static_cast<int>(t * kGreyCount)));
}

void MakePalette(IndexedPicture& p) {
  auto set = [&](int i, double r, double g, double b) {
    p.palette[i * 3 + 0] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.0, 1.0) * 255));
    p.palette[i * 3 + 1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.0, 1.0) * 255));
    p.palette[i * 3 + 2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.0, 1.0) * 255));
  };
  set(kBlack, 0, 0, 0);
  for (int i = 0; i < kGreyCount; ++i) {
    const double v = (i + 1) / 64.0;
    set(kGreyFirst + i, v, v, v);
  }
  // Cosine loops: smooth all the way round, so neighbouring entries differ only slightly. The
  // deep one wanders through blues, violets and teals; the bright one is the full rainbow.
  struct Loop {
    double base[3], swing[3], phase[3];
  };
  auto loop = [&](int first, int count, const Loop& l) {
    for (int i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / count;
      double c[3];
      for (int k = 0; k < 3; ++k) c[k] = l.base[k] + l.swing[k] * std::cos(kTau * (t + l.phase[k]));
      set(first + i, c[0], c[1], c[2]);
    }
  };
  loop(kDeepFirst, kDeepCount, {{0.30, 0.22, 0.50}, {0.26, 0.20, 0.28}, {0.00, 0.30, 0.55}});
  loop(kHueFirst, kHueCount, {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {0.00, 0.67, 0.33}});
  set(kWhite, 1, 1, 1);
}

// Slow interfering waves: broad, flowing bands of colour.
double Plasma(double x, double y) {
  const double a = std::sin(x / 71.0 + 0.6 * std::sin(y / 97.0));
  const double b = std::sin(y / 53.0 + 0.9 * std::sin(x / 113.0));
  const double c = std::sin(std::hypot(x - 520.0, y - 90.0) / 47.0);
  const double d = std::sin((x - y) / 131.0);
  return (a + b + c + d) / 6.0;
}

uint8_t BackgroundAt(int x, int y) { return DeepHue(0.15 + Plasma(x, y)); }

uint8_t DiscAt(double r, double angle) {
  if (r < kDiscRadius - 1.5) {
    // Dark at the centre, rising slowly towards the rim.
    const double t = r / kDiscRadius;
    return Grey(0.06 + 0.30 * t * t);
  }
  if (r < kDiscRadius) return kBlack;
  if (r < kRingRadius - 1.5) return Hue(angle / kTau);
  return kBlack;
}

void DrawDisc(IndexedPicture& p) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double dx = x - kDiscX, dy = y - kDiscY;
      const double r = std::hypot(dx, dy);
      if (r >= kRingRadius) continue;
      p.At(x, y) = DiscAt(r, std::atan2(dy, dx) + std::numbers::pi);
    }
  }
}

// White tick marks on the colour ring every 30 degrees.
void DrawTicks(IndexedPicture& p) {
  for (int k = 0; k < 12; ++k) {
    const double a = k * kTau / 12;
    for (double r = kDiscRadius + 3; r < kRingRadius - 3; r += 0.25) {
      for (double w = -1.0; w <= 1.0; w += 0.25) {
        const int x = static_cast<int>(std::lround(kDiscX + r * std::cos(a) - w * std::sin(a)));
        const int y = static_cast<int>(std::lround(kDiscY + r * std::sin(a) + w * std::cos(a)));
        p.At(x, y) = kWhite;
      }
    }
  }
}

void Outline(IndexedPicture& p, int left, int top, int right, int bottom) {
  for (int x = left - 2; x <= right + 2; ++x) {
    for (int d = 1; d <= 2; ++d) p.At(x, top - d) = p.At(x, bottom + d) = kBlack;
  }
  for (int y = top - 2; y <= bottom + 2; ++y) {
    for (int d = 1; d <= 2; ++d) p.At(left - d, y) = p.At(right + d, y) = kBlack;
  }
}

void DrawBars(IndexedPicture& p) {
  const int span = kBarRight - kBarLeft;
  for (int x = kBarLeft; x <= kBarRight; ++x) {
    const double t = static_cast<double>(x - kBarLeft) / span;
    for (int y = kHueBarTop; y <= kHueBarBottom; ++y) p.At(x, y) = Hue(t * (1.0 - 1e-9));
    // Black at the left end, white at the right, the full grey ramp between.
    const uint8_t grey = x == kBarLeft ? kBlack : x == kBarRight ? kWhite : Grey(t);
    for (int y = kGreyBarTop; y <= kGreyBarBottom; ++y) p.At(x, y) = grey;
  }
  Outline(p, kBarLeft, kHueBarTop, kBarRight, kHueBarBottom);
  Outline(p, kBarLeft, kGreyBarTop, kBarRight, kGreyBarBottom);
}

}  // namespace

IndexedPicture MakeTitlePicture() {
  IndexedPicture p = MakePicture(kTitleWidth, kTitleHeight, kTitleWidth, 0);
  MakePalette(p);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) p.At(x, y) = BackgroundAt(x, y);
  }
  DrawDisc(p);
  DrawTicks(p);
  DrawBars(p);
  return p;
}

}  // namespace picgen
