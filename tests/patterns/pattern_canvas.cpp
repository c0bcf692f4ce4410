#include "pattern_canvas.h"

#include <stdexcept>

#include "frame/layout.h"
#include "platform/graph/driver_image.h"

namespace rastex::testing {
namespace {

std::vector<ScriptStep> Steps(std::string_view script) {
  std::string error;
  auto steps = ParseScript(script, &error);
  if (!steps) throw std::invalid_argument("bad test script: " + error);
  return *steps;
}

}  // namespace

PatternCanvas::PatternCanvas(int mode, Depth depth, std::string_view script)
    : host_(std::make_unique<ScriptedHost>(ScriptedHostConfig{}, Steps(script))),
      pc_(std::make_unique<Pc>(*host_)),
      gd_(std::make_unique<GraphicsDevice>(pc_->Video())),
      program_(std::make_unique<Program>(*pc_, *gd_)) {
  FrameState& f = program_->frame;
  f.driver256 = static_cast<int16_t>(gd_->InstallUserDriver("SVGA256M", [] { return 2; }));
  f.driver16 = static_cast<int16_t>(gd_->InstallUserDriver("SVGA16M", [] { return 2; }));
  gd_->RegisterDriverImage(LinkedSvga256Driver());
  gd_->RegisterDriverImage(LinkedSvga16Driver());
  int driver = depth == Depth::k256 ? f.driver256 : f.driver16;
  int graph_mode = mode;
  gd_->InitGraph(driver, graph_mode, "");
  const int result = gd_->GraphResult();
  if (result != grOk) {
    throw std::runtime_error("InitGraph failed: " + gd_->GraphErrorMsg(result));
  }
  f.current_driver = static_cast<int16_t>(driver);
  f.current_mode = static_cast<int16_t>(mode);
  ComputeLayout(*program_);
}

int PatternCanvas::At(int x, int y) const { return gd_->Frame()->At(x, y); }
int PatternCanvas::MaxX() const { return program_->layout.screen_max_x; }
int PatternCanvas::MaxY() const { return program_->layout.screen_max_y; }

::testing::AssertionResult ShowsPattern(const PatternCanvas& canvas, const FillPatternType& pattern,
                                        int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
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
