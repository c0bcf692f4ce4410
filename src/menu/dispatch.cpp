#include "menu/dispatch.h"

#include "frame/graphics_setup.h"
#include "frame/input.h"
#include "frame/layout.h"
#include "info/vesa_query.h"
#include "menu/menu_commands.h"
#include "menu/panel.h"

namespace rastex {
namespace {

constexpr uint32_t kButtonPauseMs = 350;

void SelectResolution(Program& p, const Resolution& r, int command) {
  if (p.frame.current_mode == r.mode) return;
  // Without a VESA BIOS there is nobody to ask: the switch is tried unchecked. The 256-colour
  // mode is asked for whichever driver is open.
  if (p.frame.vesa_present && !QueryModeInfo(p, r.vesa_mode)) return;
  ChangeResolution(p, r.mode, command);
}

void Toggle(Program& p, bool& flag, int command) {
  SetMouseVisible(p, false);
  Pause(p, kButtonPauseMs);
  flag = !flag;
  p.menu.buttons[command].selected = flag;
  DrawPanel(p);
  SetMouseVisible(p, true);
  // A button held on a toggle flips it again after each pause: that repeat is wanted here, so
  // the still-held button counts as a new click.
  p.menu.click_held = false;
}

void RunCommand(Program& p, int command) {
  if (command == kCmdNone) return;
  const MenuEntry& e = EntryOf(command);
  if (e.resolution) {
    SelectResolution(p, ResolutionOf(*e.resolution), command);
  } else if (e.toggle != nullptr) {
    Toggle(p, p.frame.*e.toggle, command);
  } else if (e.run != nullptr) {
    e.run(p);
  }
}

}  // namespace

void DispatchCommand(Program& p) {
  ReadInputEvent(p, p.menu.event);
  for (const CharacterCommand& c : CharacterCommands()) {
    if (p.menu.event.buttons == 0 && p.menu.event.ch == c.ch) {
      c.run(p);
      return;
    }
  }
  RunCommand(p, HitTest(p, p.menu.event));
}

void ChangeResolution(Program& p, int16_t mode, int button) {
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
  LayoutMenuButtons(p);
  p.menu.buttons[button].selected = true;
  // The driver takes up the new mode's size; it also hides the cursor.
  if (!p.frame.mouse_absent) ResetMouse(p);
  p.frame.positive_mode = false;
  p.frame.with_text = false;
  SetMouseVisible(p, false);
  DrawPanel(p);
  SetMouseVisible(p, true);
}

}  // namespace rastex
