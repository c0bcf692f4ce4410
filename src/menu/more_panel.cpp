/*
 * Hands the second and third panels' tables to the shared sub-panel code, so button places and hit
 * tests come from the same rows.
 */
#include "menu/more_panel.h"

#include "frame/input.h"
#include "menu/panel.h"

namespace rastex {

MenuButton MoreButton(const Program& p, int choice) {
  return SubPanelButton(p, kMorePanel, choice);
}

MenuButton FurtherButton(const Program& p, int choice) {
  return SubPanelButton(p, kFurtherPanel, choice);
}

int MoreHitTest(const Program& p, const InputEvent& event) {
  return SubPanelHitTest(p, kMorePanel, event);
}

void RunMorePanel(Program& p, MenuState& menu) {
  if (RunSubPanel(p, menu, kMorePanel) == PanelEnd::kProgram) {
    menu.event.ch = 'x';  // the main loop ends on it
    return;
  }
  // Only the way back to the menu gets here.
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  DrawMenu(p, menu);
  SetMouseVisible(p, true);
}

}  // namespace rastex
