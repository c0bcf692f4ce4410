#include "menu/more_panel.h"

#include <array>
#include <span>

#include "frame/input.h"
#include "frame/layout.h"
#include "frame/screen.h"
#include "frame/texts.h"
#include "menu/panel.h"
#include "patterns/flat_panel.h"
#include "patterns/panel_checks.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

struct PatternPanel;

struct PanelEntry {
  double x, y;  // layout units from the panel origin, as the menu's buttons
  const char* key_label;
  uint16_t hot_key;
  const char* name;
  void (*show)(Program&);     // the pattern, or nullptr
  const PatternPanel* panel;  // the panel it opens instead, or nullptr
};

// The note at the top of a panel, where the menu has its resolutions.
struct NoteLine {
  double y;  // layout units from the panel origin
  const char* all_colours;
  const char* sixteen_colours;
};

struct PatternPanel {
  const char* title;
  double left, right, bottom;           // the box, from C(left), M(1.0) to C(right), M(bottom)
  std::span<const PanelEntry> entries;  // [0] unused, so that the index is the choice
  std::span<const NoteLine> note;
  int back, exit;
};

constexpr std::array<NoteLine, 2> kMoreNote = {{
    {0.3, N_("Für Flachbildschirme und Fernseher:"), N_("Diese Bilder brauchen 256 Farben:")},
    {0.9, N_("Taste oder Klick beendet ein Bild"), N_("rastex ohne /v16 starten")},
}};
constexpr std::array<NoteLine, 2> kFurtherNote = {{
    {0.3, N_("Weitere Prüfungen für Flachbildschirme:"), N_("Diese Bilder brauchen 256 Farben:")},
    {0.9, N_("Taste oder Klick beendet ein Bild"), N_("rastex ohne /v16 starten")},
}};

constexpr double kSecondColumn = 6.2;
constexpr std::array<PanelEntry, 14> kFurtherEntries = {{
    {0, 0, "", 0, "", nullptr, nullptr},
    {0.5, 2.0, "F1", 0x3B00, N_("Inversion"), ShowInversion, nullptr},
    {0.5, 3.0, "F2", 0x3C00, N_("Gleichmäßigkeit"), ShowUniformity, nullptr},
    {0.5, 4.0, "F3", 0x3D00, N_("Kanal-Stufen"), ShowChannelSteps, nullptr},
    {0.5, 5.0, "F4", 0x3E00, N_("Videopegel"), ShowVideoRange, nullptr},
    {0.5, 6.0, "F5", 0x3F00, N_("Verläufe"), ShowBanding, nullptr},
    {0.5, 7.0, "F6", 0x4000, N_("Blickwinkel"), ShowViewingAngle, nullptr},
    {kSecondColumn, 2.0, "F7", 0x4100, N_("Schärfe"), ShowSharpness, nullptr},
    {kSecondColumn, 3.0, "F8", 0x4200, N_("Subpixel"), ShowSubpixels, nullptr},
    {kSecondColumn, 4.0, "F9", 0x4300, N_("Gamma je Kanal"), ShowChannelGamma, nullptr},
    {kSecondColumn, 5.0, "F10", 0x4400, N_("Lokales Dimmen"), ShowDimming, nullptr},
    {kSecondColumn, 6.0, "F11", 0x8500, N_("Chroma 4:4:4"), ShowChroma, nullptr},
    {0.5, 8.0, "Esc", 0x011B, N_("Zurück"), nullptr, nullptr},
    {kSecondColumn, 8.0, "X", 0x2D78, N_("Ende"), nullptr, nullptr},
}};
constexpr PatternPanel kFurtherPanel = {
    N_("Weitere Muster"), 2.0,          14.0,         10.5,
    kFurtherEntries,      kFurtherNote, kFurtherBack, kFurtherExit};

