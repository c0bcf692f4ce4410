// Reads a PNG back with libpng's own decoder, for tests that check what a writer produced.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rastex::testing {

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;                               // 3 bytes a pixel, row by row
  std::vector<std::pair<std::string, std::string>> text;  // tEXt chunks in file order

  std::map<std::string, std::string> TextMap() const { return {text.begin(), text.end()}; }
};

// False unless `bytes` are a complete, valid 8-bit RGB PNG.
bool DecodeRgbPng(const std::vector<uint8_t>& bytes, DecodedPng& out);

}  // namespace rastex::testing
