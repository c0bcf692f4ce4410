// Keys as the compositor's layout means them, with dead keys composed and held keys repeated.
#include <sys/mman.h>
#include <unistd.h>

#include "platform/desktop/text_presses.h"
#include "platform/wayland/host_impl.h"
#include "platform/wayland/keysyms.h"

namespace rastex {
namespace {

void PushText(std::string_view utf8, HostInput& in) {
  for (const KeyPress& k : TextPresses(utf8)) in.keys.push_back(k);
}

}  // namespace

// Takes over the descriptor, so it must be closed on every way out. The mapping stays valid after
// the close.
void WaylandHost::Impl::OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd,
                                 uint32_t size) {
  Impl& self = Of(data);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || self.xkb == nullptr) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap =
      xkb_keymap_new_from_string(self.xkb, static_cast<const char*>(text),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  // The old state and keymap go only once the new keymap has compiled; text that cannot be parsed
  // leaves the former layout in use.
  if (self.xkb_state_) xkb_state_unref(self.xkb_state_);
  if (self.keymap) xkb_keymap_unref(self.keymap);
  self.keymap = keymap;
  self.xkb_state_ = xkb_state_new(keymap);
}

void WaylandHost::Impl::OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface*,
                                        wl_array*) {
  Of(data).ForgetHeldKeys();
}

void WaylandHost::Impl::OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
  Of(data).ForgetHeldKeys();
}

// Run on both gaining and losing focus. A key let go while another window has the focus sends no
// release here, so without this it would repeat on, and a stale Alt would keep alt_keys_down from
// ever emptying. A half-typed dead key is dropped too.
void WaylandHost::Impl::ForgetHeldKeys() {
  repeat_key = 0;
  alt_keys_down.clear();
  if (composer) composer->Reset();
}

void WaylandHost::Impl::OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key,
                              uint32_t state) {
  Impl& self = Of(data);
  if (self.xkb_state_ == nullptr) return;
  const xkb_keycode_t code = key + 8;  // evdev codes to XKB's
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    self.OnKeyPress(code, false);
    // The latest repeating key takes over from the one before. A key that does not repeat, usually
    // Shift, leaves the running repetition alone.
    if (xkb_keymap_key_repeats(self.keymap, code) && self.repeat_rate > 0) {
      self.repeat_key = code;
      self.next_repeat_ms = self.Now() + self.repeat_delay_ms;
    }
    return;
  }
  if (self.repeat_key == code) self.repeat_key = 0;
  // Only the last Alt to go up sends kAltRelease: with both held, the first release sends nothing.
  // Codes are kept rather than keysyms, because a key's keysym may differ between its press and
  // its release.
  if (self.alt_keys_down.erase(code) > 0 && self.alt_keys_down.empty()) {
    self.gathered.keys.push_back({HostKey::kAltRelease, 0, KeyMods::kNone});
  }
}

void WaylandHost::Impl::OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                                    uint32_t latched, uint32_t locked, uint32_t group) {
  Impl& self = Of(data);
  // The state learns of modifiers only from here, never from key events, so OnKeyPress reads them
  // as the compositor last sent them.
  if (self.xkb_state_) {
    xkb_state_update_mask(self.xkb_state_, depressed, latched, locked, 0, 0, group);
  }
}

void WaylandHost::Impl::OnRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
  Impl& self = Of(data);
  // A rate of 0 turns repetition off: OnKey then arms nothing and RepeatHeldKey returns at once.
  self.repeat_rate = rate;
  self.repeat_delay_ms = delay;
}

const wl_keyboard_listener WaylandHost::Impl::kKeyboardListener = {
    &OnKeymap, &OnKeyboardEnter, &OnKeyboardLeave, &OnKey, &OnModifiers, &OnRepeatInfo};

