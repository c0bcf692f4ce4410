// A video card that keeps the frame and the DAC in memory: for drawing without a display (the
// picture generator, the demo sheet, benchmarks) and, with refusals added, the library's tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/video/video_card.h"

namespace rastex {

class MemoryVideoCard : public VideoCard {
 public:
  Surface* SetGraphicsMode(int width, int height, std::string* /*error*/) override {
    frame_ = Surface(width, height);
    return &frame_;
  }
  void SetTextMode() override {}
  void SetDacRegister(int index, uint8_t red, uint8_t green, uint8_t blue) override {
    uint8_t* e = dac_.Entry(index & 255);
    e[0] = red & 63;
    e[1] = green & 63;
    e[2] = blue & 63;
  }
  const DacPalette& Dac() const override { return dac_; }

  // The last mode's frame; it stays readable after the switch back to text mode.
  Surface& frame() { return frame_; }
  const Surface& frame() const { return frame_; }

 private:
  Surface frame_;
  DacPalette dac_;
};

}  // namespace rastex
