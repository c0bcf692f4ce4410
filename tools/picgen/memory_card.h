// A video card that lives in memory: the drawing surface of the picture generator.
#pragma once

#include <string>

#include "platform/video_card.h"

namespace picgen {

class MemoryCard : public rastex::VideoCard {
 public:
  rastex::Surface* SetGraphicsMode(int width, int height, std::string*) override {
    frame_ = rastex::Surface(width, height);
    return &frame_;
  }
  void SetTextMode() override { frame_ = rastex::Surface(); }
  void SetDacRegister(int index, uint8_t red, uint8_t green, uint8_t blue) override {
    uint8_t* e = dac_.Entry(index & 255);
    e[0] = red & 63;
    e[1] = green & 63;
    e[2] = blue & 63;
  }
  const rastex::DacPalette& Dac() const override { return dac_; }
  const rastex::Surface& frame() const { return frame_; }

 private:
  rastex::Surface frame_;
  rastex::DacPalette dac_;
};

}  // namespace picgen
