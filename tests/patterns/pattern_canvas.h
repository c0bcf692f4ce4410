// A program on a real emulated PC over a scripted host, with graphics open in one mode of one
// of the linked drivers: enough to draw a pattern and read its pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "platform/graph/graphics_device.h"
#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"
#include "support/program_rig.h"

namespace rastex::testing {

// A 256-colour resolution by its driver mode.
struct Resolution {
  const char* name;
  int mode;
  int width;
  int height;
};

inline constexpr Resolution kResolutions[] = {
    {"640x480", 2, 640, 480},
    {"800x600", 3, 800, 600},
    {"1024x768", 4, 1024, 768},
    {"1280x1024", 6, 1280, 1024},
};

inline std::string ResolutionName(const ::testing::TestParamInfo<Resolution>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (c == 'x') c = '_';
  }
  return name;
}

class PatternCanvas {
 public:
  // Graphics open in `mode`, the layout computed; `script` answers the waits.
  PatternCanvas(int mode, Depth depth = Depth::k256, std::string_view script = "");

  Program& program() { return rig_->p; }
  GraphicsDevice& gd() { return rig_->gd; }
  ScriptedHost& host() { return rig_->host; }

  int At(int x, int y) const;
  int MaxX() const;
  int MaxY() const;

  // Runs `body`; a wait the script cannot answer stops it there, as at the end of a shot.
  // Returns true when it stopped waiting.
  template <typename Body>
  bool RunUntilWaiting(Body body) {
    try {
      body(rig_->p);
    } catch (const ProgramStop& stop) {
      if (stop.halted()) throw;
      return true;
    }
    return false;
  }

 private:
  std::unique_ptr<ProgramRig> rig_;
};

// Whether pixel (x, y) of an 8x8 fill pattern anchored to the screen is lit.
inline bool PatternLit(const FillPatternType& pattern, int x, int y) {
  return (pattern[y & 7] >> (7 - (x & 7))) & 1;
}

// Every pixel of x1..x2 x y1..y2 shows `pattern` in white on black. Reports the first mismatch.
::testing::AssertionResult ShowsPattern(const PatternCanvas& canvas, const FillPatternType& pattern,
                                        int x1, int y1, int x2, int y2);
// Every pixel of x1..x2 x y1..y2 has colour `colour`.
::testing::AssertionResult Filled(const PatternCanvas& canvas, int colour, int x1, int y1, int x2,
                                  int y2);

// The lit runs (first, last) of row y between x1 and x2: pixels that are not colour 0.
std::vector<std::pair<int, int>> LitRunsInRow(const PatternCanvas& canvas, int y, int x1, int x2);
// The x of every pixel of row y in x1..x2 that is not colour 0, likewise for a column.
std::vector<int> LitInRow(const PatternCanvas& canvas, int y, int x1, int x2);
std::vector<int> LitInColumn(const PatternCanvas& canvas, int x, int y1, int y2);

}  // namespace rastex::testing
