/*
 * Decodes text one character at a time into key presses without modifiers.
 */
#include "platform/desktop/text_presses.h"

#include "platform/text/utf8.h"

namespace rastex {

std::vector<KeyPress> TextPresses(std::string_view utf8) {
  std::vector<KeyPress> out;
  for (std::string_view rest = utf8; !rest.empty();) {
    const Utf8Char c = DecodeUtf8(rest);
    const char32_t code = c.well_formed ? c.code_point : static_cast<uint8_t>(rest[0]);
    // A malformed byte advances by one, so the loop ends; a lone 0xE9 becomes U+00E9.
    rest.remove_prefix(c.well_formed ? c.length : 1);
    if (code >= 0x20 && code != 0x7F) out.push_back({HostKey::kCharacter, code, KeyMods::kNone});
  }
  return out;
}

}  // namespace rastex
