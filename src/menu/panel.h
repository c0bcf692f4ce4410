// The menu panel: bevelled buttons and their labels, laid out from table rows, and the hit test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "menu/button_plan.h"
#include "menu/menu_commands.h"
#include "menu/menu_state.h"

namespace rastex {

// The box the menu, or a panel in its style, sits in, in layout units with the middle of the
// composition: from (left, 1.0) to (right, bottom); its buttons are laid out from (left, 1.5).
struct PanelBox {
  double left, right, bottom;
};
inline constexpr PanelBox kMenuBox = {5.0, 12.0, 10.5};

// Where the buttons of a panel in `box` are laid out from, in pixels.
struct PanelOrigin {
  int x, y;
};
PanelOrigin OriginOf(const Program& p, const PanelBox& box);
// The titled box (title in UTF-8).
void DrawPanelBox(Program& p, const PanelBox& box, std::string_view title);

// The button of `plan` laid out for the panel at `origin`.
MenuButton PlaceButton(const Program& p, PanelOrigin origin, const ButtonPlan& plan);
// The name of kind `kind` beside `b` (UTF-8).
void DrawNameLabel(Program& p, const MenuButton& b, NameLabel kind, std::string_view text);

void DrawButton(Program& p, const MenuButton& button);
void DrawPanel(Program& p, const MenuState& menu);
// The menu's own box plus panel, as drawn on a cleared screen after every command.
void DrawMenu(Program& p, const MenuState& menu);
// The menu's box, and its buttons laid out in it, wherever the layout puts the composition.
void DrawMenuBox(Program& p);
void LayoutMenuButtons(const Program& p, MenuState& menu);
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
std::vector<ButtonPlace> ButtonPlaces(const Program& p, const MenuState& menu);
// The menu command an event chooses: a click on a button or its key, the last match winning;
// kCmdNone for neither.
int HitTest(const Program& p, const MenuState& menu, const InputEvent& event);

}  // namespace rastex
