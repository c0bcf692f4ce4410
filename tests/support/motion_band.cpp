#include "support/motion_band.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "patterns/eight_bit_screen.h"
#include "patterns/motion.h"
#include "support/sized_canvas.h"

namespace rastex::testing {
namespace {

// How far from the right count a band is still read as a count: a few frames either way, the
// misses of a loaded machine, a measured rate two hertz off.
constexpr uint64_t kFramesRead = 5;
constexpr uint64_t kMissesRead = 30;
constexpr int kCentihertzRead = 200;

// A canvas of the frame's size with the motion screens' grey DAC, as they draw on it.
class MotionCanvas {
 public:
  MotionCanvas(int width, int height, const RefreshRate& rate) : c_({width, height}) {
    BeginLevels(c_.p(), GreyLevels());
    f_.hz = rate.hz > 0 ? rate.hz : 60;
    f_.width = width;
    f_.height = height;
  }

  Program& p() { return c_.p(); }
  MotionFrame& frame() { return f_; }
  int band() const { return MotionStatusHeight(f_.height); }

  // The first pixel of rows `rows` where `image` shows other than the canvas, as text; empty
  // when there is none.
  std::string Difference(const RgbImage& image, const std::vector<int>& rows) {
    const DacPalette& dac = c_.Dac();
    for (const int y : rows) {
      for (int x = 0; x < f_.width; ++x) {
        const uint8_t* want = dac.Entry(c_.At(x, y));
        const uint8_t* seen = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
        if (seen[0] != dac.To8Bit(want[0]) || seen[1] != dac.To8Bit(want[1]) ||
            seen[2] != dac.To8Bit(want[2])) {
          std::ostringstream out;
          out << "(" << x << ", " << y << ") is " << Rgb(seen[0], seen[1], seen[2]) << ", want "
              << Rgb(dac.To8Bit(want[0]), dac.To8Bit(want[1]), dac.To8Bit(want[2]));
          return out.str();
        }
      }
    }
    return {};
  }

  // The rows the band's line `line` (0 or 1) colours when it reads `status`'s.
  std::vector<int> LineRows(const MotionStatus& status, int line) {
    DrawMotionStatus(c_.p(), f_, Only(status, line));
    std::vector<int> rows;
    for (int y = 0; y < band(); ++y) {
      for (int x = 0; x < f_.width; ++x) {
        if (c_.At(x, y) != 0) {
          rows.push_back(y);
          break;
        }
      }
    }
    return rows;
  }

  // `status` with the other line blank.
  static MotionStatus Only(const MotionStatus& status, int line) {
    return line == 0 ? MotionStatus{status.speed_and_rate, ""} : MotionStatus{"", status.count};
  }

 private:
  static std::string Rgb(int r, int g, int b) {
    return "rgb(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
  }

  SizedCanvas c_;
  MotionFrame f_;
};

std::vector<int> Rows(int from, int to) {
  std::vector<int> rows;
  for (int y = from; y < to; ++y) rows.push_back(y);
  return rows;
}

bool Fits(const RgbImage& image, int width, int height) {
  return image.width == width && image.height == height &&
         image.rgb.size() == static_cast<size_t>(width) * height * 3;
}

// Counts near `count` that a band could show instead: line 0 varies the measured rate, line 1
// the frames and misses.
std::vector<MotionCount> CountsNear(const MotionCount& count, int line) {
  std::vector<MotionCount> near;
  if (line == 0) {
    MotionCount none = count;
    none.first_refresh = none.last_refresh = 0;
    near.push_back(none);
    const int centi = static_cast<int>(std::lround(count.MeasuredHz() * 100));
    for (int c = std::max(1, centi - kCentihertzRead); c <= centi + kCentihertzRead; ++c) {
      MotionCount at = count;
      at.first_refresh = 0, at.last_refresh = static_cast<uint64_t>(c);
      at.first_ms = 0, at.last_ms = 100000;  // c refreshes in 100 s: c / 100 Hz
      near.push_back(at);
    }
    return near;
  }
  const uint64_t from = count.frames > kFramesRead ? count.frames - kFramesRead : 0;
  for (uint64_t frames = from; frames <= count.frames + kFramesRead; ++frames) {
    for (uint64_t missed = 0; missed <= count.missed + kMissesRead; ++missed) {
      MotionCount at = count;
      at.frames = frames, at.missed = missed;
      near.push_back(at);
    }
  }
  return near;
}

// What line `line` of `image`'s band reads as, of the texts counts near `count` give; empty when
// it is none of them.
std::string ReadLine(MotionCanvas& canvas, const RgbImage& image, const MotionCount& count,
                     const RefreshRate& rate, std::string_view edid_check, int line,
                     const std::vector<int>& rows) {
  for (const MotionCount& near : CountsNear(count, line)) {
    const MotionStatus status =
        MotionStatusText(canvas.p(), canvas.frame(), near, rate, edid_check);
    DrawMotionStatus(canvas.p(), canvas.frame(), MotionCanvas::Only(status, line));
    if (canvas.Difference(image, rows).empty()) {
      return line == 0 ? status.speed_and_rate : status.count;
    }
  }
  return {};
}

// The count a band must show after frames shown at `shown`, worked out here rather than by the
// program's own counting, which is what is checked.
MotionCount CountOf(std::span<const FrameShown> shown) {
  MotionCount c;
  c.frames = shown.size();
  if (shown.empty()) return c;
  for (size_t n = 1; n < shown.size(); ++n) {
    if (shown[n].refresh > shown[n - 1].refresh + 1) {
      c.missed += shown[n].refresh - shown[n - 1].refresh - 1;
    }
  }
  c.first_refresh = shown.front().refresh, c.first_ms = shown.front().time_ms;
  c.last_refresh = shown.back().refresh, c.last_ms = shown.back().time_ms;
  return c;
}

}  // namespace

struct MotionReplay::Impl {
  Impl(const MotionPattern& pattern, int width, int height, const RefreshRate& rate)
      : pattern(pattern), canvas(width, height, rate) {}

