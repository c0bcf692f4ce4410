/*
 * Builds test frames and judges a screen capture against them. The indices from Pattern and the
 * colours from PatternDac go through the code under test, and CompareScreen works out from the
 * same two what each screen pixel should be, so a shift or a wrong colour comes back as text.
 */
#include "frame_on_screen.h"

namespace rastex::testing {

Surface Pattern(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.Row(y)[x] = static_cast<uint8_t>((x + 3 * y) & 255);
  }
  s.Touch();
  return s;
}

DacPalette PatternDac() {
  DacPalette dac;
  // Red keeps the low six bits of the index and blue the high six, so no two of the 256 entries
  // are equal: index 200 gives 8, 47, 13.
  for (int i = 0; i < 256; ++i) {
    dac.Entry(i)[0] = static_cast<uint8_t>(i & 63);
    dac.Entry(i)[1] = static_cast<uint8_t>((i * 5 + 7) & 63);
    dac.Entry(i)[2] = static_cast<uint8_t>(63 - (i >> 2));
  }
  return dac;
}

std::string CompareScreen(const std::vector<uint8_t>& screen, int screen_w, int screen_h,
                          const Surface& frame, const DacPalette& dac, int left, int top) {
  if (screen.empty()) return "no screen capture";
  for (int y = 0; y < screen_h; ++y) {
    for (int x = 0; x < screen_w; ++x) {
      // Rows are packed without padding, so `screen` must hold screen_w * screen_h * 3 bytes.
      const uint8_t* got = &screen[(static_cast<size_t>(y) * screen_w + x) * 3];
      uint8_t want[3] = {0, 0, 0};
      const int fx = x - left, fy = y - top;
      if (fx >= 0 && fy >= 0 && fx < frame.width() && fy < frame.height()) {
        const uint8_t* e = dac.Entry(frame.At(fx, fy));
        for (int c = 0; c < 3; ++c) want[c] = dac.To8Bit(e[c]);
      }
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
        return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
               std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
               std::to_string(got[2]) + ", expected " + std::to_string(want[0]) + "," +
               std::to_string(want[1]) + "," + std::to_string(want[2]);
      }
    }
  }
  return "";
}

}  // namespace rastex::testing
