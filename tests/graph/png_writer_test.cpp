// PNG and raw-dump writers: decoded pixels match the frame through the DAC, text chunks arrive,
// and the bytes are the same from run to run.
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rastex {
namespace {

// Pixels lie row by row without padding, three bytes each, so (x, y) starts at (y * width + x) *
// 3. Text pairs keep the order in which libpng lists them.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  std::vector<std::pair<std::string, std::string>> text;
};

// A read position in a buffer it does not own; the buffer must outlive the decoding.
struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

// libpng expects exactly n bytes from this callback. png_error does not return: it jumps back to
// the setjmp in Decode, so the copy below never runs past the buffer.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->at + n > r->bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
}

// Decoded with libpng's own reader, expanded to 8-bit RGB.
bool Decode(const std::vector<uint8_t>& bytes, Decoded& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Reader reader{&bytes, 0};
  // Reached a second time, with a nonzero value, when libpng reports an error. The output may then
  // be partly filled, so callers must go by the return value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  // Applies the conversions requested above to the info, so the channel count checked below is
  // that of the converted rows.
  png_read_update_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  if (png_get_channels(png, info) != 3) png_error(png, "not RGB");
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    png_read_row(png, out.rgb.data() + static_cast<size_t>(y) * out.width * 3, nullptr);
  }
  // Reads on past the pixel data, so text chunks placed after the image are found too.
  png_read_end(png, info);
  png_textp text = nullptr;
  const int n = png_get_text(png, info, &text, nullptr);
  // The strings belong to the info structure and must be copied before it is destroyed.
  for (int i = 0; i < n; ++i) out.text.emplace_back(text[i].key, text[i].text);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

class PngWriterTest : public ::testing::Test {
 protected:
  PngWriterTest() : surface_(37, 11) {
    for (int y = 0; y < surface_.height(); ++y) {
      for (int x = 0; x < surface_.width(); ++x) {
        // Neighbours differ along both axes, so swapped or shifted rows show up: (5, 2) holds 35 +
        // 26 = 61.
        surface_.Row(y)[x] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
      }
    }
    for (int i = 0; i < 256; ++i) {
      // Each channel follows its own formula, so swapped channels are noticed: entry 10 is (10,
      // 30, 53).
      dac_.Entry(i)[0] = static_cast<uint8_t>(i & 63);
      dac_.Entry(i)[1] = static_cast<uint8_t>((i * 3) & 63);
      dac_.Entry(i)[2] = static_cast<uint8_t>(63 - (i & 63));
    }
  }
  Surface surface_;
  DacPalette dac_;
};

TEST_F(PngWriterTest, DecodedPixelsAreTheDacColoursOfTheIndices) {
  const std::vector<PngText> text = {{"Software", "rastex"}, {"Mode", "640x480"}};
  const std::vector<uint8_t> png = EncodePng(surface_, dac_, text);
  ASSERT_FALSE(png.empty());
  Decoded d;
  ASSERT_TRUE(Decode(png, d));
  ASSERT_EQ(d.width, 37);
  ASSERT_EQ(d.height, 11);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const uint8_t* e = dac_.Entry(surface_.At(x, y));
      const uint8_t* p = &d.rgb[(static_cast<size_t>(y) * d.width + x) * 3];
      for (int c = 0; c < 3; ++c) ASSERT_EQ(p[c], DacTo8Bit(e[c])) << x << "," << y;
    }
  }
  ASSERT_EQ(d.text.size(), 2u);
  EXPECT_EQ(d.text[0], (std::pair<std::string, std::string>{"Software", "rastex"}));
  EXPECT_EQ(d.text[1].second, "640x480");
  // Scaling must reach full white: a plain shift by two bits would give 252 for 63, and 84 instead
  // of 85 for 21.
  EXPECT_EQ(DacTo8Bit(63), 255);
  EXPECT_EQ(DacTo8Bit(0), 0);
  EXPECT_EQ(DacTo8Bit(21), 85);
}

TEST_F(PngWriterTest, OutputIsTheSameEveryRunAndFileMatchesMemory) {
  const std::vector<uint8_t> a = EncodePng(surface_, dac_);
  const std::vector<uint8_t> b = EncodePng(surface_, dac_);
  EXPECT_EQ(a, b);
  const std::string path = ::testing::TempDir() + "/rastex_png_writer_test.png";
  std::string error;
  ASSERT_TRUE(WritePngFile(path, surface_, dac_, {}, &error)) << error;
  std::ifstream f(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)),
                                  std::istreambuf_iterator<char>());
  // Both were written without text chunks, so they can be equal byte for byte.
  EXPECT_EQ(file, a);
  std::remove(path.c_str());
}

TEST_F(PngWriterTest, FailuresSaySo) {
  std::string error;
  EXPECT_TRUE(EncodePng(Surface(), dac_, {}, &error).empty());
  EXPECT_FALSE(error.empty());
  // Emptied so that the message checked below can only come from WritePngFile.
  error.clear();
  EXPECT_FALSE(WritePngFile("/nonexistent-dir/x.png", surface_, dac_, {}, &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

TEST_F(PngWriterTest, RawDumpIsSizeThenIndices) {
  const std::vector<uint8_t> raw = EncodeRawDump(surface_);
  // Four header bytes, width then height with the low byte first, followed by one byte per pixel.
  ASSERT_EQ(raw.size(), 4u + 37 * 11);
  EXPECT_EQ(raw[0], 37);
  EXPECT_EQ(raw[1], 0);
  EXPECT_EQ(raw[2], 11);
  EXPECT_EQ(raw[3], 0);
  // Column 5 of row 2 lies at 4 + 74 + 5 = 83.
  EXPECT_EQ(raw[4 + 2 * 37 + 5], surface_.At(5, 2));
  // A width above 255 is needed to test the high byte: 300 is stored as 44, 1.
  Surface wide(300, 2);
  const std::vector<uint8_t> w = EncodeRawDump(wide);
  EXPECT_EQ(w[0], 300 & 255);
  EXPECT_EQ(w[1], 300 >> 8);
}

}  // namespace
}  // namespace rastex