  // The canvas at frame n: from the start again when it is past it already.
  void DrawTo(uint64_t n) {
    if (drawn && *drawn > n) drawn.reset();
    std::vector<FrameRect> changed;
    while (!drawn || *drawn < n) {
      drawn = drawn ? *drawn + 1 : 0;
      canvas.frame().number = *drawn;
      changed.clear();
      DrawMotionFrame(canvas.p(), pattern, canvas.frame(), changed);
    }
  }

  const MotionPattern& pattern;
  MotionCanvas canvas;
  std::optional<uint64_t> drawn;
};

MotionReplay::MotionReplay(std::string_view pattern, int width, int height,
                           const RefreshRate& rate) {
  for (const MotionPattern& m : MotionPatterns()) {
    if (m.name == pattern) impl_ = std::make_unique<Impl>(m, width, height, rate);
  }
  if (!impl_) throw std::invalid_argument("no motion pattern \"" + std::string(pattern) + "\"");
}

MotionReplay::~MotionReplay() = default;

std::optional<uint64_t> MotionReplay::FindFrame(const RgbImage& image, uint64_t first,
                                                uint64_t last) {
  const MotionFrame& f = impl_->canvas.frame();
  if (!Fits(image, f.width, f.height)) return std::nullopt;
  const std::vector<int> rows = Rows(impl_->canvas.band(), f.height);
  for (uint64_t n = first; n <= last; ++n) {
    impl_->DrawTo(n);
    if (impl_->canvas.Difference(image, rows).empty()) return n;
  }
  return std::nullopt;
}

::testing::AssertionResult MotionBandShows(const RgbImage& image, const RefreshRate& rate,
                                           std::span<const FrameShown> shown,
                                           std::string_view edid_check) {
  if (image.width <= 0 || image.height <= 0 || !Fits(image, image.width, image.height)) {
    return ::testing::AssertionFailure() << "no picture of a frame";
  }
  MotionCanvas canvas(image.width, image.height, rate);
  const MotionCount count = CountOf(shown);
  canvas.frame().number = shown.size();
  const MotionStatus want = MotionStatusText(canvas.p(), canvas.frame(), count, rate, edid_check);
  DrawMotionStatus(canvas.p(), canvas.frame(), want);
  const std::string off = canvas.Difference(image, Rows(0, canvas.band()));
  if (off.empty()) return ::testing::AssertionSuccess();

  auto failure = ::testing::AssertionFailure();
  failure << "the band of frame " << shown.size() << " should read \"" << want.speed_and_rate
          << "\" / \"" << want.count << "\"; " << off;
  for (int line = 0; line < 2; ++line) {
    const std::vector<int> rows = canvas.LineRows(want, line);
    DrawMotionStatus(canvas.p(), canvas.frame(), MotionCanvas::Only(want, line));
    if (canvas.Difference(image, rows).empty()) continue;
    const std::string read = ReadLine(canvas, image, count, rate, edid_check, line, rows);
    failure << "; line " << line + 1
            << (read.empty() ? " reads as no count near it" : " reads \"" + read + "\"");
  }
  return failure;
}

}  // namespace rastex::testing
