// Typed text as the keyboard the PC knows.
#pragma once

#include <string_view>
#include <vector>

#include "platform/host.h"

namespace rastex {

// Text input as typed characters. Text that is not UTF-8 (some input paths hand over Latin-1 in a
// non-UTF-8 locale) is taken byte by byte as Latin-1; control characters are left out.
std::vector<KeyPress> TextPresses(std::string_view utf8);

}  // namespace rastex
