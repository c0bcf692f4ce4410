// Reads the PCX pictures appended behind the program's load image and draws them line by line.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "frame/program.h"

namespace rastex {

inline constexpr uint16_t kTextSampleOffset = 0;
inline constexpr uint16_t kTitlePictureOffset = 14457;

// Opens `path` into `file` (left open for the caller), sets `file_size` and `image_end`, the end
// of the load image: from an MZ header's page counts, or from a little-endian ELF header (32 or
// 64 bit) the later of the end of the section header table and the end of the last section; 0
// for a file with neither header. True when the two differ, i.e. something may follow the load
// image. A file that cannot be opened gives false with both outputs 0.
bool FindAppendedData(const std::string& path, std::ifstream& file, uint32_t& file_size,
                      uint32_t& image_end);

// Draws the picture at `offset` behind the load image with its top-left pixel at (x, y);
// positive false inverts every pixel value; `palette` receives the picture's palette.
void ReadAppendedPicture(Program& p, uint16_t offset, int x, int y, bool positive,
                         DacPalette& palette);

}  // namespace rastex
