#include "platform/sdl/key_translation.h"

#include <array>
#include <string_view>

#include "platform/text/utf8.h"

namespace rastex::sdl {
namespace {

// Keys that are not text, by SDL scan code (the key's place, whatever the layout).
struct ScancodeKey {
  SDL_Scancode scancode;
  HostKey key;
};
constexpr std::array<ScancodeKey, 26> kScancodeKeys = {{
    {SDL_SCANCODE_F1, HostKey::kF1},
    {SDL_SCANCODE_F2, HostKey::kF2},
    {SDL_SCANCODE_F3, HostKey::kF3},
    {SDL_SCANCODE_F4, HostKey::kF4},
    {SDL_SCANCODE_F5, HostKey::kF5},
    {SDL_SCANCODE_F6, HostKey::kF6},
    {SDL_SCANCODE_F7, HostKey::kF7},
    {SDL_SCANCODE_F8, HostKey::kF8},
    {SDL_SCANCODE_F9, HostKey::kF9},
    {SDL_SCANCODE_F10, HostKey::kF10},
    {SDL_SCANCODE_F11, HostKey::kF11},
    {SDL_SCANCODE_F12, HostKey::kF12},
    {SDL_SCANCODE_ESCAPE, HostKey::kEscape},
    {SDL_SCANCODE_RETURN, HostKey::kEnter},
    {SDL_SCANCODE_BACKSPACE, HostKey::kBackspace},
    {SDL_SCANCODE_TAB, HostKey::kTab},
    {SDL_SCANCODE_UP, HostKey::kUp},
    {SDL_SCANCODE_DOWN, HostKey::kDown},
    {SDL_SCANCODE_LEFT, HostKey::kLeft},
    {SDL_SCANCODE_RIGHT, HostKey::kRight},
    {SDL_SCANCODE_HOME, HostKey::kHome},
    {SDL_SCANCODE_END, HostKey::kEnd},
    {SDL_SCANCODE_PAGEUP, HostKey::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, HostKey::kPageDown},
    {SDL_SCANCODE_INSERT, HostKey::kInsert},
    {SDL_SCANCODE_DELETE, HostKey::kDelete},
}};

// The numeric pad: its digit with NumLock on, its cursor or edit key with NumLock off.
struct PadKey {
  SDL_Scancode scancode;
  HostKey numlock_on;
  HostKey numlock_off;
};
constexpr std::array<PadKey, 12> kPadKeys = {{
    {SDL_SCANCODE_KP_0, HostKey::kKp0, HostKey::kKpInsert},
    {SDL_SCANCODE_KP_1, HostKey::kKp1, HostKey::kKpEnd},
    {SDL_SCANCODE_KP_2, HostKey::kKp2, HostKey::kKpDown},
    {SDL_SCANCODE_KP_3, HostKey::kKp3, HostKey::kKpPageDown},
    {SDL_SCANCODE_KP_4, HostKey::kKp4, HostKey::kKpLeft},
    {SDL_SCANCODE_KP_5, HostKey::kKp5, HostKey::kKpCenter},
    {SDL_SCANCODE_KP_6, HostKey::kKp6, HostKey::kKpRight},
    {SDL_SCANCODE_KP_7, HostKey::kKp7, HostKey::kKpHome},
    {SDL_SCANCODE_KP_8, HostKey::kKp8, HostKey::kKpUp},
    {SDL_SCANCODE_KP_9, HostKey::kKp9, HostKey::kKpPageUp},
    {SDL_SCANCODE_KP_PERIOD, HostKey::kCharacter, HostKey::kKpDelete},
    {SDL_SCANCODE_KP_ENTER, HostKey::kKpEnter, HostKey::kKpEnter},
}};

// Print saves the screen; desktops often take Print for their own screenshot tool, so Ctrl+S
// does the same. Neither reaches the program.
bool IsSaveScreenKey(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_PRINTSCREEN) return true;
  return key.sym == SDLK_s && (key.mod & KMOD_CTRL) && !(key.mod & (KMOD_ALT | KMOD_SHIFT));
}

std::optional<KeyDown> PadKeyDown(const SDL_Keysym& key, KeyMods mods) {
  for (const PadKey& k : kPadKeys) {
    if (k.scancode != key.scancode) continue;
    const HostKey host_key = (key.mod & KMOD_NUM) != 0 ? k.numlock_on : k.numlock_off;
    // The pad's digits also arrive as text; the key event is the one that counts.
    const char32_t text = host_key == HostKey::kCharacter ? U'.' : 0;
    return KeyDown{KeyPress{host_key, text, mods}, false, true};
  }
  return std::nullopt;
}

}  // namespace

KeyMods ModsOf(uint16_t sdl_mod) {
  KeyMods m = KeyMods::kNone;
  if (sdl_mod & KMOD_SHIFT) m = m | KeyMods::kShift;
  if (sdl_mod & KMOD_CTRL) m = m | KeyMods::kCtrl;
  if (sdl_mod & KMOD_ALT) m = m | KeyMods::kAlt;
  return m;
}

KeyDown TranslateKeyDown(const SDL_Keysym& key) {
  if (IsSaveScreenKey(key)) return KeyDown{std::nullopt, true, false};
  const KeyMods mods = ModsOf(key.mod);
  for (const ScancodeKey& k : kScancodeKeys) {
    if (k.scancode == key.scancode) return KeyDown{KeyPress{k.key, 0, mods}, false, false};
  }
  if (std::optional<KeyDown> pad = PadKeyDown(key, mods)) return *pad;
  // Alt and Ctrl combinations go by the key's meaning on the current layout (Alt+T is 't'
  // wherever T is); plain text comes as text input, with Shift and dead keys applied.
  const bool alt_or_ctrl = HasMod(mods, KeyMods::kAlt) || HasMod(mods, KeyMods::kCtrl);
  const SDL_Keycode sym = key.sym;
  if (alt_or_ctrl && sym >= 0x20 && sym < 0x110000 && !(sym & SDLK_SCANCODE_MASK)) {
    return KeyDown{KeyPress{HostKey::kCharacter, static_cast<char32_t>(sym), mods}, false, true};
  }
  return KeyDown{};
}

bool IsLastAltRelease(SDL_Scancode scancode, uint16_t mod_after) {
  const bool alt_key = scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
  return alt_key && (mod_after & KMOD_ALT) == 0;
}

uint8_t ButtonBit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    default:
      return 0;
  }
}

}  // namespace rastex::sdl
