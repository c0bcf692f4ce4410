// Blocks of VGA DAC registers through the video BIOS (INT 10h 1012h / 1017h), and the DAC's
// width through the VESA BIOS (4F08h).
#pragma once

#include <cstdint>

#include "frame/program.h"

namespace rastex {

// Registers 0..254 (255 is neither saved nor restored).
void ReadPalette(Program& p, DacPalette& palette);
void WritePalette(Program& p, const DacPalette& palette);
// `count` registers from `first`, moved to / from the start of `palette` (entry 0 holds
// register `first`), as the BIOS call does with its buffer.
void ReadPaletteRange(Program& p, int first, int count, DacPalette& palette);
void WritePaletteRange(Program& p, int first, int count, const DacPalette& palette);

// Switches the DAC to `bits` per primary (6 or 8). False when the BIOS refuses, or there is no
// VESA BIOS to ask; the width is then unchanged.
bool SetDacWidth(Program& p, int bits);
// Bits per primary the DAC has now: 6 without a VESA BIOS to ask.
int DacWidth(Program& p);

}  // namespace rastex
