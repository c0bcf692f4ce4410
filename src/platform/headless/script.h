// The language of the scripted host's input: keys, mouse actions, pauses and display changes
// as steps of text, parsed once before the run.
//
// Script syntax: steps separated by blanks. A step is a key name, a mouse action, a pause, or
// several of these joined by '&' and handed over together ("a&b&c" types three keys ahead of one
// poll; "x&hold:10,10,200" is a key and a held button in the same poll).
//   keys:    F1..F12  Enter Escape Space Backspace Tab  Left Right Up Down Home End PgUp PgDn
//            Ins Del (grey block)  KP_0..KP_9 (pad digits)  KP_Left KP_Right KP_Up KP_Down
//            KP_Home KP_End KP_PgUp KP_PgDn KP_Ins KP_Del KP_5 KP_Enter
//            AltT / Alt+T / Alt+<letter>  Ctrl+<letter>  Shift+<key>  a single character
//            (UTF-8, "x", "X", "ä")  Alt+KP:120 (Alt held, 1 2 0 on the pad, Alt released)
//            PrintScreen (kept by the host, never seen by the program)
//   mouse:   click:X,Y[,left|right|middle]  (pressed at X,Y, released 50 ms later)
//            hold:X,Y,MS[,button]           (pressed at X,Y for MS ms)
//            move:X,Y
//   time:    pause:MS                       (MS ms of virtual time without input)
//   display: display:WxH                    (the desktop becomes W x H: the display the frame is
//                                            on, and its monitor, a panel of that size; the
//                                            program is told its monitors changed)
//   end:     Quit                           (the user closes the window)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace rastex {

struct ScriptAction {
  enum class Kind : uint8_t { kKeys, kButton, kMove, kPause, kQuit, kPrintScreen, kDisplay };
  Kind kind = Kind::kKeys;
  std::vector<KeyPress> keys;  // kKeys
  int x = 0, y = 0;            // kButton, kMove; kDisplay: the desktop's width and height
  uint8_t buttons = 0;         // kButton
  double ms = 0;               // kButton: held for; kPause: length
};
using ScriptStep = std::vector<ScriptAction>;  // handed over together

// Parses a script (see above). nullopt with `error` naming the bad token and why.
std::optional<std::vector<ScriptStep>> ParseScript(std::string_view script, std::string* error);

// Parses "1995-03-31T12:00:00.42" (seconds and fraction optional). nullopt with `error`.
std::optional<CivilTime> ParseWallClock(std::string_view text, std::string* error);

}  // namespace rastex
