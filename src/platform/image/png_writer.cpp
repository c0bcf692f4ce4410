/*
 * Turns a frame of palette indices into bytes in memory, as a PNG or as a plain dump, and hands
 * them to SaveFile for the variants that write to disk. EncodePng owns the colour table, row
 * buffer, text array and output vector, and RunEncoder drives libpng through pointers to them.
 * Encoded bytes arrive through WriteToSink; an error stores its message and jumps back into
 * RunEncoder, which returns false.
 */
#include "platform/image/png_writer.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file/save_file.h"

namespace rastex {
namespace {

struct Sink {
  std::vector<uint8_t>* out;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + length);
}

// Memory needs no flushing, but libpng given a null flush function would use its own, which treats
// the io pointer as a FILE.
void FlushSink(png_structp /*png*/) {}

// libpng reports errors by longjmp; the message is kept for the caller.
void OnPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text != nullptr) *text = message;
  // libpng does not allow an error handler to return, so control goes back to the setjmp in
  // RunEncoder.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Everything libpng may longjmp over lives in the caller; this frame holds only plain values.
struct EncodeJob {
  const Surface* surface;
  const std::array<std::array<uint8_t, 3>, 256>* rgb;
  png_text* chunks;
  int chunk_count;
  uint8_t* row;
  Sink* sink;
  std::string* message;
};

bool RunEncoder(const EncodeJob& job) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, job.message, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in a call below returns here a second time with a non-zero value. png and info
  // are not changed between setjmp and the final destroy, so they still hold their values after
  // the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const Surface& surface = *job.surface;
  png_set_write_fn(png, job.sink, WriteToSink, FlushSink);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()),
               static_cast<png_uint_32>(surface.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.chunk_count > 0) png_set_text(png, info, job.chunks, job.chunk_count);
  png_write_info(png, info);
  for (int y = 0; y < surface.height(); ++y) {
    const uint8_t* src = surface.Row(y);
    for (int x = 0; x < surface.width(); ++x) {
      // An index byte cannot exceed 255, so it fits the 256-entry table; pixel 2 fills row bytes 6
      // to 8.
      std::memcpy(job.row + static_cast<size_t>(x) * 3, (*job.rgb)[src[x]].data(), 3);
    }
    png_write_row(png, job.row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Surface& surface, const DacPalette& dac,
                               std::span<const PngText> text, std::string* error) {
  std::vector<uint8_t> out;
  if (surface.empty()) {
    if (error != nullptr) *error = "PNG: the frame is empty";
    return out;
  }
  std::array<std::array<uint8_t, 3>, 256> rgb{};
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) rgb[i][c] = dac.To8Bit(dac.Entry(i)[c]);
  }
  std::vector<uint8_t> row(static_cast<size_t>(surface.width()) * 3);
  std::vector<png_text> chunks(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
    // png_text takes non-const pointers; these point into `text`, whose strings must stay alive
    // until RunEncoder returns.
    chunks[i].key = const_cast<char*>(text[i].key.c_str());
    chunks[i].text = const_cast<char*>(text[i].value.c_str());
    chunks[i].text_length = text[i].value.size();
  }
  std::string message;
  Sink sink{&out};
  const EncodeJob job{&surface,   &rgb,  chunks.data(), static_cast<int>(chunks.size()),
                      row.data(), &sink, &message};
  if (!RunEncoder(job)) {
    if (error != nullptr) {
      *error = "PNG: " + (message.empty() ? std::string("encoder failed") : message);
    }
    // Bytes written before the error are dropped, so the caller does not get half a PNG.
    return {};
  }
  return out;
}

bool WritePngFile(const std::string& path, const Surface& surface, const DacPalette& dac,
                  std::span<const PngText> text, std::string* error) {
  const std::vector<uint8_t> bytes = EncodePng(surface, dac, text, error);
  if (bytes.empty()) return false;
  return SaveFile(path, bytes, error);
}

std::vector<uint8_t> EncodeRawDump(const Surface& surface) {
  std::vector<uint8_t> out;
  out.reserve(4 + surface.pixels().size());
  const auto w = static_cast<uint16_t>(surface.width());
  const auto h = static_cast<uint16_t>(surface.height());
  // Low byte first: a width of 800 (0320h) gives 20h, then 03h.
  out.push_back(static_cast<uint8_t>(w & 0xFF));
  out.push_back(static_cast<uint8_t>(w >> 8));
  out.push_back(static_cast<uint8_t>(h & 0xFF));
  out.push_back(static_cast<uint8_t>(h >> 8));
  out.insert(out.end(), surface.pixels().begin(), surface.pixels().end());
  return out;
}

bool WriteRawDumpFile(const std::string& path, const Surface& surface, std::string* error) {
  return SaveFile(path, EncodeRawDump(surface), error);
}

}  // namespace rastex
