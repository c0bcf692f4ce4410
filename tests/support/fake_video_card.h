// A video card for library tests: keeps the frame and the DAC in memory, counts mode switches,
// and refuses the sizes a test names, as a display that cannot show them would.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "platform/video_card.h"

namespace rastex {

class FakeVideoCard : public VideoCard {
 public:
  Surface* SetGraphicsMode(int width, int height, std::string* error) override {
    ++mode_switches_;
    if (refused_.count({width, height}) != 0) {
      if (error != nullptr) *error = refusal_text_;
      in_graphics_ = false;
      return nullptr;
    }
    surface_ = Surface(width, height);
    in_graphics_ = true;
    return &surface_;
  }
  void SetTextMode() override {
    in_graphics_ = false;
    ++text_mode_calls_;
  }
  void SetDacRegister(int index, uint8_t red, uint8_t green, uint8_t blue) override {
    uint8_t* e = dac_.Entry(index & 255);
    e[0] = red & 63;
    e[1] = green & 63;
    e[2] = blue & 63;
  }
  const DacPalette& Dac() const override { return dac_; }

  void Refuse(int width, int height, std::string text = "display cannot show this size") {
    refused_.insert({width, height});
    refusal_text_ = std::move(text);
  }
  bool in_graphics() const { return in_graphics_; }
  int mode_switches() const { return mode_switches_; }
  int text_mode_calls() const { return text_mode_calls_; }
  Surface& surface() { return surface_; }

 private:
  Surface surface_;
  DacPalette dac_;
  std::set<std::pair<int, int>> refused_;
  std::string refusal_text_;
  bool in_graphics_ = false;
  int mode_switches_ = 0;
  int text_mode_calls_ = 0;
};

}  // namespace rastex
