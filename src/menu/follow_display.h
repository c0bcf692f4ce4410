// The menu's side of following the display (frame/display_plan.h): after a screen ended, the
// display planned anew when it changed, and the menu's buttons laid out for the mode then open.
#pragma once

#include <cstdint>

#include "frame/program.h"
#include "menu/menu_state.h"

namespace rastex {

// The menu's buttons laid out for the open mode, its size and the toggles that are on marked.
void LayOutMenuForMode(Program& p, MenuState& menu);

enum class AfterScreen : uint8_t {
  kDone,       // the screen ended as it always does (a key, a click); what follows it comes
  kShowAgain,  // it ended for a change of the display and still fits: it is to be shown again
  kToMenu,     // its mode no longer fits: graphics went to a size that does, the menu comes back
};

// Called when a screen has ended, outside its drawing-state scope. Where the display changed,
// plans it anew (ReplanDisplay) and lays the menu out for the mode then open.
AfterScreen FollowDisplay(Program& p, MenuState& menu);

// Plans the display anew now, as after a change of it (another monitor chosen, say), and draws
// the menu on it.
void ShowMenuOnNewDisplay(Program& p, MenuState& menu);

// The frame to the next monitor (ChooseNextMonitor) and the display planned anew for it, the
// menu laid out for the mode then open: kToMenu where the mode on view does not fit there, else
// kDone (also with no other monitor to go to).
AfterScreen GoToNextMonitor(Program& p, MenuState& menu);

// The menu drawn afresh on a cleared screen at the open mode, the pointer shown.
void RedrawMenu(Program& p, const MenuState& menu);

}  // namespace rastex
