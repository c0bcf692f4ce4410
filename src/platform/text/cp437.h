// Text in the program is held in code page 437, the PC's character set; sources and the
// terminal speak UTF-8. These convert between the two.
#pragma once

#include <string>
#include <string_view>

namespace rastex {

// UTF-8 to CP437. Characters without a CP437 form become '?'.
std::string Cp437(std::string_view utf8);

// CP437 to UTF-8 (control bytes other than CR, LF, BEL, BS, TAB, ESC map to their glyphs).
std::string Utf8FromCp437(std::string_view cp437);

// The Unicode code point of one CP437 byte (its glyph, also for bytes below 20h).
char32_t UnicodeFromCp437(unsigned char c);

// The CP437 byte for a code point, or -1 when there is none.
int Cp437FromUnicode(char32_t u);

}  // namespace rastex
