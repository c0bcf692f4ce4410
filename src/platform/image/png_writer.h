// Leaf writers for frames: PNG (8-bit RGB through the DAC, optional text chunks) and a raw dump
// of the colour indices. Each encodes into memory; the file variants sit on top. Output is the
// same byte for byte from run to run (no time chunk).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/video/surface.h"

namespace rastex {

struct PngText {
  std::string key;  // 1 to 79 Latin-1 characters
  std::string value;
};

// The frame as an 8-bit RGB PNG, each pixel's colour from its DAC register (6-bit values scaled
// to 8 with DacTo8Bit, 8-bit ones as they are). An empty vector, with `error` set, on failure.
std::vector<uint8_t> EncodePng(const Surface& surface, const DacPalette& dac,
                               std::span<const PngText> text = {}, std::string* error = nullptr);

// The file variants write through SaveFile: whole or not at all, replacing `path`; a failure's
// `error` names the path and the reason.
bool WritePngFile(const std::string& path, const Surface& surface, const DacPalette& dac,
                  std::span<const PngText> text = {}, std::string* error = nullptr);

// Raw dump: width and height as 16-bit little-endian words, then one index byte per pixel, row
// by row.
std::vector<uint8_t> EncodeRawDump(const Surface& surface);

bool WriteRawDumpFile(const std::string& path, const Surface& surface,
                      std::string* error = nullptr);

}  // namespace rastex
