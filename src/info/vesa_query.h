// The two VESA BIOS calls: controller information (4F00h) and mode information (4F01h).
// Answers land in Program::vesa.info / Program::vesa.mode.
#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

bool QueryVbeInfo(Program& p);
bool QueryModeInfo(Program& p, uint16_t mode);

}  // namespace rastex
