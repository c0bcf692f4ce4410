// The menu panel: button table, bevelled buttons, labels and the hit test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"

namespace rastex {

// Menu commands, indexed like MenuState::buttons.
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
};

void LayoutButtons(Program& p, int ox, int oy);
// A button in the menu's style at (x, y) layout units from the panel origin (ox, oy): wide (the
// commands) or narrow (the toggles).
MenuButton PlaceButton(const Program& p, int ox, int oy, double x, double y, bool wide,
                       std::string_view key_label);
// The name beside a wide button, or the smaller one beside a narrow button (UTF-8).
void DrawCommandLabel(Program& p, const MenuButton& b, std::string_view text);
void DrawToggleLabel(Program& p, const MenuButton& b, std::string_view text);
void DrawButton(Program& p, const MenuButton& button);
void DrawPanel(Program& p);
// The menu's own box plus panel, as drawn on a cleared screen after every command.
void DrawMenu(Program& p);
// The menu's box, and its buttons laid out in it, wherever the layout puts the composition.
void DrawMenuBox(Program& p);
void LayoutMenuButtons(Program& p);
// Whether the display's own size is offered (F12), and its label ("1920x1080").
bool NativeOffered(const Program& p);
std::string NativeSizeLabel(const Program& p);
bool PointInButton(int x, int y, const MenuButton& button);
// One row of the hit table: a button by its key label and the frame pixels a click on it hits,
// corners included.
struct ButtonPlace {
  std::string_view name;
  int x0, y0, x1, y1;
};
// The buttons as the hit test finds them now; none before the panel is first laid out.
std::vector<ButtonPlace> ButtonPlaces(const Program& p);
int HitTest(const Program& p, const InputEvent& event);

}  // namespace rastex
