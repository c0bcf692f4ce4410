// One run of the program: the emulated PC, the graphics library and the base's state (start-up
// values, layout, input). The menu and the screens keep their own state in their modules, owned
// by whoever runs them. Tests can run the whole program many times in one process because
// nothing lives outside a run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/resolutions.h"
#include "platform/graph/graphics_device.h"
#include "platform/pc/pc.h"
#include "platform/video/surface.h"

namespace rastex {

// Where the program keeps, in real-mode memory, the buffers it hands to BIOS calls (ES:DX/DI).
inline constexpr uint16_t kPaletteBufferSegment = 0x7000;  // 768 bytes
inline constexpr uint16_t kVbeInfoSegment = 0x7040;        // 256 bytes
inline constexpr uint16_t kVbeModeSegment = 0x7050;        // 256 bytes
inline constexpr uint16_t kEdidBlockSegment = 0x7060;      // 128 bytes

// Graphics set-up and start-up values.
struct FrameState {
  std::vector<std::string> args;  // command-line parameters, numbered from 1 as args[0..]
  int16_t current_driver = 0;
  int16_t current_mode = 0;
  int16_t driver256 = 0;
  int16_t driver16 = 0;
  int16_t complex_font_id = 0;
  int16_t bold_font_id = 0;
  ExitProc saved_exit_proc;
  bool positive_mode = false;
  bool with_text = false;
  // The display's own size, offered as the 256-colour driver's native mode; 0 x 0 when it is
  // not offered (16-colour operation, or a display the layout cannot serve).
  int native_width = 0;
  int native_height = 0;
  bool vesa_present = false;
  bool mouse_absent = true;
  // The monitor the frame was put on (0-based into the host's list, by /m or the menu's key);
  // -1 while the host's default stands.
  int chosen_monitor = -1;
  // Pc::DisplayChanges() when graphics were last planned for the display (display_plan.h).
  uint64_t display_planned = 0;
  uint16_t tick_loops = 0;
};

// The layout grid, replaced in full by ComputeLayout after every mode set (see layout.h).
struct Layout {
  int16_t screen_max_x = 0;
  int16_t screen_max_y = 0;
  int16_t grid_columns = 16;  // of the canvas the composition is made on
  int16_t grid_rows = 12;
  double column_width = 0;
  double layout_unit = 0;
  bool wide = false;  // the 15 x 12 canvas of 1280x1024
  ClassicSize classic = ClassicSize::kNone;
  // The classic size whose text sizes, scaled by text_num / text_den, this screen uses.
  ClassicSize reference = ClassicSize::k640x480;
  int text_num = 1;
  int text_den = 1;
  // Pixel offsets of the elements that belong to the left edge, the middle and the right edge
  // (the top edge, the middle and the bottom edge); all 0 at the classic sizes.
  int16_t left_x = 0, centre_x = 0, right_x = 0;
  int16_t top_y = 0, centre_y = 0, bottom_y = 0;
  // The background grid's line numbers, first to last (see GridLineX).
  int16_t first_line_x = 1, last_line_x = 16;
  int16_t first_line_y = 1, last_line_y = 12;
  bool operator==(const Layout&) const = default;
};

struct InputEvent {
  uint16_t key = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t buttons = 0;
  uint8_t ch = 0;
  // No key and no click: the display changed while the program waited (see display_plan.h).
  bool display_changed = false;
};

// What the input waits know between two events.
struct InputState {
  // Set while a mouse button that produced the last click is still down, so the next wait
  // does not take the same press as a new click.
  bool click_held = false;
  // Whether the last wait ended for a change of the display rather than a key or a click.
  bool display_change_taken = false;
  // The page a screen of several was on when a change of the display ended it (display_plan.h).
  int page_on_view = 0;
};

struct Program {
  Program(Pc& pc_in, GraphicsDevice& gd_in) : pc(pc_in), gd(gd_in) {}

  Pc& pc;
  GraphicsDevice& gd;
  FrameState frame;
  Layout layout;
  InputState input;
};

}  // namespace rastex
