#include "frame/input.h"

#include <cctype>

#include "frame/display_plan.h"
#include "frame/texts.h"

namespace rastex {
namespace {

constexpr uint8_t kMouseInt = 0x33;
constexpr uint8_t kKeyboardInt = 0x16;
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kKeyboardHead = 0x001A;
constexpr uint16_t kKeyboardTail = 0x001C;

constexpr uint16_t kMouseReset = 0x0000;
constexpr uint16_t kMouseShow = 0x0001;
constexpr uint16_t kMouseHide = 0x0002;
constexpr uint16_t kMouseRead = 0x0003;
constexpr uint16_t kReadKey = 0x0000;
constexpr uint16_t kExtendedKeyStatus = 0x1100;

constexpr uint8_t kGreyKeyMarker = 0xE0;
constexpr uint8_t kExitChar = 'x';
constexpr uint32_t kClickPauseMs = 100;
constexpr uint16_t kBeepHz = 1000;
constexpr uint32_t kBeepMs = 50;

uint16_t CallMouse(Program& p, uint16_t function, Registers& r) {
  r.ax = function;
  p.pc.Intr(kMouseInt, r);
  return r.ax;
}

void CallMouse(Program& p, uint16_t function) {
  Registers r;
  CallMouse(p, function, r);
}

// A button still down from the click that was already taken is not a new click: the wait that
// sees it ignores it until every button is up again. Without this, a pattern started by a click
// would end at once, and the click that ends a pattern would land on the menu under it.
uint16_t FreshButtons(Program& p, uint16_t buttons) {
  if (!p.input.click_held) return buttons;
  if (buttons == 0) p.input.click_held = false;
  return 0;
}

uint8_t EventChar(uint16_t key) {
  const uint8_t low = key & 0xFF;
  const uint8_t high = key >> 8;
  if (low == 0 && high != 0) return static_cast<uint8_t>(high + 128);
  return low;
}

}  // namespace

uint16_t ResetMouse(Program& p) {
  Registers r;
  return CallMouse(p, kMouseReset, r);
}

void SetMouseVisible(Program& p, bool visible) {
  if (p.frame.mouse_absent) return;
  // Show before every hide, so the driver's counter never sinks more than one step below
  // visible and a single show always brings the cursor back.
  CallMouse(p, kMouseShow);
  if (!visible) CallMouse(p, kMouseHide);
}

void ReadMouse(Program& p, int16_t& x, int16_t& y, uint16_t& buttons) {
  if (p.frame.mouse_absent) return;
  Registers r;
  CallMouse(p, kMouseRead, r);
  x = static_cast<int16_t>(r.cx);
  y = static_cast<int16_t>(r.dx);
  buttons = r.bx;
}

uint16_t PeekKey(Program& p, bool& waiting) {
  Registers r;
  r.ax = kExtendedKeyStatus;
  p.pc.Intr(kKeyboardInt, r);
  waiting = !r.zero_flag;
  return r.ax;
}

void FlushKeyboard(Program& p) {
  p.pc.DisableInterrupts();
  p.pc.PokeWord(kBiosDataSegment, kKeyboardHead, p.pc.PeekWord(kBiosDataSegment, kKeyboardTail));
  p.pc.EnableInterrupts();
}

namespace {

// The event of `buttons` or the key `code` (at most one of them), taken from the keyboard.
void TakeEvent(Program& p, InputEvent& event, uint16_t buttons, uint16_t code) {
  // Peek, then drop everything: an event carries at most one keystroke and nothing typed ahead
  // survives it.
  FlushKeyboard(p);
  p.input.display_change_taken = false;
  event.display_changed = false;
  event.buttons = buttons;
  event.key = buttons != 0 ? 0 : code;
  if (buttons != 0) p.input.click_held = true;
  event.ch = EventChar(event.key);
  // Grey cursor keys report E0h; they mean the same as the keys on the numeric pad.
  if ((event.key & 0xFF) == kGreyKeyMarker) event.key &= 0xFF00;
}

// A change of the display ends a wait as a key would; it stays reported until the display is
// planned anew, so a screen that ends on it leaves the change to the one that runs it.
void TakeDisplayChange(Program& p, InputEvent& event) {
  p.input.display_change_taken = true;
  event.display_changed = true;
  event.buttons = 0;
  event.key = 0;
  event.ch = 0;
}

}  // namespace

void ReadInputEvent(Program& p, InputEvent& event) {
  while (!PollInputEvent(p, event)) {
  }
}

bool PollInputEvent(Program& p, InputEvent& event) {
  // A change seen before this wait began ends it at once: the screen that waits came after it.
  if (DisplayChanged(p)) {
    TakeDisplayChange(p, event);
    return true;
  }
  uint16_t buttons = 0;
  bool waiting = false;
  ReadMouse(p, event.x, event.y, buttons);
  buttons = FreshButtons(p, buttons);
  const uint16_t code = PeekKey(p, waiting);
  if (buttons != 0 || waiting) {
    TakeEvent(p, event, buttons, code);
    return true;
  }
  if (!DisplayChanged(p)) return false;
  TakeDisplayChange(p, event);
  return true;
}

bool InputPending(Program& p) {
  if (DisplayChanged(p)) {
    FlushKeyboard(p);
    p.input.display_change_taken = true;
    return true;
  }
  bool result = false;
  Registers r;
  // The extended status, so that every key ends a wait: the standard one passes over F11, F12
  // and the Alt+cursor keys as if nothing had been pressed.
  if (p.frame.mouse_absent) {
    r.ax = kExtendedKeyStatus;
    p.pc.Intr(kKeyboardInt, r);
    result = !r.zero_flag;
  } else {
    CallMouse(p, kMouseRead, r);
    const uint16_t buttons = FreshButtons(p, r.bx);
    if (buttons != 0) {
      result = true;
      p.input.click_held = true;
      Pause(p, kClickPauseMs);
    } else {
      Registers k;
      k.ax = kExtendedKeyStatus;
      p.pc.Intr(kKeyboardInt, k);
      result = !k.zero_flag;
    }
  }
  FlushKeyboard(p);
  p.input.display_change_taken = !result && DisplayChanged(p);
  return result || p.input.display_change_taken;
}

void WaitAnyInput(Program& p) {
  while (!InputPending(p)) {
  }
}

InputEvent WaitEvent(Program& p) {
  InputEvent event;
  ReadInputEvent(p, event);
  if (event.ch == kExitChar) {
    p.gd.CloseGraph();
    p.pc.Halt(0);
  }
  return event;
}

bool AskYesNo(Program& p) {
  Registers r;
  r.ax = kReadKey;
  p.pc.Intr(kKeyboardInt, r);
  const uint8_t ch = r.al();
  // The key that says yes is the first letter of the language's word for it.
  const char yes = Tr(p, "j", "Antworttaste für ja").front();
  return ch == yes || ch == std::toupper(static_cast<unsigned char>(yes));
}

void Beep(Program& p) {
  p.pc.Sound(kBeepHz);
  p.pc.Delay(kBeepMs);
  p.pc.NoSound();
}

void Pause(Program& p, uint32_t ms) { p.pc.Delay(ms); }

}  // namespace rastex
