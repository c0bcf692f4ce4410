// The star field: ring growth, where the dots may be after the flight, pacing and presentation,
// and the loop-speed measurement that paces it.
#include "patterns/star_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "frame/graphics_setup.h"
#include "frame/layout.h"
#include "platform/headless/scripted_host.h"
#include "support/program_rig.h"

namespace rastex {
namespace {

// A program with graphics open in one mode of the 256-colour driver, on a scripted host.
struct StarRig : testing::ProgramRig {
  explicit StarRig(int16_t mode, ScriptedHostConfig config = {})
      : ProgramRig("", std::move(config)) {
    Open(mode);
  }
};

// The radius every ring has after `frames` frames; the dots' angles play no part in it.
std::array<int16_t, kStarRings + 1> RadiiAfter(int frames) {
  std::array<int16_t, kStarRings + 1> radius{};
  for (int ring = 1; ring <= kStarRings; ++ring) {
    radius[ring] = static_cast<int16_t>(10 * ring);
    for (int f = 0; f < frames; ++f) radius[ring] = NextRingRadius(ring, radius[ring]);
  }
  return radius;
}

// Pixels one 1-degree arc of this radius can cover, ends included.
int DotPixelBudget(int radius) {
  return static_cast<int>(std::ceil(radius * 3.14159265358979 / 180.0)) + 2;
}

TEST(StarRingGrowth, GrowsByATwentiethPlusOneRoundedHalfUpAndRestartsPast600) {
  struct Case {
    int ring;
    int16_t radius;
    int16_t next;
  };
  constexpr Case kCases[] = {
      {1, 10, 12},     // 0.5 + 1 = 1.5 rounds to 2
      {3, 30, 33},     // 2.5 rounds to 3
      {7, 70, 75},     // 4.5 rounds to 5
      {20, 200, 211},  // 10 + 1 = 11
      {2, 21, 23},     // 2.05 rounds down to 2
      {5, 12, 14},     // 1.6 rounds up to 2
      {9, 570, 600},   // exactly 600 is not past the edge
      {19, 590, 190},  // 590 + 31 = 621: back to the start radius of ring 19
      {4, 600, 40},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(NextRingRadius(c.ring, c.radius), c.next) << "ring " << c.ring << " at " << c.radius;
  }
}

TEST(StarRingGrowth, RadiiAfterTheFirstStep) {
  constexpr int16_t kExpected[kStarRings + 1] = {
      0, 12, 22, 33, 43, 54, 64, 75, 85, 96, 106, 117, 127, 138, 148, 159, 169, 180, 190, 201, 211};
  const auto radius = RadiiAfter(1);
  for (int ring = 1; ring <= kStarRings; ++ring) {
    EXPECT_EQ(radius[ring], kExpected[ring]) << "ring " << ring;
  }
}

TEST(StarRingGrowth, InnerRingsNeverRestartOuterOnesOnceOrTwiceIn50Frames) {
  for (int ring = 1; ring <= kStarRings; ++ring) {
    int16_t radius = static_cast<int16_t>(10 * ring);
    int restarts = 0;
    for (int frame = 0; frame < kStarFrames; ++frame) {
      const int16_t next = NextRingRadius(ring, radius);
      ASSERT_LE(next, kStarResetRadius);
      if (next < radius) ++restarts;
      radius = next;
    }
    if (ring <= 3) {
      EXPECT_EQ(restarts, 0) << "ring " << ring;
    } else {
      EXPECT_GE(restarts, 1) << "ring " << ring;
      EXPECT_LE(restarts, 2) << "ring " << ring;
    }
  }
}

struct ModeCentre {
  int16_t mode;
  int width, height;
  int16_t cx, cy;
};
constexpr ModeCentre kModeCentres[] = {
    {2, 640, 480, 319, 239},
    {3, 800, 600, 399, 299},
    {4, 1024, 768, 511, 383},
    {6, 1280, 1024, 639, 511},
};

void PrintTo(const ModeCentre& m, std::ostream* os) { *os << m.width << "x" << m.height; }

class StarFieldInMode : public ::testing::TestWithParam<ModeCentre> {};

// After the flight only the last frame's dots are left: every white pixel sits on the current
// radius of some ring, and there is no more white than 100 dots can cover.
TEST_P(StarFieldInMode, LeavesOnlyTheLastFramesDotsAroundTheCentre) {
  const ModeCentre m = GetParam();
  StarRig rig(m.mode);
  ASSERT_EQ(rig.gd.GetMaxX(), m.width - 1);
  const StarFieldState stars = RunStarField(rig.p);

  EXPECT_EQ(stars.cx, m.cx);
  EXPECT_EQ(stars.cy, m.cy);

  const auto radius = RadiiAfter(kStarFrames);
  int budget = 0;
  for (int ring = 1; ring <= kStarRings; ++ring) {
    EXPECT_EQ(stars.radius[ring], radius[ring]) << "ring " << ring;
    budget += kDotsPerRing * DotPixelBudget(radius[ring]);
  }

  const Surface& frame = rig.host.frame();
  ASSERT_EQ(frame.width(), m.width);
  int white = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const uint8_t c = frame.At(x, y);
      if (c == 0) continue;
      ASSERT_EQ(c, 15) << "at " << x << "," << y;
      ++white;
      const double d = std::hypot(x - m.cx, y - m.cy);
      bool on_ring = false;
      for (int ring = 1; ring <= kStarRings; ++ring) on_ring |= std::abs(d - radius[ring]) <= 1.0;
      EXPECT_TRUE(on_ring) << "white pixel at " << x << "," << y << ", " << d << " from the centre";
    }
  }
  EXPECT_GT(white, 0);
  EXPECT_LE(white, budget);
}

