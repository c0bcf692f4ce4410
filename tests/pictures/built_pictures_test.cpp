// The two pictures the build makes, and the executables that carry them behind their load image.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "pcx_fixture.h"
#include "pictures/picture_reader.h"
#include "support/scenario.h"

namespace rastex::testing {
namespace {

const std::string kTextSamplePath = RASTEX_BINARY_DIR "/generated/text_sample.pcx";
const std::string kTitlePath = RASTEX_BINARY_DIR "/generated/title.pcx";

TEST(TextSampleTest, HasTheLayoutTheTextScreenTiles) {
  const Bytes file = ReadWholeFile(kTextSamplePath);
  ASSERT_EQ(file.size(), 14457u) << "the title picture's offset is this size";
  const DecodedPcx d = DecodePcx(file);
  EXPECT_EQ(d.version, 5);
  EXPECT_EQ(d.encoding, 1);
  EXPECT_EQ(d.bpp, 8);
  EXPECT_EQ(d.planes, 1);
  EXPECT_EQ(d.width, 379);
  EXPECT_EQ(d.height, 110);
  // Lines are padded to an even number of bytes, so 379 pixels take 380 bytes.
  EXPECT_EQ(d.bytes_per_line, 380);
  ASSERT_EQ(d.rows.size(), 110u);
  // The trailer is one mark byte and 256 * 3 palette bytes, 769 in all.
  EXPECT_EQ(d.encoded_end, file.size() - 769) << "the data must end where the trailer begins";
  EXPECT_EQ(d.palette.size(), 768u);

  // Counts black pixels within the 378 x 108 tile only, leaving out the border column, the padding
  // and the two repeated rows. Of its 40824 pixels, more than 2041 and fewer than 20412 must be
  // ink.
  int ink = 0;
  for (int y = 0; y < 110; ++y) {
    ASSERT_EQ(d.rows[y].size(), 380u) << "row " << y;
    EXPECT_EQ(d.rows[y][0], 0) << "border column, row " << y;
    // Includes the padding byte at x 379, which must be black or white as well.
    for (int x = 0; x < 380; ++x) {
      const uint8_t v = d.rows[y][x];
      ASSERT_TRUE(v == 0 || v == 255) << "value " << int{v} << " at " << x << "," << y;
      if (x >= 1 && x <= 378 && y < 108 && v == 0) ++ink;
    }
  }
  // The two rows below the tile repeat its first two, so the pattern continues across its lower
  // edge.
  EXPECT_EQ(d.rows[108], d.rows[0]);
  EXPECT_EQ(d.rows[109], d.rows[1]);
  // Text, not a blank or a black tile.
  EXPECT_GT(ink, 378 * 108 / 20);
  EXPECT_LT(ink, 378 * 108 / 2);
}

TEST(TitlePictureTest, IsFullSizeAndUsesTheWholePalette) {
  const Bytes file = ReadWholeFile(kTitlePath);
  const DecodedPcx d = DecodePcx(file);
  EXPECT_EQ(d.version, 5);
  EXPECT_EQ(d.encoding, 1);
  EXPECT_EQ(d.bpp, 8);
  EXPECT_EQ(d.planes, 1);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 480);
  EXPECT_EQ(d.bytes_per_line, 640);
  EXPECT_EQ(d.encoded_end + 769, file.size());
  ASSERT_EQ(d.palette.size(), 768u);
  std::set<uint8_t> used;
  // Gathers the colour numbers of every row; 256 different ones mean that no palette entry is
  // unused.
  for (const Bytes& row : d.rows) used.insert(row.begin(), row.end());
  EXPECT_EQ(used.size(), 256u);
  EXPECT_EQ(std::vector<uint8_t>(d.palette.end() - 3, d.palette.end()),
            std::vector<uint8_t>(3, 255))
      << "entry 255 white, as the program sets it";
}

// Text sample first, then the title picture: the title sits 14457 bytes behind the load image
// and the file ends with its palette.
TEST(CarrierTest, BuiltExecutablesCarryBothPictures) {
  const Bytes pictures = Concat({ReadWholeFile(kTextSamplePath), ReadWholeFile(kTitlePath)});
  for (const std::string program : {"rastex", "rastex-shot"}) {
    const std::string path = RASTEX_BINARY_DIR "/apps/" + program;
    const std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, nullptr);
    ASSERT_TRUE(file) << path;
    uint32_t size = 0, image_end = 0;
    // Finds where the load image ends from the executable's own headers; what lies behind that
    // point is the appended data.
    ASSERT_TRUE(FindAppendedData(*file, size, image_end)) << path;
    const Bytes exe = ReadWholeFile(path);
    ASSERT_EQ(size, exe.size());
    // Must hold before the comparison below, which walks the executable for as many bytes as the
    // pictures have and would otherwise run past its end.
    ASSERT_EQ(size - image_end, pictures.size()) << path;
    EXPECT_TRUE(std::equal(pictures.begin(), pictures.end(), exe.begin() + image_end)) << path;
  }
}

}  // namespace
}  // namespace rastex::testing
