/*
 * Turns control characters and bytes that are not well-formed UTF-8 into visible hex escapes and
 * passes other characters through unchanged. One loop eats the view from the front. ASCII is
 * settled by its byte alone; from 0x80 up, the UTF-8 check's length decides how much is copied or
 * escaped.
 */
#include "platform/printable.h"

#include <array>
#include <cstdint>

namespace rastex {
namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  out += prefix;
  // Highest digit first: 0x9B with four digits shifts by 12, 8, 4 and 0, giving 009b.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

bool Continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `s` (shortest form, no
// surrogates, at most U+10FFFF), or 0 when there is none.
size_t Utf8Length(std::string_view s) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = at(0);
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be U+D800, the first surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Size is tested first, so a sequence cut short is not read past its end.
  if (s.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!Continuation(at(i))) return 0;
  }
  return length;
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
    const size_t length = Utf8Length(text);
    if (length == 0) {
      // Only one byte goes, so decoding resumes at the next: E2 82 41 gives \xe2\x82A.
      AppendHex(out, "\\x", lead, 2);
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
