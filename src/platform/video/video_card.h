// The video card as the graphics library sees it: mode switching, video memory and the DAC.
// The emulated PC implements it over its Host; library tests use a plain fake.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/video/surface.h"

namespace rastex {

class VideoCard {
 public:
  virtual ~VideoCard() = default;

  // Switches to a width x height 8-bit graphics frame and returns its video memory, cleared to 0,
  // valid until the next mode switch. nullptr, with `error` saying why, when the display cannot
  // show that size; the card is then in text mode.
  virtual Surface* SetGraphicsMode(int width, int height, std::string* error) = 0;

  // The size the display shows as it is, without a mode change, when the card offers it as a
  // mode of its own (a driver's native mode); nullopt when it does not.
  virtual std::optional<DisplaySize> NativeSize() { return std::nullopt; }

  // Back to the text console; the frame is gone. Harmless when already in text mode.
  virtual void SetTextMode() = 0;

  // The DAC: 256 registers of red, green, blue, 6 bits each after every mode set (the emulated
  // PC's VBE can switch it to 8). Values wider than the DAC are cut to its width. Writes show on
  // the next present.
  virtual void SetDacRegister(int index, uint8_t red, uint8_t green, uint8_t blue) = 0;
  virtual const DacPalette& Dac() const = 0;
};

}  // namespace rastex
