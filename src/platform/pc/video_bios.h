// The VESA part of the emulated video BIOS: which standard VBE modes this display can show, the
// controller block (4F00h) and the mode blocks (4F01h), written into real-mode memory.
#pragma once

#include <cstdint>
#include <optional>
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

// The OEM mode number of the display's own size (8 bits a pixel), when it is offered.
inline constexpr uint16_t kNativeVesaMode = 0x180;

// The sizes the program lays out its screens for, either way up: 640x480 up to 7680x4320, from
// 9:16 to 32:9.
bool IsServedFrameSize(DisplaySize size);

// The size offered as the display's own ("nativ"), when the host shows a frame of the desktop's
// size 1:1 without a mode change: the panel's own size from the monitor's EDID where the display
// shows it (as the desktop's size, or as a mode larger than the desktop, which only an exact
// mode can be), else the desktop's size; in both cases only a size the program serves. The one
// place that decides it.
std::optional<DisplaySize> NativeDisplaySize(const DisplayInfo& display,
                                             const std::vector<DisplaySize>& display_modes = {},
                                             std::span<const uint8_t> edid = {});

// The standard VBE mode numbers whose size the display shows 1:1, in number order, then the
// native mode when there is one.
std::vector<uint16_t> VesaModeList(const std::vector<DisplaySize>& display_modes,
                                   std::optional<DisplaySize> native = std::nullopt);

// "rastex VBE on x11, display 0: 1920x1080 60 Hz".
std::string OemString(const DisplayInfo& display);

// Fills the 256-byte VbeInfoBlock at `block` and the ROM data it points to (OEM strings, mode
// list) in `memory`.
void WriteVbeInfo(std::span<uint8_t> memory, uint32_t block, const std::vector<uint16_t>& modes,
                  const std::string& oem);

// Fills the 256-byte ModeInfoBlock at `block` for `mode`. False (block untouched) for a mode this
// card does not offer: a VBE mode outside `offered`, or a number it does not know.
bool WriteModeInfo(std::span<uint8_t> memory, uint32_t block, uint16_t mode,
                   const std::vector<uint16_t>& offered,
                   std::optional<DisplaySize> native = std::nullopt);

}  // namespace rastex::pc
