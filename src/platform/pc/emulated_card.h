// The emulated PC's video card: a frame the host shows and the DAC.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/pc/video_bios.h"
#include "platform/video/default_palette.h"
#include "platform/video/surface.h"
#include "platform/video/video_card.h"

namespace rastex::pc {

// Presenting is the PC's business: the card only counts what changed.
class EmulatedCard : public VideoCard {
 public:
  explicit EmulatedCard(Host& host) : host_(host) {}

  // The old frame goes first, so after a failure frame() is empty and open() is false. The pointer
  // returned is to the member frame_, whose contents the next mode change replaces.
  Surface* SetGraphicsMode(int width, int height, std::string* error) override {
    frame_ = Surface();
    open_ = false;
    std::string message;
    if (width <= 0 || height <= 0) {
      message = "invalid frame size " + std::to_string(width) + "x" + std::to_string(height);
    } else if (host_.OpenFrame(width, height, &message)) {
      try {
        frame_ = Surface(width, height);
      } catch (const std::bad_alloc&) {
        // The host has already opened its frame, and open_ is still false, so SetTextMode would
        // not close it later.
        host_.CloseFrame();
        throw;
      }
      open_ = true;
      LoadDefaultPalette();
      // Counted only on success; a new mode of the same size thus still shows as a change.
      ++mode_sets_;
      return &frame_;
    }
    if (error) *error = message;
    return nullptr;
  }

  std::optional<DisplaySize> NativeSize() override {
    return NativeDisplaySize(host_.Display(), host_.DisplayModes(), host_.MonitorEdid());
  }

  void SetTextMode() override {
    // Done before the open check, so the DAC returns to 6 bits even with no frame open.
    SetDacBits(6);
    if (!open_) return;
    host_.CloseFrame();
    open_ = false;
    frame_ = Surface();
  }

  void SetDacRegister(int index, uint8_t red, uint8_t green, uint8_t blue) override {
    if (index < 0 || index > 255) return;
    uint8_t* entry = dac_.Entry(index);
    // In 6-bit mode the upper two bits are dropped: 45h is stored as 05h.
    const uint8_t mask = dac_.bits == 8 ? 0xFF : 0x3F;
    const std::array<uint8_t, 3> rgb = {static_cast<uint8_t>(red & mask),
                                        static_cast<uint8_t>(green & mask),
                                        static_cast<uint8_t>(blue & mask)};
    // Compared after masking, so writing the same colour again does not count as a change.
    if (entry[0] == rgb[0] && entry[1] == rgb[1] && entry[2] == rgb[2]) return;
    std::copy(rgb.begin(), rgb.end(), entry);
    ++dac_generation_;
  }
  const DacPalette& Dac() const override { return dac_; }

  // As the hardware does, the registers keep their values: a program that switches reloads them.
  void SetDacBits(uint8_t bits) {
    if (dac_.bits == bits) return;
    dac_.bits = bits;
    ++dac_generation_;
  }

  bool open() const { return open_; }
  const Surface& frame() const { return frame_; }
  uint64_t dac_generation() const { return dac_generation_; }
  uint64_t mode_sets() const { return mode_sets_; }

 private:
  void LoadDefaultPalette() {
    // Replaces the whole palette, its bit width included.
    dac_ = DefaultVgaPalette();
    ++dac_generation_;
  }

  // Held by reference: the host must outlive the card.
  Host& host_;
  Surface frame_;
  bool open_ = false;
  DacPalette dac_;
  uint64_t dac_generation_ = 0;
  uint64_t mode_sets_ = 0;
};

}  // namespace rastex::pc
