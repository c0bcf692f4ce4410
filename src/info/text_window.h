// A character-cell text window drawn in graphics mode with a scaled stroked font.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/program.h"

namespace rastex {

void SetTextViewport(Program& p);
void SetupTextCells(Program& p);
void GotoCell(Program& p, uint8_t column, uint8_t row);
void WriteLine(Program& p, std::string_view cp437);
void WriteWrapped(Program& p, std::string_view cp437);

}  // namespace rastex
