// The program's pieces without its start-up: a scripted host, the emulated PC on it, the graphics
// library and the program state, with graphics opened as the start-up opens them. What tests and
// benchmarks draw single screens with.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "menu/menu_state.h"
#include "platform/graph/graphics_device.h"
#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"

namespace rastex::testing {

enum class Depth { k256, k16 };

// The script for `keys`; throws std::invalid_argument naming the keys when it does not parse.
std::vector<ScriptStep> StepsOrThrow(std::string_view keys);

struct ProgramRig {
  explicit ProgramRig(std::string_view keys = "", ScriptedHostConfig config = {});

  // Registers the linked resources as the start-up does and opens `mode` of the 256- or
  // 16-colour driver, the layout computed.
  void Open(int16_t mode, Depth depth = Depth::k256);

  // As the start-up leaves the menu with /v256 in `mode` (2, 3, 4 or 6): graphics open, the
  // layout computed, the mouse reset and the buttons laid out.
  void OpenMenu(int16_t mode = 2);

  ScriptedHost host;
  Pc pc;
  GraphicsDevice gd;
  Program p;
  MenuState menu;
};

// The button table the program lays out in `mode`.
decltype(MenuState::buttons) ButtonsAt(int16_t mode);

}  // namespace rastex::testing
