// The keys that are not text, by the keysym the layout gives them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host.h"

namespace rastex::wayland {

// The key a keysym stands for; nullopt for text and keys the PC does not know. The numeric
// pad's keysyms already tell NumLock's state (KP_1 or KP_End); its decimal key, with NumLock
// on, is the character '.'.
std::optional<KeyPress> NonTextKey(uint32_t keysym, KeyMods mods);

// Whether the keysym is one of the Alt keys.
bool IsAltKey(uint32_t keysym);

}  // namespace rastex::wayland