INSTANTIATE_TEST_SUITE_P(FourResolutions, StarFieldInMode, ::testing::ValuesIn(kModeCentres),
                         [](const auto& info) { return std::to_string(info.param.width); });

TEST(StarField, AnglesAreWholeDegreesAndRepeatWithTheHostsSeed) {
  std::array<std::array<int16_t, kDotsPerRing + 1>, kStarRings + 1> first{};
  for (int run = 0; run < 2; ++run) {
    StarRig rig(2);
    const StarFieldState stars = RunStarField(rig.p);
    bool all_alike = true;
    for (int ring = 1; ring <= kStarRings; ++ring) {
      for (int dot = 1; dot <= kDotsPerRing; ++dot) {
        const int16_t a = stars.angle[ring][dot];
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 359);
        all_alike &= a == stars.angle[1][1];
      }
    }
    EXPECT_FALSE(all_alike);
    if (run == 0) {
      first = stars.angle;
    } else {
      EXPECT_EQ(stars.angle, first);
    }
  }
}

TEST(StarField, LeavesDotsInWhiteAndTheDottedLineStyleBehind) {
  StarRig rig(2);
  rig.gd.SetLineStyle(0, 0, 3);
  RunStarField(rig.p);
  const LineSettingsType line = rig.gd.GetLineSettings();
  EXPECT_EQ(line.line_style, 1);
  EXPECT_EQ(line.thickness, 1);
  EXPECT_EQ(rig.gd.GetColor(), 15);
}

// Every frame reaches the screen, and the frames are TickLoops / 2 ms apart (nothing else paces
// them: drawing costs no virtual time).
TEST(StarField, PresentsEveryFrameWithTheMeasuredPause) {
  struct Case {
    uint16_t tick_loops;
    double min_ms, max_ms;
  };
  constexpr Case kCases[] = {
      {0, 0, 5},  // no pause at all
      {4, 50 * 2, 50 * 2 + 5},
      {252, 50 * 126, 50 * 126 + 5},
  };
  for (const Case& c : kCases) {
    StarRig rig(2);
    rig.p.frame.tick_loops = c.tick_loops;
    std::vector<Surface> shown;
    rig.host.SetPresentCallback(
        [&](const Surface& frame, const DacPalette&, bool) { shown.push_back(frame); });
    const double start = rig.host.virtual_ms();
    RunStarField(rig.p);
    const double took = rig.host.virtual_ms() - start;
    EXPECT_GE(took, c.min_ms) << "TickLoops " << c.tick_loops;
    EXPECT_LE(took, c.max_ms) << "TickLoops " << c.tick_loops;

    // Each of the 50 frames was shown, and no two in a row look alike: the dots moved.
    ASSERT_GE(shown.size(), static_cast<size_t>(kStarFrames)) << "TickLoops " << c.tick_loops;
    int moves = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
      moves += !std::equal(shown[i].pixels().begin(), shown[i].pixels().end(),
                           shown[i - 1].pixels().begin());
    }
    EXPECT_GE(moves, kStarFrames - 1) << "TickLoops " << c.tick_loops;
  }
}

