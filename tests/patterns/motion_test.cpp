// The motion patterns frame by frame on a virtual display: whole pixels a frame chosen from the
// refresh, each frame changed only where it says, the object moving its stated step, the
// sequence lighting one cell a frame, the counter counting, and every missed refresh counted.
#include "patterns/motion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/edid/edid.h"
#include "support/sized_canvas.h"

namespace rastex::testing {
namespace {

constexpr int kWhite = 255;
constexpr std::array<double, 4> kRates = {60, 120, 144, 240};

TEST(Motion, SpeedsAreWholePixelsAFrameChosenFromTheRefresh) {
  struct Case {
    int pixels_per_second;
    double hz;
    int want;
  };
  for (const Case c : {Case{480, 60, 8}, Case{480, 144, 3}, Case{960, 120, 8}, Case{240, 240, 1},
                       Case{60, 240, 1}, Case{7680, 60, 128}, Case{480, 0, 8}}) {
    EXPECT_EQ(PixelsPerFrame(c.pixels_per_second, c.hz), c.want)
        << c.pixels_per_second << " px/s at " << c.hz << " Hz";
  }
}

TEST(Motion, TheCountTellsRefreshesWithoutANewFrame) {
  MotionCount c;
  for (uint64_t r : {10, 11, 12, 14, 15, 19}) c.Add({r, static_cast<double>(r) * 10.0});
  EXPECT_EQ(c.frames, 6u);
  EXPECT_EQ(c.missed, 1u + 3u);
  EXPECT_DOUBLE_EQ(c.MeasuredHz(), 100.0);
}

// A monitor that lists 2560x1440 at 59.95, 99.95, 120, 144.006 and 170 Hz.
std::vector<uint8_t> GamingMonitorEdid() {
  std::ifstream in(std::filesystem::path(RASTEX_SOURCE_DIR) /
                   "tests/edid/data/Digital_ASUS_AUS2705_C1855B76F770.txt");
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const auto bytes = edid::EdidFileBytes(text.str(), &error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or(std::vector<uint8_t>{});
}

TEST(Motion, TheEdidConfirmsTheRateOrSaysWhatItLists) {
  const std::vector<uint8_t> edid = GamingMonitorEdid();
  struct Case {
    Language language;
    double hz;
    int width, height;
    bool with_edid;
    std::string want;
  };
  const Case kCases[] = {
      {Language::kGerman, 144, 2560, 1440, true, "EDID bestätigt 144,01 Hz"},
      {Language::kEnglish, 59.94, 2560, 1440, true, "EDID confirms 59.95 Hz"},
      {Language::kGerman, 165, 2560, 1440, true,
       "EDID: 2560x1440 nur mit 59,95/99,95/120,00/144,01/170,00 Hz"},
      {Language::kEnglish, 0, 2560, 1440, true,
       "EDID: 2560x1440 at 59.95/99.95/120.00/144.01/170.00 Hz"},
      {Language::kGerman, 60, 3840, 2160, true, "EDID kennt 3840x2160 nicht"},
      {Language::kGerman, 60, 2560, 1440, false, ""},
      {Language::kGerman, 60, 0, 0, true, ""},
  };
  SizedCanvas c({640, 480});
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.want);
    c.p().pc.SetLanguage(k.language);
    EXPECT_EQ(
        EdidRateCheck(c.p(), k.hz, k.width, k.height,
                      k.with_edid ? std::span<const uint8_t>(edid) : std::span<const uint8_t>()),
        k.want);
  }
}

// Frames 0 .. count - 1 of `pattern` as DrawMotionFrame leaves them, with what each said changed.
struct Drawn {
  std::vector<Surface> frames;
  std::vector<std::vector<FrameRect>> changed;
};
Drawn DrawFrames(SizedCanvas& c, const MotionPattern& pattern, double hz, int count) {
  Drawn d;
  MotionFrame f;
  f.hz = hz;
  f.width = c.width();
  f.height = c.height();
  for (int n = 0; n < count; ++n) {
    f.number = static_cast<uint64_t>(n);
    std::vector<FrameRect> changed;
    DrawMotionFrame(c.p(), pattern, f, changed);
    d.frames.push_back(*c.p().gd.Frame());
    d.changed.push_back(changed);
  }
  return d;
}

bool Inside(const std::vector<FrameRect>& rects, int x, int y) {
  for (const FrameRect& r : rects) {
    if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return true;
  }
  return false;
}

TEST(Motion, EachFrameChangesOnlyWhereItSays) {
  SizedCanvas c({640, 480});
  for (const MotionPattern& m : MotionPatterns()) {
    for (double hz : kRates) {
      SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(hz));
      const Drawn d = DrawFrames(c, m, hz, 12);
      for (size_t n = 1; n < d.frames.size(); ++n) {
        int outside = 0;
        for (int y = 0; y < c.height(); ++y) {
          for (int x = 0; x < c.width(); ++x) {
            if (d.frames[n].At(x, y) != d.frames[n - 1].At(x, y) && !Inside(d.changed[n], x, y))
              ++outside;
          }
        }
        ASSERT_EQ(outside, 0) << "frame " << n;
      }
    }
  }
}

