// The text of rastex-shot --help.
#pragma once

namespace rastex::shot {

extern const char* const kHelp;

}  // namespace rastex::shot