bool WaylandHost::Impl::ModActive(const char* name) const {
  // The call gives -1 for a modifier the keymap does not have, hence the test for more than 0.
  return xkb_state_mod_name_is_active(xkb_state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

KeyMods WaylandHost::Impl::ModsNow() const {
  KeyMods m = KeyMods::kNone;
  if (ModActive(XKB_MOD_NAME_SHIFT)) m = m | KeyMods::kShift;
  if (ModActive(XKB_MOD_NAME_CTRL)) m = m | KeyMods::kCtrl;
  if (ModActive(XKB_MOD_NAME_ALT)) m = m | KeyMods::kAlt;
  return m;
}

// Reads level 0 of the key on its current layout, so Shift and Caps Lock do not count:
// Ctrl+Shift+T still gives 't'.
uint32_t WaylandHost::Impl::PlainKeysym(xkb_keycode_t code) const {
  const xkb_layout_index_t layout = xkb_state_key_get_layout(xkb_state_, code);
  const xkb_keysym_t* syms = nullptr;
  const int n = xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms);
  return n > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

bool WaylandHost::Impl::IsSaveScreenKey(uint32_t keysym, xkb_keycode_t code, KeyMods mods) const {
  if (keysym == XKB_KEY_Print) return true;
  // Ctrl must be the only modifier ModsNow reports; Ctrl+Shift+S goes on as an ordinary key.
  return mods == KeyMods::kCtrl && PlainKeysym(code) == XKB_KEY_s;
}

void WaylandHost::Impl::OnKeyPress(xkb_keycode_t code, bool repeated) {
  const uint32_t keysym = xkb_state_key_get_one_sym(xkb_state_, code);
  const KeyMods mods = ModsNow();
  if (wayland::IsAltKey(keysym) && !repeated) alt_keys_down.insert(code);
  if (IsSaveScreenKey(keysym, code, mods)) {
    // Repeats are swallowed as well, so holding the key saves one picture.
    if (!repeated) SaveScreen();
    return;
  }
  const bool alt_or_ctrl = HasMod(mods, KeyMods::kAlt) || HasMod(mods, KeyMods::kCtrl);
  KeyComposer::Result composed;
  // Fed before the non-text lookup, so the composer also sees keys such as Escape or the arrows.
  // Repeats and Alt or Ctrl combinations never reach it.
  if (composer && !alt_or_ctrl && !repeated) composed = composer->Feed(keysym);
  if (!composed.refusal.empty()) console.WriteError(composed.refusal + "\n");
  if (const std::optional<KeyPress> key = wayland::NonTextKey(keysym, mods)) {
    gathered.keys.push_back(*key);
    return;
  }
  // Alt and Ctrl combinations go by the key's meaning on the current layout (Alt+T is 't'
  // wherever T is); plain text comes with Shift and dead keys applied.
  if (alt_or_ctrl) {
    const uint32_t plain = xkb_keysym_to_utf32(PlainKeysym(code));
    // A key without a character gives 0 and is dropped here along with the control codes.
    if (plain >= 0x20 && plain < 0x110000) {
      gathered.keys.push_back({HostKey::kCharacter, static_cast<char32_t>(plain), mods});
    }
    return;
  }
  // Swallowing holds back text alone; a non-text key has already been queued above.
  if (composed.verdict == KeyComposer::Verdict::kSwallow) return;
  if (composed.verdict == KeyComposer::Verdict::kComposed) {
    PushText(composed.text, gathered);
    return;
  }
  char text[16];
  // Keys that make no text, such as Shift alone, give 0 bytes and queue nothing.
  if (xkb_state_key_get_utf8(xkb_state_, code, text, sizeof text) > 0) PushText(text, gathered);
}

void WaylandHost::Impl::RepeatHeldKey() {
  if (repeat_key == 0 || repeat_rate <= 0 || xkb_state_ == nullptr) return;
  const double interval = 1000.0 / repeat_rate;
  // Makes up for repeats missed since the last call: at 25 a second the interval is 40 ms, so a
  // call 100 ms past the due time sends three and leaves the next due 20 ms ahead. Eight is the
  // most one call sends.
  for (int i = 0; Now() >= next_repeat_ms && i < 8; ++i) {
    OnKeyPress(repeat_key, true);
    next_repeat_ms += interval;
  }
  // After a long stall the rest of the backlog is dropped instead of bursting out over the
  // following calls.
  if (Now() >= next_repeat_ms) next_repeat_ms = Now() + interval;
}

}  // namespace rastex
