// Helpers for the graphics library tests: a device on a fake card with a tiny test driver
// (or the linked ones), and the frame as rows of characters for exact pixel expectations.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/graph/driver_image.h"
#include "platform/graph/font_image.h"
#include "platform/graph/graphics_device.h"
#include "platform/graph/linked_graphics.h"
#include "platform/graph/text_layout.h"
#include "support/fake_video_card.h"

namespace rastex {

// Modes small enough to spell out pixel by pixel.
inline constexpr std::array<DriverMode, 3> kTinyModes = {{{12, 10}, {16, 16}, {256, 256}}};
inline constexpr DriverImage kTinyDriver{"TINYTEST", 256, kTinyModes};

struct Fonts {
  int complex = -1;
  int small = -1;
  int bold = -1;
};

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() : gd_(card_) {}

  // Opens the tiny test driver in `mode` (0: 12x10, 1: 16x16, 2: 256x256).
  void OpenTiny(int mode) {
    const int number = gd_.InstallUserDriver("TinyTest", nullptr);
    ASSERT_GE(gd_.RegisterDriverImage(kTinyDriver), 0);
    Open(number, mode);
  }

  void Open(int driver, int mode) {
    gd_.InitGraph(driver, mode, "");
    ASSERT_EQ(gd_.GraphResult(), grOk);
    ASSERT_TRUE(gd_.IsGraphicsOpen());
  }

  // Registers the linked fonts and both linked drivers; returns the 256-colour driver number.
  int RegisterLinked() {
    const LinkedGraphics linked = RegisterLinkedGraphics(gd_);
    fonts_ = {linked.complex_font, linked.small_font, linked.bold_font};
    return linked.driver256;
  }

  // The frame as text: '.' for colour 0, otherwise the colour as a hex digit (colours > 15 as
  // '#').
  std::vector<std::string> Picture() const {
    const Surface& s = *gd_.Frame();
    std::vector<std::string> rows;
    for (int y = 0; y < s.height(); ++y) {
      std::string row;
      for (int x = 0; x < s.width(); ++x) {
        const int c = s.At(x, y);
        row += c == 0 ? '.' : c < 16 ? "0123456789ABCDEF"[c] : '#';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Bounding box of all pixels that differ from colour 0.
  struct Box {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
  };
  Box InkBox() const {
    const Surface& s = *gd_.Frame();
    Box b;
    for (int y = 0; y < s.height(); ++y) {
      for (int x = 0; x < s.width(); ++x) {
        if (s.At(x, y) == 0) continue;
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
      }
    }
    return b;
  }

  FakeVideoCard card_;
  GraphicsDevice gd_;
  Fonts fonts_;
};

}  // namespace rastex