constexpr std::array<PanelEntry, 10> kMoreEntries = {{
    {0, 0, "", 0, "", nullptr, nullptr},
    {0.5, 2.0, "F1", 0x3B00, N_("Reine Farben"), ShowPureColours, nullptr},
    {0.5, 3.0, "F2", 0x3C00, N_("Graustufen"), ShowGreyScales, nullptr},
    {0.5, 4.0, "F3", 0x3D00, N_("Schwarz/Weiß"), ShowBlackWhiteLevels, nullptr},
    {0.5, 5.0, "F4", 0x3E00, N_("Gamma"), ShowGammaCheck, nullptr},
    {0.5, 6.0, "F5", 0x3F00, N_("Takt/Phase"), ShowClockPhase, nullptr},
    {0.5, 7.0, "F6", 0x4000, N_("Sicherer Bereich"), ShowSafeArea, nullptr},
    {0.5, 8.0, "F7", 0x4100, N_("Weitere Muster"), nullptr, &kFurtherPanel},
    {0.5, 9.0, "Esc", 0x011B, N_("Zurück"), nullptr, nullptr},
    {3.8, 9.0, "X", 0x2D78, N_("Ende"), nullptr, nullptr},
}};
constexpr PatternPanel kMorePanel = {N_("Mehr"),   5.0,       12.0,      11.5,
                                     kMoreEntries, kMoreNote, kMoreBack, kMoreExit};

// As the test card decides whether it may load its spectrum.
bool HasAllColours(const Program& p) { return p.frame.current_driver == p.frame.driver256; }

int Choices(const PatternPanel& panel) { return static_cast<int>(panel.entries.size()) - 1; }

MenuButton PanelButton(const Program& p, const PatternPanel& panel, int choice) {
  const PanelEntry& e = panel.entries[choice];
  return PlaceButton(p, Units(p).C(panel.left), Units(p).M(1.5), e.x, e.y, true, e.key_label);
}

int PanelHitTest(const Program& p, const PatternPanel& panel, const InputEvent& event) {
  for (int i = 1; i <= Choices(panel); ++i) {
    const bool clicked =
        event.buttons != 0 && PointInButton(event.x, event.y, PanelButton(p, panel, i));
    if (clicked || (event.buttons == 0 && event.key == panel.entries[i].hot_key)) return i;
  }
  return 0;
}

void DrawNote(Program& p, const PatternPanel& panel) {
  for (const NoteLine& line : panel.note) {
    MenuButton at = PlaceButton(p, Units(p).C(panel.left), Units(p).M(1.5), 0.0, line.y, false, "");
    p.gd.SetColor(kBlack);
    DrawToggleLabel(p, at, Tr(p, HasAllColours(p) ? line.all_colours : line.sixteen_colours));
  }
}

void DrawPatternPanel(Program& p, const PatternPanel& panel) {
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  const Units u(p);
  TitledBox(p, u.C(panel.left), u.M(1.0), u.C(panel.right), u.M(panel.bottom),
            Cp437(Tr(p, panel.title)));
  for (int i = 1; i <= Choices(panel); ++i) {
    const MenuButton b = PanelButton(p, panel, i);
    DrawButton(p, b);
    DrawCommandLabel(p, b, Tr(p, panel.entries[i].name));
  }
  DrawNote(p, panel);
  SetMouseVisible(p, true);
}

// Runs `panel` until its way back (true) or the program's end is chosen (false).
bool RunPatternPanel(Program& p, const PatternPanel& panel) {
  DrawPatternPanel(p, panel);
  for (;;) {
    ReadInputEvent(p, p.menu.event);
    const int choice = PanelHitTest(p, panel, p.menu.event);
    if (choice == panel.exit) return false;
    if (choice == panel.back) return true;
    if (choice == 0) continue;
    if (!HasAllColours(p)) {
      Beep(p);
      continue;
    }
    SetMouseVisible(p, false);
    p.gd.ClearDevice();
    const PanelEntry& e = panel.entries[choice];
    if (e.panel != nullptr) {
      if (!RunPatternPanel(p, *e.panel)) return false;
    } else {
      e.show(p);
    }
    DrawPatternPanel(p, panel);
  }
}

}  // namespace

MenuButton MoreButton(const Program& p, int choice) { return PanelButton(p, kMorePanel, choice); }
MenuButton FurtherButton(const Program& p, int choice) {
  return PanelButton(p, kFurtherPanel, choice);
}

int MoreHitTest(const Program& p, const InputEvent& event) {
  return PanelHitTest(p, kMorePanel, event);
}

void RunMorePanel(Program& p) {
  if (!RunPatternPanel(p, kMorePanel)) {
    p.menu.event.ch = 'x';  // the main loop ends on it
    return;
  }
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  DrawMenu(p);
  SetMouseVisible(p, true);
}

}  // namespace rastex
