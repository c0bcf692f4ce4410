// The VESA part of the emulated video BIOS: which standard VBE modes this display can show, the
// controller block (4F00h) and the mode blocks (4F01h), written into real-mode memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/host.h"

namespace rastex::pc {

struct VideoModeGeometry {
  uint16_t number;
  int width;
  int height;
  int bits_per_pixel;
};

// Where the emulated card's ROM keeps what the controller block points to.
inline constexpr uint16_t kVideoRomSegment = 0xC000;

// The standard VBE mode numbers whose size the display shows 1:1, in number order.
std::vector<uint16_t> VesaModeList(const std::vector<DisplaySize>& display_modes);

// "rastex VBE on x11, display 0: 1920x1080 60 Hz".
std::string OemString(const DisplayInfo& display);

// Fills the 256-byte VbeInfoBlock at `block` and the ROM data it points to (OEM strings, mode
// list) in `memory`.
void WriteVbeInfo(std::span<uint8_t> memory, uint32_t block, const std::vector<uint16_t>& modes,
                  const std::string& oem);

// Fills the 256-byte ModeInfoBlock at `block` for `mode`. False (block untouched) for a mode this
// card does not offer: a VBE mode outside `offered`, or a number it does not know.
bool WriteModeInfo(std::span<uint8_t> memory, uint32_t block, uint16_t mode,
                   const std::vector<uint16_t>& offered);

}  // namespace rastex::pc
