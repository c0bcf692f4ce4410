// A panel in the menu's style that the menu opens: a titled box, a note at its top, and buttons
// that show patterns, open a further panel, lead back or end the program. A panel is a table of
// choices; a new pattern on it is one row.
#pragma once

#include <span>

#include "frame/program.h"
#include "menu/button_plan.h"
#include "menu/follow_display.h"
#include "menu/panel.h"

namespace rastex {

enum class ChoiceKind : uint8_t { kShow, kOpen, kRun, kBack, kExit };

struct SubPanel;

struct PanelChoice {
  ButtonPlan button;
  ChoiceKind kind;
  void (*show)(Program&) = nullptr;  // kShow: draws the pattern and waits where it does
  const SubPanel* panel = nullptr;   // kOpen: the panel it opens
  // kRun: a command that keeps the panel up, whatever the colours; kToMenu leaves it for the menu
  AfterScreen (*run)(Program&, MenuState&) = nullptr;
};

// A line of the note at the top, where the menu has its resolutions; its text depends on whether
// the panel's patterns can be shown.
struct NoteLine {
  double y;  // layout units from the panel origin
  const char* can_show;
  const char* cannot_show;
};

struct SubPanel {
  const char* title;  // UTF-8 and German, as every text of the panel: shown through the catalogue
  PanelBox box;
  std::span<const PanelChoice> choices;
  std::span<const NoteLine> note;
};

// A pattern at (x, y) on the panel.
constexpr PanelChoice PatternChoice(double x, double y, const char* key_label, uint16_t key,
                                    const char* name, void (*show)(Program&)) {
  return {{Anchor::kPanel, x, y, Face::kWide, key_label, key, NameLabel::kCommand, name},
          ChoiceKind::kShow,
          show};
}

// A further panel opened from this one.
constexpr PanelChoice OpenChoice(double x, double y, const char* key_label, uint16_t key,
                                 const char* name, const SubPanel* panel) {
  return {{Anchor::kPanel, x, y, Face::kWide, key_label, key, NameLabel::kCommand, name},
          ChoiceKind::kOpen,
          nullptr,
          panel};
}

// A command on the panel.
constexpr PanelChoice RunChoice(double x, double y, const char* key_label, uint16_t key,
                                const char* name, AfterScreen (*run)(Program&, MenuState&)) {
  return {{Anchor::kPanel, x, y, Face::kWide, key_label, key, NameLabel::kCommand, name},
          ChoiceKind::kRun,
          nullptr,
          nullptr,
          run};
}

// A way out (back or the program's end).
constexpr PanelChoice LeaveChoice(double x, double y, const char* key_label, uint16_t key,
                                  const char* name, ChoiceKind kind) {
  return {{Anchor::kPanel, x, y, Face::kWide, key_label, key, NameLabel::kCommand, name}, kind};
}

// The number (from 1) of the choice that opens `panel`; 0 when there is none.
constexpr int ChoiceOpening(std::span<const PanelChoice> choices, const SubPanel* panel) {
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].panel == panel) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The number (from 1) of the first choice of `kind`; 0 when there is none.
constexpr int FirstChoiceOf(std::span<const PanelChoice> choices, ChoiceKind kind) {
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].kind == kind) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The patterns of a panel need the 256-colour driver; in 16-colour operation they are refused.
bool CanShowPanelPatterns(const Program& p);

enum class PanelEnd : uint8_t {
  kBack,     // its way back was chosen
  kProgram,  // the program's end was chosen
  kMenu,     // the display changed and the size on view no longer fits: straight to the menu
};

// Shows the panel and runs its choices until one of them ends it. It leaves its own screen up:
// the caller draws what comes after.
PanelEnd RunSubPanel(Program& p, MenuState& menu, const SubPanel& panel);

// What an event chooses on the panel: its choice numbered from 1, or 0 for none.
int SubPanelHitTest(const Program& p, const SubPanel& panel, const InputEvent& event);
// The button of choice `choice` (from 1), where it is drawn and clicked.
MenuButton SubPanelButton(const Program& p, const SubPanel& panel, int choice);

}  // namespace rastex
