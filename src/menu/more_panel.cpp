#include "menu/more_panel.h"

#include <array>

#include "frame/input.h"
#include "frame/layout.h"
#include "frame/screen.h"
#include "menu/panel.h"
#include "patterns/flat_panel.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

struct MoreEntry {
  double x, y;  // layout units from the panel origin, as the menu's buttons
  const char* key_label;
  uint16_t hot_key;
  const char* name;
  void (*show)(Program&);  // nullptr for back and exit
};

// [0] unused, so that the index is the choice.
constexpr std::array<MoreEntry, 9> kMoreEntries = {{
    {0, 0, "", 0, "", nullptr},
    {0.5, 2.0, "F1", 0x3B00, "Reine Farben", ShowPureColours},
    {0.5, 3.0, "F2", 0x3C00, "Graustufen", ShowGreyScales},
    {0.5, 4.0, "F3", 0x3D00, "Schwarz/Weiß", ShowBlackWhiteLevels},
    {0.5, 5.0, "F4", 0x3E00, "Gamma", ShowGammaCheck},
    {0.5, 6.0, "F5", 0x3F00, "Takt/Phase", ShowClockPhase},
    {0.5, 7.0, "F6", 0x4000, "Sicherer Bereich", ShowSafeArea},
    {0.5, 8.0, "Esc", 0x011B, "Zurück", nullptr},
    {3.8, 8.0, "X", 0x2D78, "Ende", nullptr},
}};
constexpr int kChoices = static_cast<int>(kMoreEntries.size()) - 1;

// As the test card decides whether it may load its spectrum.
bool HasAllColours(const Program& p) { return p.frame.current_driver == p.frame.driver256; }

// The note at the top of the panel, where the menu has its resolutions.
struct NoteLine {
  double y;  // layout units from the panel origin
  const char* all_colours;
  const char* sixteen_colours;
};
constexpr std::array<NoteLine, 2> kNote = {{
    {0.3, "Für Flachbildschirme und Fernseher:", "Diese Bilder brauchen 256 Farben:"},
    {0.9, "Taste oder Klick beendet ein Bild", "rastex ohne /v16 starten"},
}};

void DrawNote(Program& p) {
  for (const NoteLine& line : kNote) {
    MenuButton at = PlaceButton(p, Units(p).C(5.0), Units(p).M(1.5), 0.0, line.y, false, "");
    p.gd.SetColor(kBlack);
    DrawToggleLabel(p, at, HasAllColours(p) ? line.all_colours : line.sixteen_colours);
  }
}

void DrawMorePanel(Program& p) {
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  const Units u(p);
  TitledBox(p, u.C(5.0), u.M(1.0), u.C(12.0), u.M(10.5), Cp437("Mehr"));
  for (int i = 1; i <= kChoices; ++i) {
    const MenuButton b = MoreButton(p, i);
    DrawButton(p, b);
    DrawCommandLabel(p, b, kMoreEntries[i].name);
  }
  DrawNote(p);
  SetMouseVisible(p, true);
}

}  // namespace

MenuButton MoreButton(const Program& p, int choice) {
  const MoreEntry& e = kMoreEntries[choice];
  return PlaceButton(p, Units(p).C(5.0), Units(p).M(1.5), e.x, e.y, true, e.key_label);
}

int MoreHitTest(const Program& p, const InputEvent& event) {
  for (int i = 1; i <= kChoices; ++i) {
    const bool clicked = event.buttons != 0 && PointInButton(event.x, event.y, MoreButton(p, i));
    if (clicked || (event.buttons == 0 && event.key == kMoreEntries[i].hot_key)) return i;
  }
  return 0;
}

void RunMorePanel(Program& p) {
  DrawMorePanel(p);
  for (;;) {
    ReadInputEvent(p, p.menu.event);
    const int choice = MoreHitTest(p, p.menu.event);
    if (choice == kMoreExit) {
      p.menu.event.ch = 'x';  // the main loop ends on it
      return;
    }
    if (choice == kMoreBack) break;
    if (choice == 0) continue;
    if (!HasAllColours(p)) {
      Beep(p);
      continue;
    }
    SetMouseVisible(p, false);
    p.gd.ClearDevice();
    kMoreEntries[choice].show(p);
    DrawMorePanel(p);
  }
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  DrawMenu(p);
  SetMouseVisible(p, true);
}

}  // namespace rastex
