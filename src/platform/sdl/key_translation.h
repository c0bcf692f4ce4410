// SDL's key events as the keyboard the PC knows: a pure translation, with no window or display
// behind it, so every key can be checked in a table.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/host.h"

namespace rastex::sdl {

// What a key going down means for the host.
struct KeyDown {
  std::optional<KeyPress> press;  // what the program gets, if anything
  bool save_screen = false;       // Print or Ctrl+S: the host saves the screen instead
  // The text input SDL sends for this key next repeats what `press` says (the pad's digits,
  // Alt and Ctrl combinations) and is dropped.
  bool drop_text = false;
};

KeyMods ModsOf(uint16_t sdl_mod);

KeyDown TranslateKeyDown(const SDL_Keysym& key);

// Whether a key going up is the last Alt key released (`mod_after` is SDL's modifier state once
// it went up): that ends an Alt+keypad character.
bool IsLastAltRelease(SDL_Scancode scancode, uint16_t mod_after);

// The mouse driver's bit for an SDL button; 0 for buttons it does not know.
uint8_t ButtonBit(uint8_t sdl_button);

}  // namespace rastex::sdl
