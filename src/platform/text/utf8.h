// UTF-8, read and written in one place, so that every caller agrees on what is well-formed:
// shortest form, no surrogates, nothing above U+10FFFF. What to do with bytes that are not is
// each caller's own choice (a replacement character, '?', the byte as Latin-1, a refusal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rastex {

struct Utf8Char {
  char32_t code_point = 0;  // U+FFFD when the bytes are not well-formed
  // Bytes the character takes. When not well-formed: the lead byte and the bytes after it that
  // still fitted, so one broken sequence counts once; always at least 1.
  size_t length = 0;
  bool well_formed = false;
};

// The character at the front of `bytes`, which must not be empty.
Utf8Char DecodeUtf8(std::string_view bytes);

// How many bytes a character that starts with `lead` takes (1 to 4), or 0 for a byte that starts
// none (a continuation byte, C0, C1, F5 to FF).
int Utf8SequenceLength(uint8_t lead);

// Appends `code_point` (a Unicode scalar value) in UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace rastex
