// The VESA BIOS calls: controller information (4F00h) and mode information (4F01h), which answer
// with the 256-byte block the BIOS filled, and the monitor's EDID (4F15h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "frame/program.h"

namespace rastex {

using VbeBlock = std::array<uint8_t, 256>;

// The VbeInfoBlock, when a VESA BIOS answers with its signature.
std::optional<VbeBlock> QueryVbeInfo(Program& p);
// The ModeInfoBlock of `mode`, when the BIOS offers it.
std::optional<VbeBlock> QueryModeInfo(Program& p, uint16_t mode);
// The base block and the extension blocks it announces, as far as the monitor sends them; empty
// when the BIOS reads no EDID.
std::vector<uint8_t> ReadMonitorEdid(Program& p);

}  // namespace rastex
