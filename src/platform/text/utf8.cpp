/*
 * Decodes and encodes single UTF-8 characters. DecodeUtf8 takes the length from the lead byte,
 * checks each following byte against its range and gathers the bits; AppendUtf8 does the reverse.
 */
#include "platform/text/utf8.h"

namespace rastex {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The range the second byte must lie in after `lead`; the narrower ranges keep out overlong
// forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
struct SecondByteRange {
  uint8_t low = 0x80, high = 0xBF;
};
SecondByteRange SecondByteAfter(uint8_t lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      return {0x80, 0x9F};
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};
    default:
      return {};
  }
}

}  // namespace

// C0 and C1 could only start overlong two-byte forms, and leads above F4 would pass U+10FFFF, so
// they yield 0.
int Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Utf8Char DecodeUtf8(std::string_view bytes) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = at(0);
  const int length = Utf8SequenceLength(lead);
  if (length == 1) return {lead, 1, true};
  if (length == 0) return {kReplacement, 1, false};
  // The shift leaves the lead's payload bits: 1Fh for two bytes, 0Fh for three, 07h for four.
  char32_t code_point = lead & (0x7F >> length);
  const SecondByteRange second = SecondByteAfter(lead);
  for (size_t i = 1; i < static_cast<size_t>(length); ++i) {
    const uint8_t low = i == 1 ? second.low : 0x80;
    const uint8_t high = i == 1 ? second.high : 0xBF;
    // The size test must come first, as a truncated sequence has no byte to read. The offending
    // byte is not counted: E2 82 41 returns length 2, and 41 starts the next character.
    if (i >= bytes.size() || at(i) < low || at(i) > high) return {kReplacement, i, false};
    // Each byte adds six bits: E2 82 AC goes from 2 to 82h to 20ACh.
    code_point = code_point << 6 | (at(i) & 0x3F);
  }
  return {code_point, static_cast<size_t>(length), true};
}

void AppendUtf8(std::string& out, char32_t code_point) {
  const auto put = [&](uint32_t byte) { out += static_cast<char>(byte); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | code_point >> 6);
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | code_point >> 12);
    put(0x80 | (code_point >> 6 & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | code_point >> 18);
    put(0x80 | (code_point >> 12 & 0x3F));
    put(0x80 | (code_point >> 6 & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

}  // namespace rastex
