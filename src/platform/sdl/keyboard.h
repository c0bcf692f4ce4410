// The keyboard as SDL's events bring it: keys by what they mean to the PC, the text they type,
// and dead keys and the Compose key composed by the host itself where Xlib is left out (see
// HostComposesItself). SDL's text input for a key is dropped where the key event already said
// what it means, or where composition replaced it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop/key_composer.h"
#include "platform/host.h"

namespace rastex::sdl {

class Keyboard {
 public:
  // From now on the host composes, with the locale's table.
  void ComposeHere();
  // A new window: a sequence begun is forgotten.
  void Reset();

  // True when the key asks for the screen to be saved (and the program gets nothing).
  bool OnKeyDown(const SDL_KeyboardEvent& e, HostInput& in);
  void OnKeyUp(const SDL_KeyboardEvent& e, HostInput& in);
  void OnText(const SDL_TextInputEvent& e, HostInput& in);
  // X's own key press, which comes before SDL's key and text events for it: the verdict on the
  // press holds for the text that follows. Returns what the compose table says against itself,
  // empty when nothing.
  std::string OnXKeyPress(uint32_t keysym, bool ctrl_or_alt, HostInput& in);

 private:
  bool suppress_text_ = false;
  std::optional<KeyComposer> composer_;
  bool compose_swallows_text_ = false;
};

}  // namespace rastex::sdl
