// Placeholder until this pattern is built; its owner replaces this file.
#include "patterns/pump.h"

namespace rastex {

void ShowPumpImage(Program&) {}

}  // namespace rastex
