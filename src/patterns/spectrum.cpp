// The spectrum of the test card: DAC registers 16..254 from half-sine ramps, and bars that run
// through those colours one line at a time.
#include "patterns/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "frame/screen.h"
#include "pictures/palette.h"

namespace rastex {
namespace {

constexpr int kFirstSpectrumColour = 16;
constexpr int kLastSpectrumColour = 254;
// No ramp value reaches 63: where the sine is exactly 1 the value is held one below.
constexpr int kRampPeak = 62;

constexpr int16_t kRedPeriod = 182;
constexpr int16_t kGreenPeriod = 200;
constexpr int16_t kBluePeriod = 91;
constexpr int16_t kVioletPeriod = 86;
constexpr double kVioletDivisor = 3.5;

// The colour of line j of n + 1, spread evenly from 16 to 254. The product passes 16 bits on
// long bars (238 * 680 at 1280x1024), so it is formed in 32 bits.
int BarColour(int32_t j, int32_t n) {
  if (n <= 0) return kFirstSpectrumColour;  // a bar one line long: only its first colour
  return kFirstSpectrumColour + (kLastSpectrumColour - kFirstSpectrumColour) * j / n;
}

}  // namespace

int16_t NextRampValue(int16_t& n, int16_t period) {
  const double s = std::sin(std::numbers::pi * n / period);
  const auto v = static_cast<int16_t>(std::trunc(63.0 * s));
  ++n;
  return std::min<int16_t>(v, kRampPeak);
}

void LoadSpectrumPalette(Program& p) {
  FullViewport(p);
  DacPalette palette;
  // Registers 0..15 go back out as they came in, so the rest of the card keeps its colours.
  ReadPaletteRange(p, 0, 255, palette);
  int16_t n_red = 15;  // red starts part-way up its ramp
  int16_t n_green = 0;
  int16_t n_blue = 0;
  int16_t red = 0;
  int16_t green = 0;
  int16_t blue = 0;
  for (int i = kFirstSpectrumColour; i <= 255; ++i) {
    red = i < 182 ? NextRampValue(n_red, kRedPeriod) : 0;
    // Green holds its last value outside its ramp: 0 before, 1 after.
    if (i > 41 && i < 241) green = NextRampValue(n_green, kGreenPeriod);
    if (i > 168) blue = NextRampValue(n_blue, kBluePeriod);
    // A weak second red ramp turns the blue end into violet.
    if (i > 210) {
      red = static_cast<int16_t>(std::trunc(NextRampValue(n_red, kVioletPeriod) / kVioletDivisor));
    }
    uint8_t* entry = palette.Entry(i);
    entry[0] = static_cast<uint8_t>(red);
    entry[1] = static_cast<uint8_t>(green);
    entry[2] = static_cast<uint8_t>(blue);
  }
  // Register 255 is not part of the block: entry 255 is computed and never written.
  WritePaletteRange(p, 0, 255, palette);
}

void DrawSpectrumBar(Program& p, int x1, int y1, int x2, int y2, int direction) {
  GraphicsDevice& gd = p.gd;
  if (direction == 0) {
    // One vertical line per colour, as the solid thin pen in copy mode the card draws with
    // would leave them, but laid down a row at a time: line by line, a bar thousands of
    // pixels wide would revisit every cache line of its rows once per pixel column.
    const int32_t n = x2 - x1;
    if (n < 0) return;
    std::vector<uint8_t> row(4 + static_cast<size_t>(n) + 1);
    row[0] = static_cast<uint8_t>(n & 0xFF);
    row[1] = static_cast<uint8_t>(n >> 8);
    for (int32_t j = 0; j <= n; ++j) {
      gd.SetColor(BarColour(j, n));
      row[4 + static_cast<size_t>(j)] = static_cast<uint8_t>(gd.GetColor());
    }
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) gd.PutImage(x1, y, row, 0);
  } else if (direction == 1) {
    const int32_t n = y2 - y1;
    for (int32_t j = 0; j <= n; ++j) {
      gd.SetColor(BarColour(j, n));
      gd.Line(x1, y1 + j, x2, y1 + j);
    }
  }
}

}  // namespace rastex
