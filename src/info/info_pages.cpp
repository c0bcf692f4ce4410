// Placeholder until this pattern is built; its owner replaces this file.
#include "info/info_pages.h"

namespace rastex {

void DrawInfoPage(Program&, int16_t) {}

}  // namespace rastex
