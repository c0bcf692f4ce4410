// Reads the PCX pictures appended behind the program's load image and draws them line by line.
#pragma once

#include <cstdint>
#include <string>

#include "frame/program.h"

namespace rastex {

inline constexpr uint16_t kTextSampleOffset = 0;
inline constexpr uint16_t kTitlePictureOffset = 14457;

// Draws the picture at `offset` behind the load image with its top-left pixel at (x, y);
// positive false inverts every pixel value; `palette` receives the picture's palette.
void ReadAppendedPicture(Program& p, uint16_t offset, int x, int y, bool positive,
                         DacPalette& palette);

}  // namespace rastex
