// Banding: a ramp of all 256 levels over the whole screen, in grey, each primary and between
// two colours. A panel that drops bits or dithers badly shows steps, stripes or coloured bands
// where the ramp should flow.
#include "patterns/panel_checks.h"

namespace rastex {
namespace {

Levels BandingLevels(int page) {
  return RampLevels(kBandingRamps[page].from, kBandingRamps[page].to);
}

void DrawBanding(Program& p, int) {
  const int w = ScreenWidth(p), h = ScreenHeight(p);
  for (int x = 0, first = 0; x <= w; ++x) {
    if (x == w || BandingLevel(w, x) != BandingLevel(w, first)) {
      FillBox(p, first, 0, x - 1, h - 1, BandingLevel(w, first));
      first = x;
    }
  }
}

}  // namespace

int BandingLevel(int width, int x) { return static_cast<int>(int64_t{x} * 256 / width); }

void ShowBanding(Program& p) {
  ShowSeries(p, Series{static_cast<int>(kBandingRamps.size()), BandingLevels, DrawBanding});
}

}  // namespace rastex
