/*
 * Walks the text from the front, copying printable characters and writing the rest as hex escapes.
 * DecodeUtf8 judges every byte from 80h up.
 */
#include "platform/text/printable.h"

#include <array>
#include <cstdint>

#include "platform/text/utf8.h"

namespace rastex {
namespace {

// Writes exactly `digits` digits, highest first: 1Bh with two digits gives "1b".
void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto lead = static_cast<uint8_t>(text[0]);
    if (lead < 0x20 || lead == 0x7F) {
      AppendHex(out, "\\x", lead, 2);
      text.remove_prefix(1);
      continue;
    }
    if (lead < 0x80) {
      out += text[0];
      text.remove_prefix(1);
      continue;
    }
    const Utf8Char c = DecodeUtf8(text);
    const size_t length = c.length;
    // Only the lead byte is escaped, whatever length was decoded; the bytes after it are examined
    // afresh. E2 82 41 becomes "\xe2\x82A", so the letter survives.
    if (!c.well_formed) {
      AppendHex(out, "\\x", lead, 2);
      // After C2 the second byte equals the code point: C2 9B is U+009B.
      text.remove_prefix(1);
    } else if (length == 2 && lead == 0xC2 && static_cast<uint8_t>(text[1]) < 0xA0) {
      AppendHex(out, "\\u", static_cast<uint8_t>(text[1]), 4);  // C1: U+0080 to U+009F
      text.remove_prefix(2);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace rastex