TEST(TickLoops, FoldsThePassCountToMultiplesOfFourUpTo252) {
  struct Case {
    uint64_t passes;
    uint16_t folded;
  };
  constexpr Case kCases[] = {
      {0, 0},
      {7, 0},
      {8, 4},
      {15, 4},
      {511, 252},
      {512, 0},
      {520, 4},
      {54925, 68},                   // one tick when a pass costs a microsecond
      {(uint64_t{1} << 40) + 8, 4},  // counts beyond 32 bits keep their low part
  };
  for (const Case& c : kCases) EXPECT_EQ(FoldTickLoops(c.passes), c.folded) << c.passes;
}

// The measurement waits for a tick edge and then counts one whole tick: between one and two
// ticks (55 and 110 ms) wherever in a tick it starts.
TEST(TickLoops, CostsBetweenOneAndTwoTicks) {
  constexpr double kTickMs = 65536.0 / 1193182.0 * 1000.0;
  for (const double offset_ms : {0.0, 10.0, 27.5, 54.0, 80.0}) {
    StarRig rig(2);
    rig.host.SleepMs(offset_ms);
    const double start = rig.host.virtual_ms();
    const uint16_t loops = MeasureTickLoops(rig.p);
    const double took = rig.host.virtual_ms() - start;
    EXPECT_GE(took, kTickMs - 0.01) << "started " << offset_ms << " ms in";
    EXPECT_LE(took, 2 * kTickMs + 0.01) << "started " << offset_ms << " ms in";
    EXPECT_EQ(loops % 4, 0);
    EXPECT_LE(loops, 252);
  }
}

// A host whose timer stops at `stop_at_ms` (monotonic time stands still from then on) while
// the time of day goes on by a millisecond at every look, from `day_ms` after midnight.
class StoppingTimerHost : public ScriptedHost {
 public:
  StoppingTimerHost(double stop_at_ms, int64_t day_ms)
      : stop_at_ms_(stop_at_ms), wall_ms_(day_ms) {}

  double NowMs() override { return std::min(ScriptedHost::NowMs(), stop_at_ms_); }
  CivilTime WallClock() override {
    ++wall_ms_;
    const int64_t of_day = wall_ms_ % kMsPerDay;
    CivilTime t;
    t.hour = static_cast<int>(of_day / 3600000);
    t.minute = static_cast<int>(of_day / 60000 % 60);
    t.second = static_cast<int>(of_day / 1000 % 60);
    t.hundredths = static_cast<int>(of_day / 10 % 100);
    return t;
  }
  int64_t wall_ms() const { return wall_ms_; }

 private:
  static constexpr int64_t kMsPerDay = 24LL * 3600 * 1000;
  double stop_at_ms_;
  int64_t wall_ms_;
};

// A stopped timer must not hang the start-up: after half a second the speed counts as 0.
TEST(TickLoops, GivesZeroAfterHalfASecondWhenTheTimerStops) {
  struct Case {
    double stop_at_ms;
    int64_t day_ms;
    const char* what;
  };
  constexpr Case kCases[] = {
      {0, 12 * 3600000, "never ticks"},
      {60, 12 * 3600000, "ticks once, then stops"},
      {0, 24 * 3600000 - 200, "never ticks, midnight passes meanwhile"},
  };
  for (const Case& c : kCases) {
    StoppingTimerHost host(c.stop_at_ms, c.day_ms);
    Pc pc(host);
    GraphicsDevice gd(pc.Video());
    Program p(pc, gd);
    const int64_t wall_start = host.wall_ms();
    EXPECT_EQ(MeasureTickLoops(p), 0) << c.what;
    const int64_t waited = host.wall_ms() - wall_start;  // the day clock counts hundredths
    EXPECT_GE(waited, 490) << c.what;
    EXPECT_LE(waited, 520) << c.what;
  }
}

}  // namespace
}  // namespace rastex
