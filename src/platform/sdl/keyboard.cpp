/*
 * Turns SDL's key and text events and X's key presses into presses appended to the host's input.
 * OnKeyDown and OnXKeyPress each set a flag that OnText reads, so they must run before the text of
 * the same key. OnText clears both flags, so a verdict drops at most one text event.
 */
#include "platform/sdl/keyboard.h"

#include "platform/desktop/text_presses.h"
#include "platform/sdl/key_translation.h"

namespace rastex::sdl {
namespace {

void PushText(const char* utf8, HostInput& in) {
  for (const KeyPress& k : TextPresses(utf8)) in.keys.push_back(k);
}

}  // namespace

void Keyboard::ComposeHere() {
  if (!composer_) composer_.emplace(KeyComposer::LocaleFromEnvironment());
}

void Keyboard::Reset() {
  if (composer_) composer_->Reset();
}

bool Keyboard::OnKeyDown(const SDL_KeyboardEvent& e, HostInput& in) {
  const KeyDown down = TranslateKeyDown(e.keysym);
  suppress_text_ = down.drop_text;
  if (down.press) in.keys.push_back(*down.press);
  return down.save_screen;
}

void Keyboard::OnKeyUp(const SDL_KeyboardEvent& e, HostInput& in) {
  // With both Alt keys held, letting go of one leaves KMOD_ALT set and pushes nothing.
  if (IsLastAltRelease(e.keysym.scancode, SDL_GetModState())) {
    in.keys.push_back({HostKey::kAltRelease, 0, KeyMods::kNone});
  }
}

void Keyboard::OnText(const SDL_TextInputEvent& e, HostInput& in) {
  if (suppress_text_ || compose_swallows_text_) {
    suppress_text_ = false;
    compose_swallows_text_ = false;
    return;
  }
  PushText(e.text, in);
}

// Alt and Ctrl combinations go by the key itself (see TranslateKeyDown).
std::string Keyboard::OnXKeyPress(uint32_t keysym, bool ctrl_or_alt, HostInput& in) {
  // Cleared first: a swallow whose text never came would otherwise cost this key its own.
  compose_swallows_text_ = false;
  if (!composer_ || ctrl_or_alt) return {};
  const KeyComposer::Result r = composer_->Feed(keysym);
  if (r.verdict == KeyComposer::Verdict::kPass) return r.refusal;
  compose_swallows_text_ = true;
  PushText(r.text.c_str(), in);
  return r.refusal;
}

}  // namespace rastex::sdl
