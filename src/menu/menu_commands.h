// The menu's commands, one row each: the button that shows it, the key that chooses it, and what
// choosing it does. Layout, drawing, the hit test, the hit table export and the dispatch all read
// this table; a new command is a name below and a row in menu_commands.cpp.
#pragma once

#include <optional>
#include <span>

#include "frame/program.h"
#include "frame/resolutions.h"
#include "menu/button_plan.h"

namespace rastex {

struct MenuState;

// Menu commands; the menu's placed buttons are indexed by them. kCmdNone is what the hit test
// answers for an event that chooses nothing, and has no row.
enum MenuCommand : int {
  kCmdNone = 0,
  kCmd640 = 1,
  kCmd800 = 2,
  kCmd1024 = 3,
  kCmd1280 = 4,
  kCmdTestCard = 5,
  kCmdGrid = 6,
  kCmdColourFields = 7,
  kCmdPump = 8,
  kCmdMoire = 9,
  kCmdText = 10,
  kCmdInfo = 11,
  kCmdWithText = 12,
  kCmdPosNeg = 13,
  kCmdPrevPage = 14,
  kCmdNextPage = 15,
  kCmdExit = 16,
  kCmdMore = 17,
  kCmdNative = 18,
  kCmdMonitor = 19,
  kCmdCount
};

// What choosing a command does: a resolution row switches to its resolution, a toggle row flips
// its flag, any other row runs `run` (nullptr: nothing at the menu, as the page arrows).
struct MenuEntry {
  MenuCommand command;
  ButtonPlan button;
  std::optional<ResolutionId> resolution;
  bool FrameState::*toggle = nullptr;
  void (*run)(Program&, MenuState&) = nullptr;
};

// Commands that have a character but no button; they are looked for before the buttons.
struct CharacterCommand {
  uint8_t ch;
  void (*run)(Program&, MenuState&);
};
std::span<const CharacterCommand> CharacterCommands();

// The rows in command order, kCmdNone + 1 first; drawn and hit-tested in this order.
std::span<const MenuEntry> MenuEntries();
const MenuEntry& EntryOf(int command);
// The command that switches to `id`.
MenuCommand CommandOfResolution(ResolutionId id);

}  // namespace rastex
