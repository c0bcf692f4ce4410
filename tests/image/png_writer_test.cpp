// PNG and raw-dump writers: decoded pixels match the frame through the DAC, text chunks arrive,
// and the bytes are the same from run to run.
#include "platform/image/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "support/png_decode.h"
#include "support/temp_dir.h"

namespace rastex {
namespace {

using testing::DecodedPng;
using testing::DecodeRgbPng;

// Gives the tests a small frame and a six-bit palette. The odd width of 37 is no multiple of four,
// so a row padded or read at the wrong stride shifts the pixels and shows.
class PngWriterTest : public ::testing::Test {
 protected:
  PngWriterTest() : surface_(37, 11) {
    for (int y = 0; y < surface_.height(); ++y) {
      for (int x = 0; x < surface_.width(); ++x) {
        // Neighbours differ along both axes, and the mask wraps the sum: the last pixel, (36, 10),
        // is 252 + 130 = 382, stored as 126.
        surface_.Row(y)[x] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
      }
    }
    for (int i = 0; i < 256; ++i) {
      // The channels run differently so that swapped ones are noticed: entry 100 is 36, 44, 27.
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
  DecodedPng d;
  ASSERT_TRUE(DecodeRgbPng(png, d));
  ASSERT_EQ(d.width, 37);
  ASSERT_EQ(d.height, 11);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const uint8_t* e = dac_.Entry(surface_.At(x, y));
      // Decoded rows follow each other without padding, three bytes to a pixel: (5, 2) starts at
      // (2 * 37 + 5) * 3 = 237.
      const uint8_t* p = &d.rgb[(static_cast<size_t>(y) * d.width + x) * 3];
      for (int c = 0; c < 3; ++c) ASSERT_EQ(p[c], DacTo8Bit(e[c])) << x << "," << y;
    }
  }
  ASSERT_EQ(d.text.size(), 2u);
  EXPECT_EQ(d.text[0], (std::pair<std::string, std::string>{"Software", "rastex"}));
  EXPECT_EQ(d.text[1].second, "640x480");
  EXPECT_EQ(DacTo8Bit(63), 255);
  EXPECT_EQ(DacTo8Bit(0), 0);
  // Six-bit values are scaled by 255 / 63, so 21 becomes exactly 85 and full brightness reaches
  // 255. A shift by two bits would give 84 and 252.
  EXPECT_EQ(DacTo8Bit(21), 85);
}

TEST_F(PngWriterTest, AnEightBitDacGivesItsValuesExactly) {
  DacPalette dac;
  // With eight bits the entries are already in the range of the PNG and must not be scaled.
  dac.bits = 8;
  for (int i = 0; i < 256; ++i) {
    dac.Entry(i)[0] = static_cast<uint8_t>(i);
    dac.Entry(i)[1] = static_cast<uint8_t>(255 - i);
    dac.Entry(i)[2] = static_cast<uint8_t>(i * 7);
  }
  const std::vector<uint8_t> png = EncodePng(surface_, dac);
  DecodedPng d;
  ASSERT_TRUE(DecodeRgbPng(png, d));
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const uint8_t* e = dac.Entry(surface_.At(x, y));
      const uint8_t* p = &d.rgb[(static_cast<size_t>(y) * d.width + x) * 3];
      ASSERT_EQ(std::memcmp(p, e, 3), 0) << x << "," << y;
    }
  }
}

TEST_F(PngWriterTest, OutputIsTheSameEveryRunAndFileMatchesMemory) {
  const std::vector<uint8_t> a = EncodePng(surface_, dac_);
  const std::vector<uint8_t> b = EncodePng(surface_, dac_);
  EXPECT_EQ(a, b);
  const std::string path = (testing::PrivateTempDir() / "png_writer_test.png").string();
  std::string error;
  // The file gets no text chunks, just as the images in memory have none, so the bytes can be
  // compared whole.
  ASSERT_TRUE(WritePngFile(path, surface_, dac_, {}, &error)) << error;
  std::ifstream f(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)),
                                  std::istreambuf_iterator<char>());
  EXPECT_EQ(file, a);
  std::remove(path.c_str());
}

TEST_F(PngWriterTest, FailuresSaySo) {
  std::string error;
  // A surface without pixels cannot be encoded; the empty result marks the failure and the message
  // gives the reason.
  EXPECT_TRUE(EncodePng(Surface(), dac_, {}, &error).empty());
  EXPECT_FALSE(error.empty());
  // Cleared so that the next check cannot pass on the first message.
  error.clear();
  EXPECT_FALSE(WritePngFile("/nonexistent-dir/x.png", surface_, dac_, {}, &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

TEST_F(PngWriterTest, RawDumpIsSizeThenIndices) {
  const std::vector<uint8_t> raw = EncodeRawDump(surface_);
  // Four bytes of size, then one byte for each of the 407 pixels.
  ASSERT_EQ(raw.size(), 4u + 37 * 11);
  EXPECT_EQ(raw[0], 37);
  EXPECT_EQ(raw[1], 0);
  EXPECT_EQ(raw[2], 11);
  EXPECT_EQ(raw[3], 0);
  // Row 2, column 5 lies at 4 + 74 + 5 = 83, after the header and two full rows.
  EXPECT_EQ(raw[4 + 2 * 37 + 5], surface_.At(5, 2));
  Surface wide(300, 2);
  const std::vector<uint8_t> w = EncodeRawDump(wide);
  // Sizes are two bytes each, low byte first: 300 is 44 + 1 * 256. A width of 37 alone would not
  // show a lost high byte.
  EXPECT_EQ(w[0], 300 & 255);
  EXPECT_EQ(w[1], 300 >> 8);
}

}  // namespace
}  // namespace rastex
