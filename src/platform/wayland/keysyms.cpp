/*
 * Separates the keysyms that name a key from those that stand for text. NonTextKey walks one
 * constant table and answers with a press carrying the caller's modifiers, or with nothing, upon
 * which the keyboard code goes on to look for text. The Alt test stands apart from the table, so
 * an Alt key by itself yields no press. No state is kept between calls.
 */
#include "platform/wayland/keysyms.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>

namespace rastex::wayland {
namespace {

struct KeysymKey {
  uint32_t keysym;
  HostKey key;
};
// The count must match the rows: too small does not compile, while too large leaves zeroed rows
// that would match XKB_KEY_NoSymbol, which is 0. Several keysyms may share a key, as Tab and
// ISO_Left_Tab (Shift+Tab) do.
constexpr std::array<KeysymKey, 54> kKeysymKeys = {{
    {XKB_KEY_F1, HostKey::kF1},
    {XKB_KEY_F2, HostKey::kF2},
    {XKB_KEY_F3, HostKey::kF3},
    {XKB_KEY_F4, HostKey::kF4},
    {XKB_KEY_F5, HostKey::kF5},
    {XKB_KEY_F6, HostKey::kF6},
    {XKB_KEY_F7, HostKey::kF7},
    {XKB_KEY_F8, HostKey::kF8},
    {XKB_KEY_F9, HostKey::kF9},
    {XKB_KEY_F10, HostKey::kF10},
    {XKB_KEY_F11, HostKey::kF11},
    {XKB_KEY_F12, HostKey::kF12},
    {XKB_KEY_Escape, HostKey::kEscape},
    {XKB_KEY_Return, HostKey::kEnter},
    {XKB_KEY_BackSpace, HostKey::kBackspace},
    {XKB_KEY_Tab, HostKey::kTab},
    {XKB_KEY_ISO_Left_Tab, HostKey::kTab},
    {XKB_KEY_Up, HostKey::kUp},
    {XKB_KEY_Down, HostKey::kDown},
    {XKB_KEY_Left, HostKey::kLeft},
    {XKB_KEY_Right, HostKey::kRight},
    {XKB_KEY_Home, HostKey::kHome},
    {XKB_KEY_End, HostKey::kEnd},
    {XKB_KEY_Prior, HostKey::kPageUp},
    {XKB_KEY_Next, HostKey::kPageDown},
    {XKB_KEY_Insert, HostKey::kInsert},
    {XKB_KEY_Delete, HostKey::kDelete},
    {XKB_KEY_KP_Up, HostKey::kKpUp},
    {XKB_KEY_KP_Down, HostKey::kKpDown},
    {XKB_KEY_KP_Left, HostKey::kKpLeft},
    {XKB_KEY_KP_Right, HostKey::kKpRight},
    {XKB_KEY_KP_Home, HostKey::kKpHome},
    {XKB_KEY_KP_End, HostKey::kKpEnd},
    {XKB_KEY_KP_Prior, HostKey::kKpPageUp},
    {XKB_KEY_KP_Next, HostKey::kKpPageDown},
    {XKB_KEY_KP_Insert, HostKey::kKpInsert},
    {XKB_KEY_KP_Delete, HostKey::kKpDelete},
    {XKB_KEY_KP_Begin, HostKey::kKpCenter},
    {XKB_KEY_KP_0, HostKey::kKp0},
    {XKB_KEY_KP_1, HostKey::kKp1},
    {XKB_KEY_KP_2, HostKey::kKp2},
    {XKB_KEY_KP_3, HostKey::kKp3},
    {XKB_KEY_KP_4, HostKey::kKp4},
    {XKB_KEY_KP_5, HostKey::kKp5},
    {XKB_KEY_KP_6, HostKey::kKp6},
    {XKB_KEY_KP_7, HostKey::kKp7},
    {XKB_KEY_KP_8, HostKey::kKp8},
    {XKB_KEY_KP_9, HostKey::kKp9},
    {XKB_KEY_KP_Enter, HostKey::kKpEnter},
    {XKB_KEY_Print, HostKey::kPrintScreen},
    {XKB_KEY_KP_Decimal, HostKey::kCharacter},
    {XKB_KEY_KP_Separator, HostKey::kCharacter},
    {XKB_KEY_Sys_Req, HostKey::kPrintScreen},
    {XKB_KEY_Linefeed, HostKey::kEnter},
}};

}  // namespace

std::optional<KeyPress> NonTextKey(uint32_t keysym, KeyMods mods) {
  for (const KeysymKey& k : kKeysymKeys) {
    if (k.keysym != keysym) continue;
    // In the table kCharacter marks the pad's decimal keys. KP_Separator gives '.' too, even where
    // the layout prints a comma.
    if (k.key == HostKey::kCharacter) return KeyPress{HostKey::kCharacter, U'.', mods};
    return KeyPress{k.key, 0, mods};
  }
  return std::nullopt;
}

// AltGr, commonly ISO_Level3_Shift, does not count, so letting it go sends no kAltRelease.
bool IsAltKey(uint32_t keysym) { return keysym == XKB_KEY_Alt_L || keysym == XKB_KEY_Alt_R; }

}  // namespace rastex::wayland
