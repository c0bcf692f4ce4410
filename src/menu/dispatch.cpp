#include "menu/dispatch.h"

#include "frame/graphics_setup.h"
#include "frame/input.h"
#include "frame/layout.h"
#include "frame/vesa_query.h"
#include "menu/follow_display.h"
#include "menu/menu_commands.h"
#include "menu/panel.h"

namespace rastex {
namespace {

constexpr uint32_t kButtonPauseMs = 350;

void SelectResolution(Program& p, MenuState& menu, const Resolution& r, int command) {
  if (p.frame.current_mode == r.mode) return;
  // Without a VESA BIOS there is nobody to ask: the switch is tried unchecked. The 256-colour
  // mode is asked for whichever driver is open.
  if (p.frame.vesa_present && !QueryModeInfo(p, r.vesa_mode)) return;
  ChangeResolution(p, menu, r.mode, command);
}

void Toggle(Program& p, MenuState& menu, bool& flag, int command) {
  SetMouseVisible(p, false);
  Pause(p, kButtonPauseMs);
  flag = !flag;
  menu.buttons[command].selected = flag;
  DrawPanel(p, menu);
  SetMouseVisible(p, true);
  // A button held on a toggle flips it again after each pause: that repeat is wanted here, so
  // the still-held button counts as a new click.
  p.input.click_held = false;
}

void RunCommand(Program& p, MenuState& menu, int command) {
  if (command == kCmdNone) return;
  const MenuEntry& e = EntryOf(command);
  if (e.resolution) {
    SelectResolution(p, menu, ResolutionOf(*e.resolution), command);
  } else if (e.toggle != nullptr) {
    Toggle(p, menu, p.frame.*e.toggle, command);
  } else if (e.run != nullptr) {
    e.run(p, menu);
  }
}

}  // namespace

void DispatchCommand(Program& p, MenuState& menu) {
  ReadInputEvent(p, menu.event);
  if (menu.event.display_changed) {
    FollowDisplay(p, menu);
    RedrawMenu(p, menu);
    return;
  }
  for (const CharacterCommand& c : CharacterCommands()) {
    if (menu.event.buttons == 0 && menu.event.ch == c.ch) {
      c.run(p, menu);
      return;
    }
  }
  RunCommand(p, menu, HitTest(p, menu, menu.event));
}

void ChangeResolution(Program& p, MenuState& menu, int16_t mode, int button) {
  const int16_t before = p.frame.current_mode;
  p.gd.CloseGraph();
  p.frame.current_mode = mode;
  if (!ReopenGraphicsIfItFits(p, p.frame.current_driver, mode)) {
    // The size is refused; the menu comes back at the one it had, as a refused VESA mode leaves
    // it.
    p.frame.current_mode = before;
    ReopenGraphics(p, p.frame.current_driver, before);
    const Resolution* r = ResolutionOfMode(before);
    if (r != nullptr) button = CommandOfResolution(r->id);
  }
  ComputeLayout(p);
  p.gd.ClearDevice();
  DrawMenuBox(p);
  LayoutMenuButtons(p, menu);
  menu.buttons[button].selected = true;
  // The driver takes up the new mode's size; it also hides the cursor.
  if (!p.frame.mouse_absent) ResetMouse(p);
  p.frame.positive_mode = false;
  p.frame.with_text = false;
  SetMouseVisible(p, false);
  DrawPanel(p, menu);
  SetMouseVisible(p, true);
}

}  // namespace rastex
