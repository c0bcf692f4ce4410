// The menu's own state: its buttons as laid out for the open mode, and the event its loops share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/program.h"
#include "menu/menu_commands.h"

namespace rastex {

struct MenuButton {
  uint16_t x = 0, y = 0, width = 0, height = 0;
  bool selected = false;
  int16_t font = 0;
  int16_t size = 1;
  std::string key_label;
};

struct MenuState {
  std::array<MenuButton, kCmdCount> buttons{};  // indexed by MenuCommand; [kCmdNone] unused
  InputEvent event;  // the event shared by the main loop, the panels and the information pages
};

}  // namespace rastex
