// The second panel, "Mehr": the patterns for flat panels and televisions, in the menu's style,
// and from it the third, "Weitere Muster", with the further checks. Each is a table of choices.
#pragma once

#include <array>

#include "frame/program.h"
#include "menu/sub_panel.h"
#include "patterns/flat_panel.h"
#include "patterns/motion.h"
#include "patterns/panel_checks.h"
#include "platform/pc/keyboard.h"
#include "platform/text/catalogue.h"

namespace rastex {

// Shows the panel and runs its patterns until Esc or its button leads back to the menu (drawn
// anew), or "x" or its button ends the program: then the shared event carries 'x'. Esc on the
// third panel leads back to the second.
void RunMorePanel(Program& p, MenuState& menu);

inline constexpr double kSecondColumn = 6.2;

inline constexpr std::array<PanelChoice, 13> kFurtherChoices = {{
    PatternChoice(0.5, 2.0, "F1", pc::kKeyF1, N_("Inversion"), ShowInversion),
    PatternChoice(0.5, 3.0, "F2", pc::kKeyF2, N_("Gleichmäßigkeit"), ShowUniformity),
    PatternChoice(0.5, 4.0, "F3", pc::kKeyF3, N_("Kanal-Stufen"), ShowChannelSteps),
    PatternChoice(0.5, 5.0, "F4", pc::kKeyF4, N_("Videopegel"), ShowVideoRange),
    PatternChoice(0.5, 6.0, "F5", pc::kKeyF5, N_("Verläufe"), ShowBanding),
    PatternChoice(0.5, 7.0, "F6", pc::kKeyF6, N_("Blickwinkel"), ShowViewingAngle),
    PatternChoice(kSecondColumn, 2.0, "F7", pc::kKeyF7, N_("Schärfe"), ShowSharpness),
    PatternChoice(kSecondColumn, 3.0, "F8", pc::kKeyF8, N_("Subpixel"), ShowSubpixels),
    PatternChoice(kSecondColumn, 4.0, "F9", pc::kKeyF9, N_("Gamma je Kanal"), ShowChannelGamma),
    PatternChoice(kSecondColumn, 5.0, "F10", pc::kKeyF10, N_("Lokales Dimmen"), ShowDimming),
    PatternChoice(kSecondColumn, 6.0, "F11", pc::kKeyF11, N_("Chroma 4:4:4"), ShowChroma),
    LeaveChoice(0.5, 8.0, "Esc", pc::kKeyEscape, N_("Zurück"), ChoiceKind::kBack),
    LeaveChoice(kSecondColumn, 8.0, "X", pc::kKeyX, N_("Ende"), ChoiceKind::kExit),
}};
inline constexpr std::array<NoteLine, 2> kFurtherNote = {{
    {0.3, N_("Weitere Prüfungen für Flachbildschirme:"), N_("Diese Bilder brauchen 256 Farben:")},
    {0.9, N_("Taste oder Klick beendet ein Bild"), N_("rastex ohne /v16 starten")},
}};
inline constexpr SubPanel kFurtherPanel = {
    N_("Weitere Muster"), {2.0, 14.0, 10.5}, kFurtherChoices, kFurtherNote};

inline constexpr std::array<PanelChoice, 8> kMotionChoices = {{
    PatternChoice(0.5, 2.0, "F1", pc::kKeyF1, N_("Objekt"), ShowMotionObject),
    PatternChoice(0.5, 3.0, "F2", pc::kKeyF2, N_("Nachziehen"), ShowMotionGhosting),
    PatternChoice(0.5, 4.0, "F3", pc::kKeyF3, N_("Verfolgung"), ShowMotionPursuit),
    PatternChoice(0.5, 5.0, "F4", pc::kKeyF4, N_("Bildfolge"), ShowMotionSequence),
    PatternChoice(0.5, 6.0, "F5", pc::kKeyF5, N_("Zähler"), ShowMotionCounter),
    PatternChoice(0.5, 7.0, "F6", pc::kKeyF6, N_("Raster"), ShowMotionGratings),
    LeaveChoice(0.5, 8.0, "Esc", pc::kKeyEscape, N_("Zurück"), ChoiceKind::kBack),
    LeaveChoice(3.8, 8.0, "X", pc::kKeyX, N_("Ende"), ChoiceKind::kExit),
}};
inline constexpr std::array<NoteLine, 2> kMotionNote = {{
    {0.3, N_("Bewegung im Takt des Bildschirms:"), N_("Diese Bilder brauchen 256 Farben:")},
    {0.9, N_("Pfeiltasten: Tempo, andere Taste: Ende"), N_("rastex ohne /v16 starten")},
}};
inline constexpr SubPanel kMotionPanel = {
    N_("Bewegung"), {5.0, 12.0, 10.5}, kMotionChoices, kMotionNote};

inline constexpr std::array<PanelChoice, 11> kMoreChoices = {{
    PatternChoice(0.5, 2.0, "F1", pc::kKeyF1, N_("Reine Farben"), ShowPureColours),
    PatternChoice(0.5, 3.0, "F2", pc::kKeyF2, N_("Graustufen"), ShowGreyScales),
    PatternChoice(0.5, 4.0, "F3", pc::kKeyF3, N_("Schwarz/Weiß"), ShowBlackWhiteLevels),
    PatternChoice(0.5, 5.0, "F4", pc::kKeyF4, N_("Gamma"), ShowGammaCheck),
    PatternChoice(0.5, 6.0, "F5", pc::kKeyF5, N_("Takt/Phase"), ShowClockPhase),
    PatternChoice(0.5, 7.0, "F6", pc::kKeyF6, N_("Sicherer Bereich"), ShowSafeArea),
    OpenChoice(kSecondColumn, 2.0, "F7", pc::kKeyF7, N_("Weitere Muster"), &kFurtherPanel),
    LeaveChoice(0.5, 8.0, "Esc", pc::kKeyEscape, N_("Zurück"), ChoiceKind::kBack),
    LeaveChoice(kSecondColumn, 8.0, "X", pc::kKeyX, N_("Ende"), ChoiceKind::kExit),
    OpenChoice(kSecondColumn, 3.0, "F8", pc::kKeyF8, N_("Bewegung"), &kMotionPanel),
    RunChoice(kSecondColumn, 4.0, "F9", pc::kKeyF9, N_("Nächster Monitor"), GoToNextMonitor),
}};
inline constexpr std::array<NoteLine, 2> kMoreNote = {{
    {0.3, N_("Für Flachbildschirme und Fernseher:"), N_("Diese Bilder brauchen 256 Farben:")},
    {0.9, N_("Taste oder Klick beendet ein Bild"), N_("rastex ohne /v16 starten")},
}};
// Two columns, as the third panel has, so that the panel keeps within a 640x480 screen.
inline constexpr SubPanel kMorePanel = {N_("Mehr"), {2.0, 14.0, 10.5}, kMoreChoices, kMoreNote};

// What an event chooses on the second panel: a pattern's number, kMoreFurther the third panel,
// kMoreBack, kMoreExit, or 0.
inline constexpr int kMoreFurther = FirstChoiceOf(kMoreChoices, ChoiceKind::kOpen);
inline constexpr int kMoreBack = FirstChoiceOf(kMoreChoices, ChoiceKind::kBack);
inline constexpr int kMoreExit = FirstChoiceOf(kMoreChoices, ChoiceKind::kExit);
int MoreHitTest(const Program& p, const InputEvent& event);
// The second panel's button for choice `choice` (1..kMoreExit), where it is drawn and clicked.
MenuButton MoreButton(const Program& p, int choice);

// The motion panel's place on the second panel.
inline constexpr int kMoreMotion = ChoiceOpening(kMoreChoices, &kMotionPanel);

// The third panel: 1..kFurtherPatterns a pattern, then back and exit.
inline constexpr int kFurtherBack = FirstChoiceOf(kFurtherChoices, ChoiceKind::kBack);
inline constexpr int kFurtherExit = FirstChoiceOf(kFurtherChoices, ChoiceKind::kExit);
inline constexpr int kFurtherPatterns = kFurtherBack - 1;
MenuButton FurtherButton(const Program& p, int choice);

}  // namespace rastex
