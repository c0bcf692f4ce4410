// The VESA BIOS calls: controller information (4F00h) and mode information (4F01h), whose
// answers land in Program::vesa.info / Program::vesa.mode, and the monitor's EDID (4F15h).
#pragma once

#include <cstdint>
#include <vector>

#include "frame/program.h"

namespace rastex {

bool QueryVbeInfo(Program& p);
bool QueryModeInfo(Program& p, uint16_t mode);
// The base block and the extension blocks it announces, as far as the monitor sends them; empty
// when the BIOS reads no EDID.
std::vector<uint8_t> ReadMonitorEdid(Program& p);

}  // namespace rastex
