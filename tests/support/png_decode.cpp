/*
 * Decodes a PNG held in memory by letting libpng pull its bytes through ReadFromMemory, with
 * libpng's errors and the format check here both ending in one cleanup branch that returns false.
 */
#include "support/png_decode.h"

#include <png.h>

#include <algorithm>

namespace rastex::testing {
namespace {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when n bytes are left.
  if (r->at + n > r->bytes->size()) png_error(png, "truncated");
  std::copy_n(r->bytes->data() + r->at, n, out);
  r->at += n;
}

}  // namespace

bool DecodeRgbPng(const std::vector<uint8_t>& bytes, DecodedPng& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{&bytes, 0};
  // png_error jumps back to this point, with a nonzero value that enters the branch.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
    png_error(png, "not 8-bit RGB");
  }
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    png_read_row(png, out.rgb.data() + static_cast<size_t>(y) * out.width * 3, nullptr);
  }
  // Also reads the chunks after the pixels, so text stored there is found below.
  png_read_end(png, info);
  png_textp text = nullptr;
  const int n = png_get_text(png, info, &text, nullptr);
  out.text.clear();
  // The text belongs to info, so it is copied before info is destroyed.
  for (int i = 0; i < n; ++i) out.text.emplace_back(text[i].key, text[i].text);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace rastex::testing
