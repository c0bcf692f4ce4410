#include "menu/dispatch.h"

#include <array>

#include "frame/graphics_setup.h"
#include "frame/input.h"
#include "frame/layout.h"
#include "frame/screen.h"
#include "info/info_pages.h"
#include "info/key_list.h"
#include "info/monitor_page.h"
#include "info/vesa_query.h"
#include "menu/more_panel.h"
#include "menu/panel.h"
#include "patterns/colour_fields.h"
#include "patterns/grid.h"
#include "patterns/moire.h"
#include "patterns/pump.h"
#include "patterns/test_card.h"
#include "patterns/text_screen.h"
#include "platform/pc/video_bios.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

constexpr uint32_t kButtonPauseMs = 350;
constexpr int kGridColour = 15;
constexpr uint8_t kEscapeChar = 0x1B;  // the event character of Esc (key 011Bh)

struct Resolution {
  int command;
  int16_t mode;
  uint16_t vesa_mode;  // the 256-colour mode asked for, whichever driver is open
};
constexpr std::array<Resolution, 5> kResolutions = {{
    {kCmd640, 2, 0x101},
    {kCmd800, 3, 0x103},
    {kCmd1024, 4, 0x105},
    {kCmd1280, 6, 0x107},
    {kCmdNative, kNativeMode, pc::kNativeVesaMode},
}};

void RebuildMenu(Program& p) {
  DrawMenu(p);
  SetMouseVisible(p, true);
}

void SelectResolution(Program& p, const Resolution& r) {
  if (p.frame.current_mode == r.mode) return;
  // Without a VESA BIOS there is nobody to ask: the switch is tried unchecked.
  if (p.frame.vesa_present && !QueryModeInfo(p, r.vesa_mode)) return;
  ChangeResolution(p, r.mode, r.command);
}

// A pattern full screen: cursor off, cleared screen, the body draws (and waits where it does),
// then the menu comes back on a cleared screen.
void RunPattern(Program& p, void (*body)(Program&)) {
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  body(p);
  RebuildMenu(p);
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

void ShowPageWithArrows(Program& p) {
  DrawInfoPage(p, p.menu.info_page);
  FullViewport(p);
  DrawButton(p, p.menu.buttons[kCmdPrevPage]);
  DrawButton(p, p.menu.buttons[kCmdNextPage]);
  Pause(p, kButtonPauseMs);
  SetMouseVisible(p, true);
}

void RunInfoPages(Program& p) {
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  p.menu.info_page = 1;
  ShowPageWithArrows(p);
  do {
    ReadInputEvent(p, p.menu.event);
    if (p.menu.event.ch == kEscapeChar) break;  // as every key ends a pattern
    const int d = HitTest(p, p.menu.event);
    if (d != kCmdPrevPage && d != kCmdNextPage) continue;  // only the arrows and Esc act here
    p.menu.info_page = static_cast<int16_t>(p.menu.info_page + (d == kCmdNextPage ? 1 : -1));
    SetMouseVisible(p, false);
    ShowPageWithArrows(p);
    // A held arrow leafs on after each pause, as a held toggle repeats; the click that leaves
    // the pages stays held, so it does not land on the menu.
    if (p.menu.info_page >= 1 && p.menu.info_page <= 3) p.menu.click_held = false;
  } while (p.menu.info_page >= 1 && p.menu.info_page <= 3);
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  FullViewport(p);
  RebuildMenu(p);
}

// The key list and the monitor page wait like a pattern: any key or click goes back to the menu.
void ShowPageUntilInput(Program& p, void (*draw)(Program&)) {
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  draw(p);
  FullViewport(p);
  SetMouseVisible(p, true);
  WaitAnyInput(p);
  SetMouseVisible(p, false);
  p.gd.ClearDevice();
  RebuildMenu(p);
}

void RunKeyList(Program& p) { ShowPageUntilInput(p, DrawKeyList); }
void RunMonitorPage(Program& p) { ShowPageUntilInput(p, DrawMonitorPage); }

// Commands that have a key but no button.
struct CharacterCommand {
  uint8_t ch;
  void (*run)(Program&);
};
constexpr std::array<CharacterCommand, 3> kCharacterCommands = {{
    {'?', RunKeyList},
    {'h', RunKeyList},
    {'H', RunKeyList},
}};

struct Command {
  int command;
  void (*run)(Program&);
};

// Everything but the resolutions; the page arrows and 0 do nothing at the menu.
constexpr std::array<Command, 12> kCommands = {{
    {kCmdTestCard, [](Program& p) { RunPattern(p, ShowTestCard); }},
    {kCmdGrid, [](Program& p) { RunPattern(p, ShowGrid); }},
    {kCmdColourFields, [](Program& p) { RunPattern(p, ShowColourFields); }},
    {kCmdPump, [](Program& p) { RunPattern(p, ShowPumpImage); }},
    {kCmdMoire, [](Program& p) { RunPattern(p, ShowMoireImage); }},
    {kCmdText, [](Program& p) { RunPattern(p, ShowTextScreen); }},
    {kCmdInfo, RunInfoPages},
    {kCmdWithText, [](Program& p) { Toggle(p, p.frame.with_text, kCmdWithText); }},
    {kCmdPosNeg, [](Program& p) { Toggle(p, p.frame.positive_mode, kCmdPosNeg); }},
    {kCmdExit, [](Program& p) { p.menu.event.ch = 'x'; }},  // the main loop ends on it
    {kCmdMore, RunMorePanel},
    {kCmdMonitor, RunMonitorPage},
}};

void RunCommand(Program& p, int c) {
  for (const Resolution& r : kResolutions) {
    if (r.command == c) SelectResolution(p, r);
  }
  for (const Command& command : kCommands) {
    if (command.command == c) command.run(p);
  }
}

}  // namespace

void DispatchCommand(Program& p) {
  ReadInputEvent(p, p.menu.event);
  for (const CharacterCommand& c : kCharacterCommands) {
    if (p.menu.event.buttons == 0 && p.menu.event.ch == c.ch) {
      c.run(p);
      return;
    }
  }
  RunCommand(p, HitTest(p, p.menu.event));
}

void ChangeResolution(Program& p, int16_t mode, int button) {
  p.gd.CloseGraph();
  p.frame.current_mode = mode;
  ReopenGraphics(p, p.frame.current_driver, p.frame.current_mode);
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
