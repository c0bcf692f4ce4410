// The checker the real-window tests read motion screens with, against the motion screens
// themselves on a virtual display that misses refreshes: it finds each frame by its pattern,
// takes the band the program drew for the count as right, and says what a band with another
// count reads.
#include "support/motion_band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "patterns/motion.h"
#include "support/sized_canvas.h"

namespace rastex::testing {
namespace {

struct Shown {
  std::map<uint64_t, RgbImage> frames;  // of those asked for
  std::vector<FrameShown> refreshes;
};
constexpr uint64_t kFramesKept[] = {0, 1, 7, 21, 30};

RgbImage RgbOf(const Surface& frame, const DacPalette& dac) {
  RgbImage image{frame.width(), frame.height(), {}};
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const uint8_t* e = dac.Entry(frame.At(x, y));
      for (int i = 0; i < 3; ++i) image.rgb.push_back(dac.To8Bit(e[i]));
    }
  }
  return image;
}

// The frames motion pattern `show` presents at `hz` with refreshes 5, 6 and 20 missed.
Shown RunMotion(void (*show)(Program&), Size size, double hz) {
  SizedCanvas c(size, "pause:1000");
  c.host().SetRefresh(hz, {5, 6, 20});
  Shown shown;
  c.host().SetRefreshCallback([&](const Surface& frame, const DacPalette& dac, const FrameShown& s,
                                  const std::vector<FrameRect>&) {
    if (std::ranges::find(kFramesKept, shown.refreshes.size()) != std::end(kFramesKept)) {
      shown.frames[shown.refreshes.size()] = RgbOf(frame, dac);
    }
    shown.refreshes.push_back(s);
  });
  EXPECT_TRUE(c.RunUntilWaiting(show));
  return shown;
}

TEST(MotionBand, FindsEachFrameAndTakesTheBandTheProgramDrewAsRight) {
  struct Case {
    const char* pattern;
    void (*show)(Program&);
    Size size;
    double hz;
  };
  for (const Case& k : {Case{"counter", ShowMotionCounter, {1024, 768}, 60},
                        Case{"sequence", ShowMotionSequence, {640, 480}, 144},
                        Case{"object", ShowMotionObject, {1920, 1080}, 120}}) {
    SCOPED_TRACE(k.pattern);
    const Shown shown = RunMotion(k.show, k.size, k.hz);
    ASSERT_EQ(shown.frames.size(), std::size(kFramesKept));
    const RefreshRate rate{k.hz, true, "virtual"};
    MotionReplay replay(k.pattern, k.size.width, k.size.height, rate);
    for (const auto& [n, image] : shown.frames) {
      SCOPED_TRACE(n);
      EXPECT_EQ(replay.FindFrame(image, n > 3 ? n - 3 : 0, n + 3), n);
      EXPECT_TRUE(MotionBandShows(image, rate, std::span(shown.refreshes).first(n)));
    }
    // A frame outside the range is not taken for one inside it.
    EXPECT_EQ(replay.FindFrame(shown.frames.at(30), 24, 29), std::nullopt);
  }
}

TEST(MotionBand, ABandWithAnotherCountIsWrongAndSaysWhatItReads) {
  const Shown shown = RunMotion(ShowMotionCounter, {1024, 768}, 60);
  ASSERT_TRUE(shown.frames.contains(30));
  const RgbImage& frame = shown.frames.at(30);
  const RefreshRate rate{60, true, "virtual"};
  const std::span<const FrameShown> before = std::span(shown.refreshes).first(30);
  // As if the refreshes missed had been shown: the screen counts 3 misses the display did not.
  std::vector<FrameShown> none_missed(before.begin(), before.end());
  for (size_t n = 0; n < none_missed.size(); ++n) none_missed[n] = {n, n * 1000.0 / 60};
  const ::testing::AssertionResult misses = MotionBandShows(frame, rate, none_missed);
  EXPECT_FALSE(misses);
  EXPECT_NE(std::string(misses.message()).find("should read"), std::string::npos);
  EXPECT_NE(std::string(misses.message()).find("\"Bilder 30, verpasst 0\""), std::string::npos)
      << misses.message();
  EXPECT_NE(std::string(misses.message()).find("reads \"Bilder 30, verpasst 3\""),
            std::string::npos)
      << misses.message();

  // One frame fewer: the band of frame 29, also on its rate line.
  const ::testing::AssertionResult frames = MotionBandShows(frame, rate, before.first(29));
  EXPECT_FALSE(frames);
  EXPECT_NE(std::string(frames.message()).find("reads \"Bilder 30, verpasst 3\""),
            std::string::npos)
      << frames.message();

  // Another rate: the speed line is no count's.
  const ::testing::AssertionResult other_rate =
      MotionBandShows(frame, {144, true, "virtual"}, before);
  EXPECT_FALSE(other_rate);
  EXPECT_NE(std::string(other_rate.message()).find("line 1 reads as no count near it"),
            std::string::npos)
      << other_rate.message();
}

}  // namespace
}  // namespace rastex::testing
