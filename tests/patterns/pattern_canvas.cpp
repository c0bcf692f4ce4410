/*
 * Checks and scans the screen of an emulated program one pixel at a time, so that pattern tests
 * can compare what was drawn with what they expect. The constructor builds the rig and opens
 * graphics on it; after that the helpers get their colours through At. Ranges include both ends.
 * An inverted range visits no pixel, so the two checks succeed on it and the scans return an empty
 * list.
 */
#include "pattern_canvas.h"

namespace rastex::testing {

PatternCanvas::PatternCanvas(int mode, Depth depth, std::string_view script)
    : rig_(std::make_unique<ProgramRig>(script)) {
  rig_->Open(static_cast<int16_t>(mode), depth);
}

int PatternCanvas::At(int x, int y) const { return rig_->gd.Frame()->At(x, y); }
int PatternCanvas::MaxX() const { return rig_->p.layout.screen_max_x; }
int PatternCanvas::MaxY() const { return rig_->p.layout.screen_max_y; }

::testing::AssertionResult ShowsPattern(const PatternCanvas& canvas, const FillPatternType& pattern,
                                        int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      // The comparison is exact, so a lit pixel in a colour other than 15 fails too. A pattern row
      // of 0x80 wants 15 at x = 0, 8, 16 and so on.
      const int want = PatternLit(pattern, x, y) ? 15 : 0;
      if (canvas.At(x, y) != want) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << canvas.At(x, y) << ", pattern wants " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Filled(const PatternCanvas& canvas, int colour, int x1, int y1, int x2,
                                  int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (canvas.At(x, y) != colour) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << canvas.At(x, y) << ", want " << colour;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::pair<int, int>> LitRunsInRow(const PatternCanvas& canvas, int y, int x1, int x2) {
  std::vector<std::pair<int, int>> runs;
  for (int x = x1; x <= x2; ++x) {
    if (canvas.At(x, y) == 0) continue;
    // A lit pixel right after the last run extends it, any other opens a run of one: lit pixels at
    // 3, 4, 5 and 9 give (3, 5) and (9, 9).
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.emplace_back(x, x);
    }
  }
  return runs;
}

std::vector<int> LitInRow(const PatternCanvas& canvas, int y, int x1, int x2) {
  std::vector<int> lit;
  for (int x = x1; x <= x2; ++x) {
    if (canvas.At(x, y) != 0) lit.push_back(x);
  }
  return lit;
}

std::vector<int> LitInColumn(const PatternCanvas& canvas, int x, int y1, int y2) {
  std::vector<int> lit;
  for (int y = y1; y <= y2; ++y) {
    if (canvas.At(x, y) != 0) lit.push_back(y);
  }
  return lit;
}

}  // namespace rastex::testing