// The left edge of the first white run in row y, or -1.
int WhiteEdge(const Surface& s, int y) {
  for (int x = 0; x < s.width(); ++x) {
    if (s.At(x, y) == kWhite) return x;
  }
  return -1;
}

TEST(Motion, TheObjectMovesItsStatedStepEveryFrameInEachLane) {
  for (const Size size : {Size{640, 480}, Size{1920, 1080}}) {
    SizedCanvas c(size);
    for (double hz : kRates) {
      SCOPED_TRACE(std::to_string(size.width) + " wide at " + std::to_string(hz));
      const Drawn d = DrawFrames(c, MotionPatterns()[0], hz, 20);
      const int top = MotionStatusHeight(c.height()), area = c.height() - top;
      MotionFrame f;
      f.hz = hz;
      for (int lane = 0; lane < 3; ++lane) {
        const int y = top + area * (2 * lane + 1) / 6 + 1;  // just below the lane's middle
        const int step = f.PixelsPerFrame(lane - 1);
        for (size_t n = 1; n < d.frames.size(); ++n) {
          ASSERT_EQ(WhiteEdge(d.frames[n], y) - WhiteEdge(d.frames[n - 1], y), step)
              << "lane " << lane << " frame " << n;
        }
      }
    }
  }
}

// The panel that opens a motion pattern draws with thick lines; the object's cross stays one
// pixel wide.
TEST(Motion, TheObjectsCrossIsOnePixelWideWhateverLineTheScreenBeforeLeft) {
  SizedCanvas c({640, 480});
  c.p().gd.SetLineStyle(0, 0, 3);
  const Drawn d = DrawFrames(c, MotionPatterns()[0], 60, 1);
  const int top = MotionStatusHeight(c.height()), area = c.height() - top;
  const int y = top + area * 3 / 6 + 1;  // through the middle lane's object, between its bars
  std::vector<int> black_runs;
  bool in_object = false;
  for (int x = 0; x < c.width(); ++x) {
    const uint8_t v = d.frames[0].At(x, y);
    if (v == kWhite) {
      in_object = true;
    } else if (in_object && v == 0) {
      if (x > 0 && d.frames[0].At(x - 1, y) == 0) {
        ++black_runs.back();
      } else {
        black_runs.push_back(1);
      }
    } else if (in_object) {
      break;  // the lane's ground: past the object
    }
  }
  EXPECT_EQ(black_runs, (std::vector<int>{1, 1}));
}

TEST(Motion, TheSequenceLightsOneCellAFrameInTurn) {
  SizedCanvas c({1920, 1080});
  for (double hz : kRates) {
    SCOPED_TRACE(hz);
    const Drawn d = DrawFrames(c, MotionPatterns()[3], hz, 30);
    const int y =
        MotionStatusHeight(c.height()) + (c.height() - MotionStatusHeight(c.height())) / 2;
    int first_lit_x = -1, cell = 0;
    for (size_t n = 0; n < d.frames.size(); ++n) {
      // The white cells in the strip's middle row: exactly one run.
      int runs = 0, lit_x = -1;
      for (int x = 0; x < c.width(); ++x) {
        const bool white = d.frames[n].At(x, y) == kWhite;
        if (white && (x == 0 || d.frames[n].At(x - 1, y) != kWhite)) {
          ++runs;
          lit_x = x;
        }
      }
      ASSERT_EQ(runs, 1) << "frame " << n;
      if (n == 0) first_lit_x = lit_x;
      if (n == 1) cell = lit_x - first_lit_x;
      ASSERT_EQ(lit_x, first_lit_x + static_cast<int>(n) * cell) << "frame " << n;
    }
    EXPECT_GT(cell, 0);
  }
}

