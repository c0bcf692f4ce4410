// Helpers for drawing the text window and the information pages on a ProgramRig.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/program.h"
#include "platform/graph/graphics_device.h"
#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"
#include "platform/video/surface.h"
#include "support/program_rig.h"
#include "support/scenario.h"

namespace rastex::testing {

// The four resolutions of the 256-colour driver and their mode numbers.
struct Resolution {
  int16_t mode;
  int width;
  int height;
};
inline constexpr Resolution kResolutions[] = {
    {2, 640, 480}, {3, 800, 600}, {4, 1024, 768}, {6, 1280, 1024}};

// The frame drawn so far (empty when graphics is closed).
inline Surface Snapshot(const GraphicsDevice& gd) {
  const Surface* frame = gd.Frame();
  return frame ? *frame : Surface();
}

// Pixels where two frames of one size differ, as "(x,y) a->b", at most `limit` of them.
inline std::vector<std::string> Differences(const Surface& a, const Surface& b, size_t limit = 5) {
  std::vector<std::string> out;
  if (a.width() != b.width() || a.height() != b.height()) return {"size differs"};
  for (int y = 0; y < a.height() && out.size() < limit; ++y) {
    for (int x = 0; x < a.width() && out.size() < limit; ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        out.push_back("(" + std::to_string(x) + "," + std::to_string(y) + ") " +
                      std::to_string(a.At(x, y)) + "->" + std::to_string(b.At(x, y)));
      }
    }
  }
  return out;
}

// The first pixel of `color` in the screen rectangle [x1, x2] x [y1, y2], if any.
inline std::optional<std::pair<int, int>> FindColor(const Surface& s, int x1, int y1, int x2,
                                                    int y2, uint8_t color) {
  for (int y = std::max(y1, 0); y <= std::min(y2, s.height() - 1); ++y) {
    for (int x = std::max(x1, 0); x <= std::min(x2, s.width() - 1); ++x) {
      if (s.At(x, y) == color) return std::make_pair(x, y);
    }
  }
  return std::nullopt;
}

// Text of colour `ink` drawn into the current viewport: something was written, nothing within a
// space of the right edge and nothing on the bottom row (the lines wrap and stop in time).
inline void ExpectTextInsideViewport(GraphicsDevice& gd, uint8_t ink) {
  const Surface s = Snapshot(gd);
  const ViewPortType v = gd.GetViewSettings();
  const int space = gd.TextWidth(" ");
  EXPECT_FALSE(FindColor(s, v.x2 - space, v.y1 + 1, v.x2, v.y2, ink));
  EXPECT_FALSE(FindColor(s, v.x1 + 1, v.y2, v.x2, v.y2, ink));
  EXPECT_TRUE(FindColor(s, v.x1 + 1, v.y1 + 1, v.x2, v.y2, ink)) << "nothing written";
}

}  // namespace rastex::testing
