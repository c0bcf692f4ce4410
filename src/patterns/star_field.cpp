// The hidden flight through a star field, and the loop-speed measurement that paces it.
#include "patterns/star_field.h"

#include <cmath>

#include "frame/input.h"

namespace rastex {

namespace {

// A tick lasts about 55 ms; a clock that has not ticked for this long is taken as stopped.
constexpr int64_t kStoppedClockMs = 500;
// Reading the time of day costs more than reading the tick, so the deadline is checked only
// every so many passes.
constexpr uint64_t kPassesPerClockCheck = 256;
constexpr int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

constexpr int kDotColour = 15;
constexpr int kEraseColour = 0;
constexpr int kDottedLine = 1;
constexpr int kStartRadiusStep = 10;

// The low bit of the BIOS timer tick count, bumped 18.2 times a second.
uint8_t TickBit(Program& p) { return p.pc.TimerTicks() & 1; }

int64_t MillisecondsOfDay(const DateTime& t) {
  return ((static_cast<int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 +
         t.hundredths * 10;
}

// Watches the time of day while the loops wait for the tick, so a stopped timer cannot hang the
// start-up.
class Deadline {
 public:
  explicit Deadline(Program& p) : p_(p), start_ms_(Now()) {}

  // True once the clock has run past the limit; looks at the clock only every few passes.
  bool Passed(uint64_t pass) {
    if (pass % kPassesPerClockCheck != 0) return false;
    int64_t elapsed = Now() - start_ms_;
    if (elapsed < -kMsPerDay / 2) elapsed += kMsPerDay;  // the day turned over meanwhile
    return elapsed >= kStoppedClockMs;                   // a clock set back counts as no time
  }

 private:
  int64_t Now() { return MillisecondsOfDay(p_.pc.GetDateTime()); }

  Program& p_;
  int64_t start_ms_;
};

int16_t StartRadius(int ring) { return static_cast<int16_t>(kStartRadiusStep * ring); }

void DrawDot(Program& p, const StarFieldState& stars, int angle, int radius, int colour) {
  p.gd.SetColor(colour);
  p.gd.SetLineStyle(kDottedLine, 0, 1);
  p.gd.Arc(stars.cx, stars.cy, angle, angle + 1, radius);
}

void DrawAllDots(Program& p, const StarFieldState& stars, int colour) {
  for (int ring = 1; ring <= kStarRings; ++ring) {
    for (int dot = 1; dot <= kDotsPerRing; ++dot) {
      DrawDot(p, stars, stars.angle[ring][dot], stars.radius[ring], colour);
    }
  }
}

void ScatterDots(Program& p, StarFieldState& stars) {
  for (int ring = 1; ring <= kStarRings; ++ring) {
    stars.radius[ring] = StartRadius(ring);
    for (int dot = 1; dot <= kDotsPerRing; ++dot) {
      stars.angle[ring][dot] = static_cast<int16_t>(p.pc.Random(360));
    }
  }
}

}  // namespace

uint16_t MeasureTickLoops(Program& p) {
  p.pc.EnableInterrupts();
  Deadline deadline(p);
  const uint8_t start_bit = TickBit(p);
  // Start counting on a tick edge, so the count covers one whole tick.
  for (uint64_t pass = 1; TickBit(p) == start_bit; ++pass) {
    if (deadline.Passed(pass)) return 0;
  }
  uint64_t n = 0;
  while (TickBit(p) != start_bit) {
    ++n;
    if (deadline.Passed(n)) return 0;
  }
  return FoldTickLoops(n);
}

uint16_t FoldTickLoops(uint64_t passes) { return static_cast<uint16_t>(4 * ((passes / 8) % 64)); }

int16_t NextRingRadius(int ring, int16_t radius) {
  const double growth = std::round(radius / 20.0 + 1.0);  // halves away from zero
  const int next = radius + static_cast<int>(growth);
  return next > kStarResetRadius ? StartRadius(ring) : static_cast<int16_t>(next);
}

void StepStarField(Program& p, StarFieldState& stars) {
  DrawAllDots(p, stars, kEraseColour);
  for (int ring = 1; ring <= kStarRings; ++ring) {
    stars.radius[ring] = NextRingRadius(ring, stars.radius[ring]);
  }
  DrawAllDots(p, stars, kDotColour);
}

StarFieldState RunStarField(Program& p) {
  p.pc.Randomize();
  StarFieldState stars;
  stars.cx = static_cast<int16_t>(static_cast<uint16_t>(p.layout.screen_max_x) >> 1);
  stars.cy = static_cast<int16_t>(static_cast<uint16_t>(p.layout.screen_max_y) >> 1);
  ScatterDots(p, stars);
  for (int frame = 1; frame <= kStarFrames; ++frame) {
    StepStarField(p, stars);
    // Pause shows the frame just drawn, so every frame of the flight reaches the screen.
    Pause(p, p.frame.tick_loops / 2);
  }
  return stars;
}

}  // namespace rastex
