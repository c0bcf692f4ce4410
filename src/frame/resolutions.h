// The sizes the program switches between, one row each: start-up (/r), the menu's key, button and
// label, the VESA check before a switch, the layout of the classic sizes and the export all read
// this table and nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/keyboard.h"
#include "platform/pc/video_bios.h"

namespace rastex {

// The four sizes the classic screens are composed for; kNone for every other size.
enum class ClassicSize : uint8_t { kNone, k640x480, k800x600, k1024x768, k1280x1024 };

enum class ResolutionId : uint8_t { k640x480, k800x600, k1024x768, k1280x1024, kNative, kCount };

struct Resolution {
  ResolutionId id;
  int16_t mode;               // of the 256-colour driver
  int width, height;          // 0 x 0: the display's own size, known only at run time
  uint16_t vesa_mode;         // asked for before a switch to it
  uint16_t key;               // the BIOS code that selects it at the menu
  const char* key_label;      // on its button
  const char* start_switch;   // the value of /r that starts in it (any case); "" for none
  double button_x, button_y;  // its button, in layout units from the menu panel's origin
  const char* label;          // beside its button (UTF-8); "" for the display's own: its size
  ClassicSize classic;
};

inline constexpr std::array<Resolution, static_cast<size_t>(ResolutionId::kCount)> kResolutions = {{
    {ResolutionId::k640x480, 2, 640, 480, 0x101, pc::kKeyF1, "F1", "", 0.5, 0.5, "640x480",
     ClassicSize::k640x480},
    {ResolutionId::k800x600, 3, 800, 600, 0x103, pc::kKeyF2, "F2", "800", 2.0, 0.5, "800x600",
     ClassicSize::k800x600},
    {ResolutionId::k1024x768, 4, 1024, 768, 0x105, pc::kKeyF3, "F3", "1024", 3.5, 0.5, "1024x768",
     ClassicSize::k1024x768},
    {ResolutionId::k1280x1024, 6, 1280, 1024, 0x107, pc::kKeyF4, "F4", "", 5.0, 0.5, "1280x1024",
     ClassicSize::k1280x1024},
    // Only there while the display has a size of its own.
    {ResolutionId::kNative, 7, 0, 0, pc::kNativeVesaMode, pc::kKeyF12, "F12", "nativ", 4.5, 3.0, "",
     ClassicSize::kNone},
}};

constexpr bool ResolutionsInIdOrder() {
  for (size_t i = 0; i < kResolutions.size(); ++i) {
    if (static_cast<size_t>(kResolutions[i].id) != i) return false;
  }
  return true;
}
static_assert(ResolutionsInIdOrder(), "kResolutions is indexed by ResolutionId");

constexpr const Resolution& ResolutionOf(ResolutionId id) {
  return kResolutions[static_cast<size_t>(id)];
}

// The resolution graphics start in without /r, and the one at the display's own size.
inline constexpr int16_t kStartMode = ResolutionOf(ResolutionId::k640x480).mode;
inline constexpr int16_t kNativeMode = ResolutionOf(ResolutionId::kNative).mode;

// The row of a 256-colour driver mode, if it has one.
constexpr const Resolution* ResolutionOfMode(int16_t mode) {
  for (const Resolution& r : kResolutions) {
    if (r.mode == mode) return &r;
  }
  return nullptr;
}

constexpr const Resolution* ResolutionOfClassic(ClassicSize size) {
  for (const Resolution& r : kResolutions) {
    if (size != ClassicSize::kNone && r.classic == size) return &r;
  }
  return nullptr;
}

// Whether a row is the display's own size, whose size comes from the display.
constexpr bool IsNative(const Resolution& r) { return r.width == 0; }

// The row whose start switch `value` names (in any case), if any.
std::optional<ResolutionId> ResolutionOfStartSwitch(std::string_view value);

}  // namespace rastex
