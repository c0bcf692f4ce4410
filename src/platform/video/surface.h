// An 8-bit indexed frame (video memory) and the DAC palette that gives its colours.
// Both carry a generation counter so the presenter can tell cheaply whether anything changed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace rastex {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height) : width_(width), height_(height), pixels_(Area(width, height)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }

  uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint8_t At(int x, int y) const { return Row(y)[x]; }
  std::span<uint8_t> pixels() { return pixels_; }
  std::span<const uint8_t> pixels() const { return pixels_; }

  // Drawing code calls Touch() once per operation that may have changed pixels.
  void Touch() { ++generation_; }
  uint64_t generation() const { return generation_; }

 private:
  static size_t Area(int w, int h) {
    return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t generation_ = 0;
};

// A frame's or a display's size in pixels.
struct DisplaySize {
  int width = 0;
  int height = 0;
  bool operator==(const DisplaySize&) const = default;
};

// The 6-bit DAC value as an 8-bit channel: v * 255 / 63, rounded.
inline uint8_t DacTo8Bit(uint8_t v) { return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63); }

// 256 DAC registers, red/green/blue each 0..63 (or 0..255 once the DAC is switched to 8 bits),
// in register order. The width travels with the values, so whoever shows them converts exactly.
struct DacPalette {
  std::array<uint8_t, 768> rgb{};
  uint8_t bits = 6;  // per primary: 6 or 8

  uint8_t* Entry(int index) { return rgb.data() + index * 3; }
  const uint8_t* Entry(int index) const { return rgb.data() + index * 3; }
  // A register value as an 8-bit channel.
  uint8_t To8Bit(uint8_t v) const { return bits == 8 ? v : DacTo8Bit(v); }
  bool operator==(const DacPalette&) const = default;
};

}  // namespace rastex
