// A program drawing at any screen size over a scripted host, with an 8-bit DAC when the card
// has a VESA BIOS: the canvas the flat-panel patterns are measured on.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frame/input.h"
#include "patterns/flat_panel.h"
#include "platform/graph/driver_image.h"
#include "platform/graph/graphics_device.h"
#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"

namespace rastex::testing {

struct Size {
  int width, height;
};

// Graphics open at any size: a driver whose one mode is that size, on a display that has it.
class SizedCanvas {
 public:
  SizedCanvas(Size size, std::string_view script = "", bool vesa = true)
      : modes_{{{size.width, size.height}}},
        image_{"SVGA256M", 256, modes_},
        host_(Config(size, vesa), Steps(script)),
        pc_(host_),
        gd_(pc_.Video()),
        p_(pc_, gd_) {
    p_.frame.driver256 = static_cast<int16_t>(gd_.InstallUserDriver("SVGA256M", [] { return 0; }));
    gd_.RegisterDriverImage(image_);
    int driver = p_.frame.driver256, mode = 0;
    gd_.InitGraph(driver, mode, "");
    EXPECT_EQ(gd_.GraphResult(), grOk);
    p_.frame.current_driver = p_.frame.driver256;
    p_.frame.mouse_absent = ResetMouse(p_) == 0;
  }
  SizedCanvas(const SizedCanvas&) = delete;
  SizedCanvas& operator=(const SizedCanvas&) = delete;

  Program& p() { return p_; }
  ScriptedHost& host() { return host_; }
  int At(int x, int y) const { return gd_.Frame()->At(x, y); }
  int width() const { return gd_.GetMaxX() + 1; }
  int height() const { return gd_.GetMaxY() + 1; }
  const DacPalette& Dac() { return pc_.Video().Dac(); }

  // Runs `show` until its waits use up the script; true when it stopped waiting.
  bool RunUntilWaiting(void (*show)(Program&)) {
    try {
      show(p_);
    } catch (const ProgramStop& stop) {
      if (stop.halted()) throw;
      return true;
    }
    return false;
  }

  // The 8-bit colour the host was given for the pixel at (x, y).
  std::array<int, 3> Shown(int x, int y) {
    const DacPalette& dac = host_.dac();
    const uint8_t* e = dac.Entry(host_.frame().At(x, y));
    return {dac.To8Bit(e[0]), dac.To8Bit(e[1]), dac.To8Bit(e[2])};
  }

 private:
  static ScriptedHostConfig Config(Size size, bool vesa) {
    ScriptedHostConfig config;
    config.display_modes = {{size.width, size.height}};
    config.vesa = vesa;
    return config;
  }
  static std::vector<ScriptStep> Steps(std::string_view script) {
    std::string error;
    auto steps = ParseScript(script, &error);
    EXPECT_TRUE(steps) << error;
    return steps ? *steps : std::vector<ScriptStep>{};
  }

  std::array<DriverMode, 1> modes_;
  DriverImage image_;
  ScriptedHost host_;
  Pc pc_;
  GraphicsDevice gd_;
  Program p_;
};

inline std::string Keys(int count, std::string_view key = "Space") {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += std::string(i ? " " : "") + std::string(key);
  return keys;
}

// Every pixel of `box` has colour `colour`; the first that does not otherwise.
inline ::testing::AssertionResult Uniform(const SizedCanvas& c, const Box& box, int colour) {
  for (int y = box.y1; y <= box.y2; ++y) {
    for (int x = box.x1; x <= box.x2; ++x) {
      if (c.At(x, y) != colour) {
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is " << c.At(x, y) << ", want " << colour;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The values of a row of cells read left to right, one per run of equal pixels, after checking
// that every column of `box` is one colour from top to bottom (nothing written over it).
inline std::vector<int> Runs(const SizedCanvas& c, const Box& box,
                             std::vector<int>* widths = nullptr) {
  std::vector<int> values;
  for (int x = box.x1; x <= box.x2; ++x) {
    const int v = c.At(x, box.y1);
    for (int y = box.y1; y <= box.y2; ++y) {
      if (c.At(x, y) != v) {
        ADD_FAILURE() << "column " << x << " changes at y " << y;
        return {};
      }
    }
    if (values.empty() || values.back() != v) {
      values.push_back(v);
      if (widths) widths->push_back(0);
    }
    if (widths) ++widths->back();
  }
  return values;
}

// Runs `show` on `script` at `size`: it must end on the script's last key or click, leaving the
// DAC as it found it (six bits a channel) and the screen cleared.
inline void ExpectEndsRestored(Size size, std::string_view script, void (*show)(Program&)) {
  SizedCanvas c(size, script);
  const DacPalette before = c.Dac();
  ASSERT_FALSE(c.RunUntilWaiting(show)) << "ends on its last key or click";
  EXPECT_EQ(c.Dac(), before);
  EXPECT_EQ(c.Dac().bits, 6);
  EXPECT_TRUE(Uniform(c, {0, 0, c.width() - 1, c.height() - 1}, 0)) << "cleared";
}

// Runs `show` on `script`, which ends in "x": the program must halt with code 0.
inline void ExpectHaltsWithZero(Size size, std::string_view script, void (*show)(Program&)) {
  SizedCanvas c(size, script);
  try {
    c.RunUntilWaiting(show);
    ADD_FAILURE() << "no halt";
  } catch (const ProgramStop& halt) {
    if (!halt.halted()) throw;
    EXPECT_EQ(halt.code, 0);
  }
}

}  // namespace rastex::testing
