#include "menu/menu_commands.h"

#include <array>

#include "frame/input.h"
#include "frame/monitors.h"
#include "frame/screen.h"
#include "info/info_pages.h"
#include "info/key_list.h"
#include "info/monitor_page.h"
#include "menu/follow_display.h"
#include "menu/menu_state.h"
#include "menu/more_panel.h"
#include "menu/panel.h"
#include "patterns/colour_fields.h"
#include "patterns/grid.h"
#include "patterns/moire.h"
#include "patterns/pump.h"
#include "patterns/test_card.h"
#include "patterns/text_screen.h"
#include "platform/graph/drawing_state_scope.h"
#include "platform/pc/keyboard.h"
#include "platform/text/catalogue.h"

namespace rastex {
namespace {

constexpr uint32_t kButtonPauseMs = 350;
constexpr int kGridColour = 15;
constexpr int16_t kLastInfoPage = 3;
constexpr uint8_t kEscapeChar = 0x1B;  // the event character of Esc (key 011Bh)

void RebuildMenu(Program& p, const MenuState& menu) {
  DrawMenu(p, menu);
  SetMouseVisible(p, true);
}

// A pattern full screen: cursor off, cleared screen, the body draws (and waits where it does) in
// drawing settings of its own, then the menu comes back on a cleared screen. A body that ended
// for a change of the display is shown again at the display's new size.
template <typename Body>
void RunPattern(Program& p, MenuState& menu, const Body& body) {
  do {
    SetMouseVisible(p, false);
    p.gd.ClearDevice();
    const DrawingStateScope scope(p.gd);
    body(p);
  } while (FollowDisplay(p, menu) == AfterScreen::kShowAgain);
  RebuildMenu(p, menu);
}

// The still pictures wait here; "x" in the wait ends the program.
void ShowTestCard(Program& p) {
  DrawTestCard(p);
  WaitEvent(p);
  p.gd.ClearDevice();
}

void ShowGrid(Program& p) {
  DrawGridLines(p, kGridColour);
  DrawGridCircles(p, kGridColour);
  WaitEvent(p);
  p.gd.ClearDevice();
}

void ShowPageWithArrows(Program& p, const MenuState& menu, int16_t page) {
  DrawInfoPage(p, page);
  FullViewport(p);
  DrawButton(p, menu.buttons[kCmdPrevPage]);
  DrawButton(p, menu.buttons[kCmdNextPage]);
  Pause(p, kButtonPauseMs);
  SetMouseVisible(p, true);
}

bool OnAPage(int16_t page) { return page >= 1 && page <= kLastInfoPage; }

// From `page` on; a change of the display leaves `page` at the one on view.
void LeafThroughPages(Program& p, MenuState& menu, int16_t& page) {
  ShowPageWithArrows(p, menu, page);
  do {
    ReadInputEvent(p, menu.event);
    if (menu.event.ch == kEscapeChar || menu.event.display_changed) break;  // as a pattern ends
    const int d = HitTest(p, menu, menu.event);
    if (d != kCmdPrevPage && d != kCmdNextPage) continue;  // only the arrows and Esc act here
    page = static_cast<int16_t>(page + (d == kCmdNextPage ? 1 : -1));
    SetMouseVisible(p, false);
    ShowPageWithArrows(p, menu, page);
    // A held arrow leafs on after each pause, as a held toggle repeats; the click that leaves
    // the pages stays held, so it does not land on the menu.
    if (OnAPage(page)) p.input.click_held = false;
  } while (OnAPage(page));
}

void RunInfoPages(Program& p, MenuState& menu) {
  int16_t page = 1;
  RunPattern(p, menu, [&menu, &page](Program& p) {
    LeafThroughPages(p, menu, page);
    SetMouseVisible(p, false);
    p.gd.ClearDevice();
  });
}

// The key list and the monitor page wait like a pattern: any key or click goes back to the menu.
void ShowPageUntilInput(Program& p, MenuState& menu, void (*draw)(Program&)) {
  RunPattern(p, menu, [draw](Program& p) {
    draw(p);
    SetMouseVisible(p, true);
    WaitAnyInput(p);
    SetMouseVisible(p, false);
    p.gd.ClearDevice();
  });
}

void RunKeyList(Program& p, MenuState& menu) { ShowPageUntilInput(p, menu, DrawKeyList); }
void RunMonitorPage(Program& p, MenuState& menu) { ShowPageUntilInput(p, menu, DrawMonitorPage); }

void RunNextMonitor(Program& p, MenuState& menu) {
  if (ChooseNextMonitor(p)) ShowMenuOnNewDisplay(p, menu);
}

void EndTheProgram(Program&, MenuState& menu) { menu.event.ch = 'x'; }  // the main loop ends on it

constexpr MenuEntry ResolutionRow(MenuCommand command, ResolutionId id) {
  const Resolution& r = ResolutionOf(id);
  return {command,
          {Anchor::kPanel, r.button_x, r.button_y, Face::kWide, r.key_label, r.key,
           NameLabel::kResolution, r.label},
          id,
          nullptr,
          nullptr};
}

constexpr MenuEntry CommandRow(MenuCommand command, double x, double y, const char* key_label,
                               uint16_t key, const char* name, void (*run)(Program&, MenuState&)) {
  return {command,
          {Anchor::kPanel, x, y, Face::kWide, key_label, key, NameLabel::kCommand, name},
          std::nullopt,
          nullptr,
          run};
}

// A narrow button with the smaller name: a toggle of `flag`, or a command that runs `run`.
constexpr MenuEntry NarrowRow(MenuCommand command, double x, double y, const char* key_label,
                              uint16_t key, const char* name, bool FrameState::*flag,
                              void (*run)(Program&, MenuState&)) {
  return {command,
          {Anchor::kPanel, x, y, Face::kNarrow, key_label, key, NameLabel::kToggle, name},
          std::nullopt,
          flag,
          run};
}

// The page arrows sit at the screen's corner, where the information pages show them.
constexpr MenuEntry PageArrowRow(MenuCommand command, double x, const char* key_label,
                                 uint16_t key) {
  return {command,
          {Anchor::kScreenCorner, x, 1.0, Face::kNarrow, key_label, key, NameLabel::kNone, ""},
          std::nullopt};
}

constexpr std::array<MenuEntry, kCmdCount - 1> kMenuEntries = {{
    ResolutionRow(kCmd640, ResolutionId::k640x480),
    ResolutionRow(kCmd800, ResolutionId::k800x600),
    ResolutionRow(kCmd1024, ResolutionId::k1024x768),
    ResolutionRow(kCmd1280, ResolutionId::k1280x1024),
    CommandRow(kCmdTestCard, 0.5, 2.0, "F5", pc::kKeyF5, N_("Testbild"),
               [](Program& p, MenuState& m) { RunPattern(p, m, ShowTestCard); }),
    CommandRow(kCmdGrid, 0.5, 3.0, "F6", pc::kKeyF6, N_("Gitter"),
               [](Program& p, MenuState& m) { RunPattern(p, m, ShowGrid); }),
    CommandRow(kCmdColourFields, 0.5, 4.0, "F7", pc::kKeyF7, N_("Farbflächen"),
               [](Program& p, MenuState& m) { RunPattern(p, m, ShowColourFields); }),
    CommandRow(kCmdPump, 0.5, 5.0, "F8", pc::kKeyF8, N_("Pumpbild"),
               [](Program& p, MenuState& m) { RunPattern(p, m, ShowPumpImage); }),
    CommandRow(kCmdMoire, 0.5, 6.0, "F9", pc::kKeyF9, N_("Moirébild"),
               [](Program& p, MenuState& m) { RunPattern(p, m, ShowMoireImage); }),
    CommandRow(kCmdText, 0.5, 7.0, "F10", pc::kKeyF10, N_("Text"),
               [](Program& p, MenuState& m) { RunPattern(p, m, ShowTextScreen); }),
    CommandRow(kCmdInfo, 0.5, 8.0, "F11", pc::kKeyF11, N_("Info"), RunInfoPages),
    NarrowRow(kCmdWithText, 4.5, 1.9, "AltT", pc::kKeyAltT, N_("mit Text"), &FrameState::with_text,
              nullptr),
    NarrowRow(kCmdPosNeg, 4.5, 2.5, "AltP", pc::kKeyAltP, N_("pos./neg."),
              &FrameState::positive_mode, nullptr),
    PageArrowRow(kCmdPrevPage, 2.5, "<-", pc::kKeyLeft),
    PageArrowRow(kCmdNextPage, 1.6, "->", pc::kKeyRight),
    CommandRow(kCmdExit, 3.8, 8.0, "X", pc::kKeyX, N_("Ende"), EndTheProgram),
    NarrowRow(kCmdMore, 4.5, 5.1, "AltW", pc::kKeyAltW, N_("Mehr"), nullptr, RunMorePanel),
    ResolutionRow(kCmdNative, ResolutionId::kNative),
    NarrowRow(kCmdMonitor, 4.5, 6.1, "AltM", pc::kKeyAltM, N_("Monitor"), nullptr, RunMonitorPage),
}};

constexpr bool EntriesInCommandOrder() {
  for (size_t i = 0; i < kMenuEntries.size(); ++i) {
    if (kMenuEntries[i].command != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(EntriesInCommandOrder(), "kMenuEntries is indexed by MenuCommand - 1");

constexpr bool EveryResolutionHasACommand() {
  for (const Resolution& r : kResolutions) {
    bool found = false;
    for (const MenuEntry& e : kMenuEntries) found |= e.resolution == r.id;
    if (!found) return false;
  }
  return true;
}
static_assert(EveryResolutionHasACommand());

constexpr std::array<CharacterCommand, 5> kCharacterCommands = {{
    {'?', RunKeyList},
    {'h', RunKeyList},
    {'H', RunKeyList},
    {'m', RunNextMonitor},
    {'M', RunNextMonitor},
}};

}  // namespace

std::span<const CharacterCommand> CharacterCommands() { return kCharacterCommands; }

std::span<const MenuEntry> MenuEntries() { return kMenuEntries; }

const MenuEntry& EntryOf(int command) { return kMenuEntries[command - 1]; }

MenuCommand CommandOfResolution(ResolutionId id) {
  for (const MenuEntry& e : kMenuEntries) {
    if (e.resolution == id) return e.command;
  }
  return kCmdNone;
}

}  // namespace rastex
