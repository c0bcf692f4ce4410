/*
 * Replans the display and brings the menu's buttons in line with the mode that leaves open. A
 * screen's end and a change of monitor share one helper, which plans first and lays out second,
 * since the layout reads the current mode. The result tells the caller whether to repeat its
 * screen.
 */
#include "menu/follow_display.h"

#include "frame/display_plan.h"
#include "frame/input.h"
#include "frame/monitors.h"
#include "menu/menu_commands.h"
#include "menu/panel.h"

namespace rastex {

void LayOutMenuForMode(Program& p, MenuState& menu) {
  LayoutMenuButtons(p, menu);
  for (const MenuEntry& e : MenuEntries()) {
    MenuButton& b = menu.buttons[e.command];
    // Assigned both ways, so the size just left loses its mark.
    if (e.resolution) b.selected = ResolutionOf(*e.resolution).mode == p.frame.current_mode;
    if (e.toggle != nullptr) b.selected = p.frame.*e.toggle;
  }
}

namespace {

// The display planned anew and the menu laid out for the mode then open.
Replanned ReplanForMenu(Program& p, MenuState& menu) {
  const Replanned replanned = ReplanDisplay(p);
  LayOutMenuForMode(p, menu);
  return replanned;
}

AfterScreen PlanAfterScreen(Program& p, MenuState& menu) {
  if (!DisplayChanged(p)) return AfterScreen::kDone;
  // Noted before the replanning, so it describes the screen that just ended.
  const bool ended_for_it = p.input.display_change_taken;
  if (ReplanForMenu(p, menu) == Replanned::kToMenu) return AfterScreen::kToMenu;
  // If a key ended the screen while the display also changed, the plan is renewed but the screen
  // is not repeated.
  return ended_for_it ? AfterScreen::kShowAgain : AfterScreen::kDone;
}

}  // namespace

AfterScreen FollowDisplay(Program& p, MenuState& menu) {
  const AfterScreen after = PlanAfterScreen(p, menu);
  // A page noted for a screen that is not shown again is no one's.
  if (after != AfterScreen::kShowAgain) TakePageOnView(p);
  return after;
}

AfterScreen GoToNextMonitor(Program& p, MenuState& menu) {
  if (!ChooseNextMonitor(p)) return AfterScreen::kDone;
  return ReplanForMenu(p, menu) == Replanned::kToMenu ? AfterScreen::kToMenu : AfterScreen::kDone;
}

void RedrawMenu(Program& p, const MenuState& menu) {
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  DrawMenu(p, menu);
  SetMouseVisible(p, true);
}

void ShowMenuOnNewDisplay(Program& p, MenuState& menu) {
  ReplanForMenu(p, menu);
  RedrawMenu(p, menu);
}

}  // namespace rastex
