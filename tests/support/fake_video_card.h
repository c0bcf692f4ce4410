// A video card for library tests: the memory card that counts mode switches and refuses the
// sizes a test names, as a display that cannot show them would.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "platform/video/memory_video_card.h"

namespace rastex {

class FakeVideoCard : public MemoryVideoCard {
 public:
  Surface* SetGraphicsMode(int width, int height, std::string* error) override {
    ++mode_switches_;
    if (refused_.count({width, height}) != 0) {
      if (error != nullptr) *error = refusal_text_;
      in_graphics_ = false;
      return nullptr;
    }
    in_graphics_ = true;
    return MemoryVideoCard::SetGraphicsMode(width, height, error);
  }
  void SetTextMode() override {
    in_graphics_ = false;
    ++text_mode_calls_;
    MemoryVideoCard::SetTextMode();
  }

  void Refuse(int width, int height, std::string text = "display cannot show this size") {
    refused_.insert({width, height});
    refusal_text_ = std::move(text);
  }
  bool in_graphics() const { return in_graphics_; }
  int mode_switches() const { return mode_switches_; }
  int text_mode_calls() const { return text_mode_calls_; }

 private:
  std::set<std::pair<int, int>> refused_;
  std::string refusal_text_;
  bool in_graphics_ = false;
  int mode_switches_ = 0;
  int text_mode_calls_ = 0;
};

}  // namespace rastex
