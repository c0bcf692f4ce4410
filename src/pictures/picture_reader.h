// Reads the PCX pictures appended behind the program's load image and draws them line by line.
#pragma once

#include <cstdint>
#include <string>

#include "frame/program.h"
#include "platform/file/read_file.h"

namespace rastex {

inline constexpr uint16_t kTextSampleOffset = 0;
inline constexpr uint16_t kTitlePictureOffset = 14457;

// Sets `file_size` and `image_end`, the end of the load image: from an MZ header's page counts,
// or from a little-endian ELF header (32 or 64 bit) the later of the end of the section header
// table and the end of the last section; 0 for a file with neither header. True when the two
// differ, i.e. something may follow the load image.
bool FindAppendedData(const ByteSource& file, uint32_t& file_size, uint32_t& image_end);

// Draws the picture at `offset` behind the load image of the program file with its top-left
// pixel at (x, y); positive false inverts every pixel value; `palette` receives the picture's
// palette. A program file that is missing shows nothing; one that cannot be read is said on
// stderr, and shows nothing either.
void ReadAppendedPicture(Program& p, uint16_t offset, int x, int y, bool positive,
                         DacPalette& palette);
// The same from bytes already open.
void ReadAppendedPicture(Program& p, const ByteSource& file, uint16_t offset, int x, int y,
                         bool positive, DacPalette& palette);

}  // namespace rastex
