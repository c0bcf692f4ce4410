// A made-up monitor's EDID for tests that need one with a size of its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace rastex::testing {

// A sealed base block whose first detailed timing, flagged the panel's own size, is `width` x
// `height`; `serial` tells two monitors of one size apart.
inline std::vector<uint8_t> PanelEdid(int width, int height, uint8_t serial = 0) {
  constexpr uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::vector<uint8_t> b(128, 0);
  std::copy(std::begin(kHeader), std::end(kHeader), b.begin());
  b[12] = serial;
  b[18] = 1;
  b[19] = 4;
  b[24] = 0x02;  // the preferred timing is the native format
  const uint8_t dtd[18] = {0x02,
                           0x3A,
                           static_cast<uint8_t>(width),
                           0x18,
                           static_cast<uint8_t>((width >> 8) << 4 | 0x01),
                           static_cast<uint8_t>(height),
                           0x2D,
                           static_cast<uint8_t>((height >> 8) << 4)};
  std::copy(std::begin(dtd), std::end(dtd), b.begin() + 54);
  uint8_t sum = 0;
  for (int i = 0; i < 127; ++i) sum = static_cast<uint8_t>(sum + b[i]);
  b[127] = static_cast<uint8_t>(-sum);
  return b;
}

}  // namespace rastex::testing