// The last digit of the counter, read from its seven bars.
int LastDigit(const Surface& s, int width, int height) {
  const int top = MotionStatusHeight(height), area_h = height - top;
  const int w = std::min(width / 8, area_h / 3), h = 2 * w, gap = w / 3;
  const int total = 6 * w + 5 * gap, x = (width - total) / 2 + 5 * (w + gap);
  const int y = top + (area_h - h) / 2, t = std::max(2, w / 6), mid = y + h / 2;
  const std::array<std::pair<int, int>, 7> probes = {{{x + w / 2, y + t / 2},
                                                      {x + w - t / 2 - 1, y + h / 4},
                                                      {x + w - t / 2 - 1, y + 3 * h / 4},
                                                      {x + w / 2, y + h - t / 2 - 1},
                                                      {x + t / 2, y + 3 * h / 4},
                                                      {x + t / 2, y + h / 4},
                                                      {x + w / 2, mid}}};
  constexpr std::array<uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  uint8_t seen = 0;
  for (size_t i = 0; i < probes.size(); ++i) {
    if (s.At(probes[i].first, probes[i].second) == kWhite) seen |= 1 << i;
  }
  for (int d = 0; d < 10; ++d) {
    if (kSegments[d] == seen) return d;
  }
  return -1;
}

TEST(Motion, TheCounterCountsOneAFrame) {
  SizedCanvas c({1280, 1024});
  const Drawn d = DrawFrames(c, MotionPatterns()[4], 60, 23);
  for (size_t n = 0; n < d.frames.size(); ++n) {
    ASSERT_EQ(LastDigit(d.frames[n], c.width(), c.height()), static_cast<int>(n % 10))
        << "frame " << n;
  }
}

// The screen's own count against the refreshes the host showed the frames at, also when
// refreshes are missed.
TEST(Motion, TheCountOnScreenIsTheCountTheHostSaw) {
  struct Recorder : TextObserver {
    std::vector<std::string> counts;
    void Drawn(const DrawnText& t) override {
      if (t.cp437.rfind("Bilder ", 0) == 0) counts.push_back(t.cp437);
    }
    void Covered(int, int, int, int) override {}
  };
  for (double hz : kRates) {
    SCOPED_TRACE(hz);
    SizedCanvas c({640, 480}, "pause:400");
    c.host().SetRefresh(hz, {5, 6, 20});
    std::vector<FrameShown> shown;
    c.host().SetRefreshCallback([&](const Surface&, const DacPalette&, const FrameShown& s,
                                    const std::vector<FrameRect>&) { shown.push_back(s); });
    Recorder texts;
    c.p().gd.SetTextObserver(&texts);
    ASSERT_TRUE(c.RunUntilWaiting(ShowMotionObject));
    c.p().gd.SetTextObserver(nullptr);
    ASSERT_EQ(texts.counts.size(), shown.size());
    ASSERT_GT(shown.size(), 20u);
    uint64_t missed = 0;
    for (size_t n = 0; n < shown.size(); ++n) {
      // Frame n shows the count of the frames before it.
      EXPECT_EQ(texts.counts[n],
                "Bilder " + std::to_string(n) + ", verpasst " + std::to_string(missed));
      if (n >= 1) missed += shown[n].refresh - shown[n - 1].refresh - 1;
    }
    EXPECT_EQ(missed, 3u);
  }
}

// The band names the rate and says whether the frames follow the display's refresh or the
// program's clock: a host that cannot lock must never look as if it did.
TEST(Motion, TheBandSaysWhetherTheRefreshOrTheClockPacesTheFrames) {
  struct Case {
    RefreshRate rate;
    std::string want;  // the end of the band's first line
  };
  const Case kCases[] = {
      {{60, true, "X Present"}, "60,00 Hz, gemessen -"},
      {{59.89, false, "GL, swap control not kept"}, "59,89 Hz nach der Uhr, nicht im Bildtakt"},
      {{0, false, "GL, no swap control"}, "Bildrate unbekannt: 60 Hz nach der Uhr"},
  };
  SizedCanvas c({640, 480});
  MotionFrame f;
  f.hz = 60;
  f.width = 640;
  f.height = 480;
  for (const Case& k : kCases) {
    const std::string line = MotionStatusText(c.p(), f, MotionCount{}, k.rate).speed_and_rate;
    EXPECT_TRUE(line.ends_with(k.want)) << line;
  }
}

}  // namespace
}  // namespace rastex::testing
