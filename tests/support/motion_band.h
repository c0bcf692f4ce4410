// A motion screen as a display showed it, checked from a picture taken outside the program: which
// frame it is, found from its pattern, and whether its top band shows the count the display
// system itself reported for the frames before it. For any host's real-window test: it needs the
// picture as RGB, the rate the program was told, and the refreshes and times the display
// reported for each frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace rastex::testing {

// The program's frame as shown: red, green, blue bytes a pixel, row by row.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// A motion pattern drawn headless at a frame size and rate exactly as the program draws it,
// frame after frame, at the speed it starts with.
class MotionReplay {
 public:
  // Throws std::invalid_argument for a pattern the program does not have.
  MotionReplay(std::string_view pattern, int width, int height, const RefreshRate& rate);
  ~MotionReplay();
  MotionReplay(const MotionReplay&) = delete;
  MotionReplay& operator=(const MotionReplay&) = delete;

  // Of frames `first` .. `last`, the first whose pattern (all of the frame below the band)
  // `image` shows; nullopt when none does.
  std::optional<uint64_t> FindFrame(const RgbImage& image, uint64_t first, uint64_t last);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether `image` shows the band of frame n = shown.size(): the count after frames 0 .. n - 1
// were shown at `shown`'s refreshes and times, at `rate`, with `edid_check` (the EDID's word on
// the rate, empty where the monitor has no EDID). If not, the texts it should show and, as far
// as a count near the right one reads as it, the texts it does show.
::testing::AssertionResult MotionBandShows(const RgbImage& image, const RefreshRate& rate,
                                           std::span<const FrameShown> shown,
                                           std::string_view edid_check = {});

}  // namespace rastex::testing
