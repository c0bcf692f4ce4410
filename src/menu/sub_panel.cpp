/*
 * Runs a panel as a loop: draw it, read an event, act on the choice it hits, draw it again. Button
 * rectangles are computed from the panel's table whenever they are drawn or tested, so none are
 * stored that a new layout could make stale. A panel opens another by recursion, and an end other
 * than kBack passes up through every open level.
 */
#include "menu/sub_panel.h"

#include "frame/input.h"
#include "frame/screen.h"
#include "frame/texts.h"
#include "menu/follow_display.h"
#include "platform/graph/drawing_state_scope.h"

namespace rastex {
namespace {

void DrawNote(Program& p, const SubPanel& panel) {
  const bool can_show = CanShowPanelPatterns(p);
  for (const NoteLine& line : panel.note) {
    // A plan without a key, used only for its position: PlaceButton turns the line's y into pixels
    // and no button is drawn. The text begins 0.9 units to the right, level with toggle labels at
    // x = 0.
    const ButtonPlan at = {Anchor::kPanel,     0.0, line.y, Face::kNarrow, "", 0,
                           NameLabel::kToggle, ""};
    p.gd.SetColor(kBlack);
    DrawNameLabel(p, PlaceButton(p, OriginOf(p, panel.box), at), NameLabel::kToggle,
                  Tr(p, can_show ? line.can_show : line.cannot_show));
  }
}

void DrawSubPanel(Program& p, const SubPanel& panel) {
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  DrawPanelBox(p, panel.box, Tr(p, panel.title));
  for (int i = 1; i <= static_cast<int>(panel.choices.size()); ++i) {
    const MenuButton b = SubPanelButton(p, panel, i);
    DrawButton(p, b);
    const ButtonPlan& plan = panel.choices[i - 1].button;
    DrawNameLabel(p, b, plan.label_kind, Tr(p, plan.name));
  }
  DrawNote(p, panel);
  SetMouseVisible(p, true);
}

// The pattern of `choice`, shown again at the display's new size when a change of the display
// ends it.
AfterScreen ShowChoice(Program& p, MenuState& menu, const PanelChoice& choice) {
  AfterScreen after = AfterScreen::kDone;
  do {
    SetMouseVisible(p, false);
    p.gd.ClearDevice();
    // Made anew on each turn and ended with the loop's body, so it is gone before FollowDisplay
    // runs in the condition.
    const DrawingStateScope scope(p.gd);
    choice.show(p);
  } while ((after = FollowDisplay(p, menu)) == AfterScreen::kShowAgain);
  return after;
}

}  // namespace

bool CanShowPanelPatterns(const Program& p) { return p.frame.current_driver == p.frame.driver256; }

MenuButton SubPanelButton(const Program& p, const SubPanel& panel, int choice) {
  // Needs a choice from 1 to the number of choices; 0, the hit test's answer for none, would index
  // before the table.
  return PlaceButton(p, OriginOf(p, panel.box), panel.choices[choice - 1].button);
}

int SubPanelHitTest(const Program& p, const SubPanel& panel, const InputEvent& event) {
  for (int i = 1; i <= static_cast<int>(panel.choices.size()); ++i) {
    const bool clicked =
        event.buttons != 0 && PointInButton(event.x, event.y, SubPanelButton(p, panel, i));
    // Keys count only when no mouse button is down, and the first match wins, unlike in the menu's
    // HitTest.
    const bool pressed = event.buttons == 0 && event.key == panel.choices[i - 1].button.hot_key;
    if (clicked || pressed) return i;
  }
  return 0;
}

PanelEnd RunSubPanel(Program& p, MenuState& menu, const SubPanel& panel) {
  DrawSubPanel(p, panel);
  for (;;) {
    ReadInputEvent(p, menu.event);
    if (menu.event.display_changed) {
      // Unless the way leads to the menu, the panel is drawn afresh, as its buttons may now lie
      // elsewhere.
      if (FollowDisplay(p, menu) == AfterScreen::kToMenu) return PanelEnd::kMenu;
      DrawSubPanel(p, panel);
      continue;
    }
    const int choice = SubPanelHitTest(p, panel, menu.event);
    if (choice == 0) continue;
    const PanelChoice& c = panel.choices[choice - 1];
    if (c.kind == ChoiceKind::kExit) return PanelEnd::kProgram;
    if (c.kind == ChoiceKind::kBack) return PanelEnd::kBack;
    // Handled before the colour check below, so commands and the ways out work with either driver,
    // while patterns and further panels only beep without the 256-colour one.
    if (c.kind == ChoiceKind::kRun) {
      if (c.run(p, menu) == AfterScreen::kToMenu) return PanelEnd::kMenu;
      DrawSubPanel(p, panel);
      continue;
    }
    if (!CanShowPanelPatterns(p)) {
      Beep(p);
      continue;
    }
    if (c.kind == ChoiceKind::kOpen) {
      SetMouseVisible(p, false);
      p.gd.ClearDevice();
      const PanelEnd end = RunSubPanel(p, menu, *c.panel);
      // Only kBack returns to this panel and redraws it.
      if (end != PanelEnd::kBack) return end;
    } else if (ShowChoice(p, menu, c) == AfterScreen::kToMenu) {
      return PanelEnd::kMenu;
    }
    DrawSubPanel(p, panel);
  }
}

}  // namespace rastex
