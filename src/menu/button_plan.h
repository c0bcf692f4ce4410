// A button of the menu or of a panel in its style, as a row of the panel's table.
#pragma once

#include <cstdint>

namespace rastex {

// Where a button's face sits: relative to the panel origin, or to the bottom-right corner of
// the screen (the two page arrows, which the information pages share).
enum class Anchor : uint8_t { kPanel, kScreenCorner };
enum class Face : uint8_t { kWide, kNarrow };  // w1 x h1, or S(0.7) x h1/2
// The name beside a button: a resolution's under it, a command's or the smaller toggle's right of
// it, or none.
enum class NameLabel : uint8_t { kNone, kResolution, kCommand, kToggle };

// A button as a row of a panel's table: where it sits, its face, the key that presses it and the
// name beside it.
struct ButtonPlan {
  Anchor anchor;
  double x, y;  // layout units from the anchor (subtracted for the screen corner)
  Face face;
  const char* key_label;
  uint16_t hot_key;  // a BIOS code (pc/keyboard.h)
  NameLabel label_kind;
  const char* name;  // UTF-8
};

}  // namespace rastex
