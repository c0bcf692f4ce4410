// Mouse and keyboard for the whole program, polled through the emulated BIOS and mouse driver.
#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

uint16_t ResetMouse(Program& p);
void SetMouseVisible(Program& p, bool visible);
void ReadMouse(Program& p, int16_t& x, int16_t& y, uint16_t& buttons);
uint16_t PeekKey(Program& p, bool& waiting);
void FlushKeyboard(Program& p);

// Blocks until a click or a keystroke; at most one keystroke per event, no type-ahead. A change of
// the display not yet planned for comes back as an event of its own (display_changed), as long as
// it is not planned for: a screen ends on it and whoever runs the screen calls ReplanDisplay.
void ReadInputEvent(Program& p, InputEvent& event);
// The same without blocking: false when nothing is there (only the pointer's place is read).
bool PollInputEvent(Program& p, InputEvent& event);
// Non-blocking: a held button, a waiting key or a change of the display; flushes the keyboard.
// 100 ms pause after a click.
bool InputPending(Program& p);
void WaitAnyInput(Program& p);
// Waits for one event; "x" closes graphics and ends the program with exit code 0, any other
// event comes back.
InputEvent WaitEvent(Program& p);
// One keystroke, no echo: true for j/J.
bool AskYesNo(Program& p);
void Beep(Program& p);
// A pause of `ms` milliseconds (the frame drawn so far is shown at its start).
void Pause(Program& p, uint32_t ms);

}  // namespace rastex
