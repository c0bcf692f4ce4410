/*
 * Writes a prefixed complaint to stderr, with its text passed through EscapeControls.
 */
#include "usage.h"

#include <iostream>

#include "platform/text/printable.h"

namespace rastex::shot {

void Complain(const std::string& message) {
  std::cerr << "rastex-shot: " << EscapeControls(message) << "\n";
}

}  // namespace rastex::shot
