// Names from outside (the environment, the file system, the command line) as they may go to a
// terminal: a control character in a name would otherwise reach it as a command (an escape
// sequence retitles or recolours it, a carriage return hides what came before).
#pragma once

#include <string>
#include <string_view>

namespace rastex {

// `text` with every control character (C0, DEL and, written in UTF-8, C1) as \xHH or \u00HH,
// and every byte that is not part of well-formed UTF-8 as \xHH. Printable text, UTF-8 included,
// stays as it is; so does a backslash. The result holds no control character, so escaping it
// again changes nothing.
std::string EscapeControls(std::string_view text);

}  // namespace rastex
