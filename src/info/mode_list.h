// The body of the VESA page: version, manufacturer and the graphics modes up to 8 bits.
#pragma once

#include <cstdint>
#include <string>

#include "frame/program.h"

namespace rastex {

void WriteModeList(Program& p);
std::string HexByte(uint8_t b);
std::string HexWord(uint16_t w);
std::string IntToStr(int32_t n);

}  // namespace rastex
