/*
 * Checks how EDID bytes become an Edid with its modes, problems and key-value description, and how
 * EDID and maker-list files are read. Most tests start from a BaseBlock, change bytes or place
 * descriptors, append CTA-861 or DisplayID blocks through WithExtensions and hand the bytes to
 * Decode. Checksums are computed last, on a copy, so a change has to come before Seal or
 * WithExtensions. Results are compared as fields, as single lines of Describe, or as mode names,
 * whose order counts. The file tests work on a temporary file and on the shared list of hostile
 * files.
 */
#include "platform/edid/edid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/edid/describe.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace rastex::edid {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

// A valid EDID 1.4 base block: "AOC", product 5744, serial 1234567, week 11 of 2018, digital
// 8-bit DisplayPort, 34x19 cm, gamma 2.2, the preferred timing the native format, no timings,
// four dummy descriptors. Tests change what they look at and call Seal.
struct BaseBlock {
  // The block is kept unsealed: byte 127 stays 0 here, and only the copy that Seal returns carries
  // a checksum.
  Bytes b = Bytes(kBlockSize, 0);

  BaseBlock() {
    const uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), b.begin());
    b[8] = 0x05;  // A O C: 00001 01111 00011
    b[9] = 0xE3;
    // Product and serial are stored low byte first, unlike the maker's letters, which are packed
    // high byte first.
    b[10] = 0x70;  // 5744 = 0x1670
    b[11] = 0x16;
    b[12] = 0x87;  // 1234567 = 0x12D687
    b[13] = 0xD6;
    b[14] = 0x12;
    b[16] = 11;
    // Years count from 1990, so 28 is 2018.
    b[17] = 28;
    b[18] = 1;
    b[19] = 4;
    b[20] = 0xA5;  // digital, 8 bits, DisplayPort
    b[21] = 34;
    b[22] = 19;
    // Gamma is stored as value * 100 - 100: (120 + 100) / 100 = 2.2.
    b[23] = 120;
    // Bit 1 says that the first detailed timing is the native format; bit 0, continuous frequency,
    // is clear.
    b[24] = 0x02;
    // The eight standard timings take two bytes each; 0x01 0x01 marks one as unused. Zeros would
    // be another way to write that, tested further down.
    for (int i = 38; i < 54; ++i) b[i] = 0x01;
    // A descriptor whose pixel clock (its first two bytes) is 0 holds no timing but data of the
    // kind in byte 3; 0x10 is the dummy. The four slots of 18 bytes fill bytes 54 to 125, just
    // before the extension count and the checksum.
    for (int d = 0; d < 4; ++d) b[54 + d * 18 + 3] = 0x10;
  }
  // Overwrites a slot from 0 to 3 from its start. Fewer than 18 bytes leave the slot's old tail in
  // place; more would run into the next slot, as no length is checked.
  void Descriptor(int slot, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + 54 + slot * 18);
  }
  // Five header bytes leave room for 13 characters. "1670W" makes 10 bytes, then a line feed and
  // seven blanks fill the 18. A longer text would spill into whatever follows the slot.
  void Text(int slot, uint8_t tag, const std::string& text) {
    Bytes d = {0, 0, 0, tag, 0};
    for (char c : text) d.push_back(static_cast<uint8_t>(c));
    // A text of exactly 13 characters fills the descriptor and gets no line feed, which the
    // decoder has to accept.
    if (d.size() < 18) d.push_back(0x0A);
    while (d.size() < 18) d.push_back(0x20);
    Descriptor(slot, d);
  }
  // Leaves b as it is, so a test can seal, change another byte and seal again.
  Bytes Seal() const { return Sealed(b); }
  // Sets the last byte so that the 128 bytes from `at` add up to 0 modulo 256. The old checksum is
  // left out of the sum, so a sealed block may be sealed again. `at` picks one block within a
  // longer EDID, as 128 does for the first extension.
  static Bytes Sealed(Bytes block, size_t at = 0) {
    uint8_t sum = 0;
    for (size_t i = at; i < at + kBlockSize - 1; ++i) sum = static_cast<uint8_t>(sum + block[i]);
    // If the other bytes sum to 0x30, this stores 0xD0.
    block[at + kBlockSize - 1] = static_cast<uint8_t>(-sum);
    return block;
  }
};

// 1920x1080 at 148.5 MHz (60 Hz), 527x296 mm; `interlaced` makes it the 1080i field timing.
Bytes Dtd1080(bool interlaced = false) {
  // The clock is 0x1D01 * 10 kHz = 74.25 MHz, and the line counts are those of one field: 540
  // active and 22 blank. Bit 7 of the last byte marks interlacing. The expected 60.000 Hz needs
  // the extra half line: 74250000 / (2200 * 562.5) = 60, where 562 lines would give 60.053.
  if (interlaced) {
    return {0x01, 0x1D, 0x80, 0x18, 0x71, 0x1C, 0x16, 0x20, 0x58,
            0x2C, 0x25, 0x00, 0x0F, 0x28, 0x21, 0x00, 0x00, 0x9E};
  }
  // The clock is 0x3A02 * 10 kHz. The high bits of the sizes share bytes: 0x71 over 0x80 and 0x18
  // gives 0x780 = 1920 active and 0x118 = 280 blank. So 148500000 / (2200 * 1125) = 60 Hz.
  return {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
          0x2C, 0x45, 0x00, 0x0F, 0x28, 0x21, 0x00, 0x00, 0x1E};
}

// A detailed timing of `width` x `height` active pixels at `clock_khz`, with the given blanking.
Bytes Dtd(int width, int height, int clock_khz = 148500, int h_blank = 280, int v_blank = 45) {
  // The timing stores its clock in steps of 10 kHz, so the rest is cut off: 25175 kHz becomes
  // 2517.
  const int clock = clock_khz / 10;
  // Each size is split into a low byte and four high bits, so sizes and blanking must stay below
  // 4096. Sync and image size are fixed, whatever the resolution asked for.
  return {static_cast<uint8_t>(clock & 0xFF),
          static_cast<uint8_t>(clock >> 8),
          static_cast<uint8_t>(width & 0xFF),
          static_cast<uint8_t>(h_blank & 0xFF),
          static_cast<uint8_t>((width >> 8) << 4 | h_blank >> 8),
          static_cast<uint8_t>(height & 0xFF),
          static_cast<uint8_t>(v_blank & 0xFF),
          static_cast<uint8_t>((height >> 8) << 4 | v_blank >> 8),
          0x58,
          0x2C,
          0x45,
          0x00,
          0x0F,
          0x28,
          0x21,
          0x00,
          0x00,
          0x1E};
}

// The count goes into byte 126 before the base is sealed, because the checksum covers it. The
// extensions need not be sealed by the caller, but each must be a full block of 128 bytes.
Bytes WithExtensions(BaseBlock base, const std::vector<Bytes>& extensions) {
  base.b[126] = static_cast<uint8_t>(extensions.size());
  Bytes all = base.Seal();
  for (const Bytes& e : extensions) {
    const Bytes sealed = BaseBlock::Sealed(e);
    all.insert(all.end(), sealed.begin(), sealed.end());
  }
  return all;
}

// A CTA-861 revision 3 block with `data` as its data blocks and `dtds` behind them.
Bytes CtaBlock(const Bytes& data, const std::vector<Bytes>& dtds = {}) {
  Bytes b(kBlockSize, 0);
  b[0] = 0x02;
  b[1] = 0x03;
  // Byte 2 tells where the detailed timings start, and so where the data blocks end: four header
  // bytes plus the data. Without data it is 4.
  b[2] = static_cast<uint8_t>(4 + data.size());
  std::copy(data.begin(), data.end(), b.begin() + 4);
  size_t at = 4 + data.size();
  for (const Bytes& d : dtds) {
    std::copy(d.begin(), d.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    at += d.size();
  }
  // Returned without a checksum; WithExtensions or Sealed adds it. Data and timings together must
  // end before byte 127, which is not checked here.
  return b;
}

// A DisplayID 1.2 extension holding `data` (data blocks with their three-byte headers).
Bytes DisplayIdBlock(const Bytes& data) {
  Bytes b(kBlockSize, 0);
  // The third byte is the length of the data that follows the five header bytes; a data block has
  // to fit within it.
  const Bytes head = {0x70, 0x12, static_cast<uint8_t>(data.size()), 0x03, 0x00};
  std::copy(head.begin(), head.end(), b.begin());
  std::copy(data.begin(), data.end(), b.begin() + 5);
  return b;
}

// A type I DisplayID timing block of 2560x1440 at 170 Hz; `flags` is the timing's byte 3 (bit 7:
// preferred, in data block revision 1).
Bytes DisplayIdTiming(uint8_t flags) {
  // Numbers are stored low byte first and one less than they mean: 0x010440 + 1 = 66625 steps of
  // 10 kHz, 0x09FF + 1 = 2560 and 0x059F + 1 = 1440. With blanking of 106 pixels and 30 lines that
  // is 666250000 / (2666 * 1470) = 170 Hz.
  return {0x03, 0x01, 0x14, 0x40, 0x04, 0x01, flags, 0xFF, 0x09, 0x69, 0x00, 0x07,
          0x80, 0x1F, 0x00, 0x9F, 0x05, 0x1D, 0x00,  0x02, 0x00, 0x04, 0x00};
}

std::vector<std::string> Names(const Edid& e) {
  std::vector<std::string> names;
  for (const Mode& m : UniqueModes(e)) names.push_back(ModeName(m));
  return names;
}

// Gives the fields distinct values where it can, so that a mix-up of two bytes shows up.
TEST(EdidBase, ReadsEveryFieldOfTheBaseBlock) {
  BaseBlock base;
  base.b[25] = 0xEE;  // low bits of red/green x/y: 11 10 11 10
  // Low bits of blue and white x/y: 10 01 00 01, that is 2, 1, 0 and 1.
  base.b[26] = 0x91;
  base.b[27] = 0xA3;
  base.b[28] = 0x54;
  base.b[29] = 0x4C;
  base.b[30] = 0x99;
  base.b[31] = 0x26;
  base.b[32] = 0x0F;
  base.b[33] = 0x50;
  base.b[34] = 0x54;
  base.Descriptor(0, Dtd1080());
  // The leading blanks must not appear in the decoded name.
  base.Text(1, 0xFC, "  1670W");
  base.Text(2, 0xFF, "GXXK8HA000123");
  // Range limits: 50 to 76 Hz vertical, 30 to 83 kHz horizontal, and a top pixel clock in steps of
  // 10 MHz, so 15 means 150.
  base.Descriptor(
      3, {0, 0, 0, 0xFD, 0x00, 50, 76, 30, 83, 15, 0, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20});
  const Edid e = Decode(base.Seal());
  ASSERT_TRUE(e.decoded);
  EXPECT_TRUE(e.problems.empty());
  EXPECT_EQ(e.manufacturer, "AOC");
  EXPECT_EQ(e.product, 5744);
  EXPECT_EQ(e.serial, 1234567u);
  EXPECT_EQ(e.serial_text, "GXXK8HA000123");
  EXPECT_EQ(e.name, "1670W");
  EXPECT_EQ(e.week, 11);
  EXPECT_EQ(e.year, 2018);
  EXPECT_EQ(e.version, 1);
  EXPECT_EQ(e.revision, 4);
  EXPECT_TRUE(e.digital);
  EXPECT_EQ(e.bit_depth, 8);
  EXPECT_EQ(e.interface, DigitalInterface::kDisplayPort);
  EXPECT_EQ(e.width_cm, 34);
  EXPECT_EQ(e.height_cm, 19);
  EXPECT_DOUBLE_EQ(e.gamma, 2.2);
  // Each coordinate has ten bits: eight from its own byte and two from the shared bytes 25 and 26.
  // Red x is (163 * 4 + 3) / 1024 = 0.6396.
  EXPECT_DOUBLE_EQ(e.red.x, (0xA3 * 4 + 3) / 1024.0);
  EXPECT_DOUBLE_EQ(e.red.y, (0x54 * 4 + 2) / 1024.0);
  EXPECT_DOUBLE_EQ(e.green.x, (0x4C * 4 + 3) / 1024.0);
  EXPECT_DOUBLE_EQ(e.green.y, (0x99 * 4 + 2) / 1024.0);
  EXPECT_DOUBLE_EQ(e.blue.x, (0x26 * 4 + 2) / 1024.0);
  EXPECT_DOUBLE_EQ(e.blue.y, (0x0F * 4 + 1) / 1024.0);
  EXPECT_DOUBLE_EQ(e.white.x, (0x50 * 4 + 0) / 1024.0);
  EXPECT_DOUBLE_EQ(e.white.y, (0x54 * 4 + 1) / 1024.0);
  ASSERT_TRUE(e.range);
  EXPECT_EQ(e.range->min_vertical_hz, 50);
  EXPECT_EQ(e.range->max_vertical_hz, 76);
  EXPECT_EQ(e.range->min_horizontal_khz, 30);
  EXPECT_EQ(e.range->max_horizontal_khz, 83);
  EXPECT_EQ(e.range->max_pixel_clock_mhz, 150);
  ASSERT_TRUE(e.preferred);
  EXPECT_EQ(e.preferred->pixel_clock_khz, 148500u);
  EXPECT_EQ(e.preferred->image_width_mm, 527);
  EXPECT_EQ(e.preferred->image_height_mm, 296);
  ASSERT_TRUE(e.native);
  EXPECT_EQ(e.native->width, 1920);
  EXPECT_EQ(e.native->height, 1080);
}

// Compares the whole text, so it fixes the keys, their order and the "-" that stands for a missing
// fact. The colour bytes are all 0 here, which must give coverages of 0.0.
TEST(EdidBase, DescribesItInKeyValueLines) {
  BaseBlock base;
  base.b[35] = 0x20;  // 640x480@60
  // Standard timing: width is (0x81 + 31) * 8 = 1280. The top two bits of 0x80 are the aspect
  // code, 5:4, hence 1024 lines; the low six bits plus 60 are the rate, 60 Hz.
  base.b[38] = 0x81;  // 1280x1024@60
  base.b[39] = 0x80;
  base.Descriptor(0, Dtd1080());
  base.Text(1, 0xFC, "1670W");
  EXPECT_EQ(Describe(Decode(base.Seal())),
            "manufacturer AOC\nproduct 5744\nmade 2018 week 11\nsize 34x19 cm\nname 1670W\n"
            "preferred 1920x1080 60.000 Hz\nmodes 640x480@60 1280x1024@60 1920x1080@60\n"
            "version 1.4\nnative 1920x1080\nchecksum ok\nserial 1234567\ninput digital\n"
            "gamma 2.20\nred 0.0000 0.0000\ngreen 0.0000 0.0000\nblue 0.0000 0.0000\n"
            "white 0.0000 0.0000\ncoverage-srgb 0.0\ncoverage-dci-p3 0.0\ncoverage-bt2020 0.0\n"
            "hdr -\ncolorimetry -\nvrr -\ninterface DisplayPort\nbit-depth 8\nblocks 1/1\n");
}

// One edit to a fresh base block, and the value Describe must then give for one key.
struct FieldCase {
  const char* what;
  std::function<void(BaseBlock&)> change;
  const char* key;  // of Describe
  const char* value;
};

// Finds the key only at the start of a line: the newline put in front lets the first key match as
// well, and the blank behind it rules out longer keys. The value starts after newline, key and
// blank, hence size + 2. A missing key gives "(no key)", which differs from the "-" of a known key
// without a value.
std::string DescribedValue(const Edid& e, const std::string& key) {
  const std::string text = "\n" + Describe(e);
  const size_t at = text.find("\n" + key + " ");
  if (at == std::string::npos) return "(no key)";
  const size_t start = at + key.size() + 2;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(EdidBase, EachFieldInItsForms) {
  // An impossible week is printed as stored instead of costing the year. The filler timing of 0x01
  // bytes has a clock that is not zero, so a test for a zero clock alone would take it for a real
  // timing.
  const FieldCase cases[] = {
      {"week 0: year only", [](BaseBlock& b) { b.b[16] = 0; }, "made", "2018"},
      {"week 255: model year", [](BaseBlock& b) { b.b[16] = 255; }, "made", "model year 2018"},
      {"a week no year has keeps its year", [](BaseBlock& b) { b.b[16] = 108; }, "made",
       "2018 week 108"},
      {"no size", [](BaseBlock& b) { b.b[21] = b.b[22] = 0; }, "size", "-"},
      {"an aspect ratio, not a size", [](BaseBlock& b) { b.b[22] = 0; }, "size", "-"},
      {"no name descriptor", [](BaseBlock&) {}, "name", "-"},
      {"a name of blanks", [](BaseBlock& b) { b.Text(0, 0xFC, "   "); }, "name", "-"},
      {"a name ending in rubbish",
       [](BaseBlock& b) {
         // The zero byte ends the name, so the C behind it is dropped. The ten bytes given leave
         // the rest of the slot at 0.
         b.Descriptor(0, {0, 0, 0, 0xFC, 0, 'A', 'B', 0x00, 'C', 0x0A});
       },
       "name", "AB"},
      {"a name of all 13 characters", [](BaseBlock& b) { b.Text(0, 0xFC, "ABCDEFGHIJKLM"); },
       "name", "ABCDEFGHIJKLM"},
      {"no detailed timing", [](BaseBlock&) {}, "preferred", "-"},
      {"an interlaced first timing", [](BaseBlock& b) { b.Descriptor(0, Dtd1080(true)); },
       "preferred", "1920x1080i 60.000 Hz"},
      {"filler in the timing slot", [](BaseBlock& b) { b.Descriptor(0, Bytes(18, 0x01)); },
       "preferred", "-"},
      {"no modes at all", [](BaseBlock&) {}, "modes", "-"},
      {"version 1.3", [](BaseBlock& b) { b.b[19] = 3; }, "version", "1.3"},
  };
  for (const FieldCase& c : cases) {
    // A new block for each case keeps one change from reaching the next.
    BaseBlock base;
    c.change(base);
    EXPECT_EQ(DescribedValue(Decode(base.Seal()), c.key), c.value) << c.what;
  }
}

TEST(EdidBase, InputKinds) {
  struct Case {
    uint8_t input, revision;
    bool digital;
    int depth;
    DigitalInterface interface;
  };
  // Bit 7 means digital. From revision 4 on, bits 4 to 6 give the depth as 4 + 2 * code and the
  // low four bits the interface: 0xB2 has code 3, so 10 bits, and interface 2, HDMI-A. Reserved
  // codes decode to 0 or kUndefined.
  const Case cases[] = {
      {0x0E, 4, false, 0, DigitalInterface::kUndefined},  // analog
      {0x80, 3, true, 0, DigitalInterface::kUndefined},   // digital before 1.4 says no more
      {0xA5, 3, true, 0, DigitalInterface::kUndefined},   // depth bits mean nothing in 1.3
      {0xB2, 4, true, 10, DigitalInterface::kHdmiA},
      {0xF1, 4, true, 0, DigitalInterface::kDvi},        // depth 7 is reserved
      {0x9F, 4, true, 6, DigitalInterface::kUndefined},  // interface 15 is reserved
  };
  for (const Case& c : cases) {
    BaseBlock base;
    base.b[20] = c.input;
    base.b[19] = c.revision;
    const Edid e = Decode(base.Seal());
    // The int keeps the byte from being printed as a character on failure.
    EXPECT_EQ(e.digital, c.digital) << int{c.input};
    EXPECT_EQ(e.bit_depth, c.depth) << int{c.input};
    EXPECT_EQ(e.interface, c.interface) << int{c.input};
  }
  BaseBlock no_gamma;
  // 0xFF means that gamma is stated elsewhere; it must decode to 0, not to (255 + 100) / 100 =
  // 3.55.
  no_gamma.b[23] = 0xFF;
  EXPECT_EQ(Decode(no_gamma.Seal()).gamma, 0);
}

TEST(EdidModes, EstablishedStandardAndDetailedTimings) {
  BaseBlock base;
  base.b[35] = 0x81;  // 720x400@70, 800x600@60
  base.b[36] = 0x10;  // 1024x768i@87
  base.b[37] = 0x80;  // 1152x870@75
  // Eight pairs for bytes 38 to 53. By the usual formula 0x61 0x4C would be 1024x768 at 12 + 60 =
  // 72 Hz, yet 70 is expected, so this code needs its own treatment. A pair starting with 0x01 and
  // ending in 0x00 counts as unused too and must not become a 256x160 mode.
  const uint8_t standard[] = {
      0xD1, 0xC0,              // 1920x1080@60 (16:9)
      0x81, 0x00,              // 1280x800@60 (16:10)
      0x61, 0x4C,              // the code that stands for 1024x768 at 70 Hz
      0x00, 0x00,              // unused, however written
      0x01, 0x01, 0x81, 0x8F,  // 1280x1024@75 (5:4)
      0x31, 0x40,              // 640x480@60 (4:3)
      0x01, 0x00,
  };
  std::copy(std::begin(standard), std::end(standard), base.b.begin() + 38);
  base.Descriptor(0, Dtd1080());
  // Tag 0xFA holds up to six standard timings. 0xB3 0x00 is (179 + 31) * 8 = 1680 wide, and aspect
  // code 0 means 16:10, so 1050 lines.
  base.Descriptor(1, {0, 0, 0, 0xFA, 0, 0xB3, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                      0x01, 0x01, 0x0A});  // one more standard timing: 1680x1050@60
  EXPECT_THAT(
      Names(Decode(base.Seal())),
      ElementsAre("640x480@60", "720x400@70", "800x600@60", "1024x768@70", "1024x768i@87",
                  "1152x870@75", "1280x800@60", "1280x1024@75", "1680x1050@60", "1920x1080@60"));

  // The pair 0x81 0x00, read as 1280x800 above, now gives 1280x1280.
  base.b[19] = 2;  // before 1.3 the first aspect code means 1:1
  EXPECT_THAT(Names(Decode(base.Seal())), ::testing::Contains("1280x1280@60"));
}

TEST(EdidModes, CtaVideoBlocksWithRealSizesAndNativeFlags) {
  BaseBlock base;
  base.Descriptor(0, Dtd1080());
  // The first byte of a data block holds its kind in the top three bits and its length in the low
  // five: 0x45 is kind 2, video, with five codes. Bit 7 on 0x90 marks code 16 as native.
  const Bytes video = {0x45, 0x90, 0x05, 0x04, 0x03, 0x5F};  // 16 native, 5, 4, 3, 95
  const Bytes y420 = {0xE2, 0x0E, 0x61};                     // 97: 3840x2160@60 as 4:2:0
  // HDMI: OUI, address, flags, TMDS, video present, then 3D byte and one HDMI format (2)
  const Bytes hdmi = {0x6B, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00, 0x3C, 0x20, 0x00, 0x20, 0x02};
  // The blocks are laid end to end with no gaps, since the decoder finds the next one by the
  // length of the one before.
  Bytes data = video;
  data.insert(data.end(), y420.begin(), y420.end());
  data.insert(data.end(), hdmi.begin(), hdmi.end());
  // Code 16 and the base block's timing are the same mode and appear once in the names; the 1080i
  // timing and code 5 also meet in one.
  const Edid e = Decode(WithExtensions(base, {CtaBlock(data, {Dtd1080(true)})}));
  EXPECT_TRUE(e.problems.empty());
  EXPECT_THAT(Names(e), ElementsAre("720x480@60", "1280x720@60", "1920x1080@60", "1920x1080i@60",
                                    "3840x2160@25", "3840x2160@30", "3840x2160@60"));
  // Of all listings only video code 16 carries the native flag, though the base timing has the
  // same size.
  int native = 0;
  for (const ListedMode& m : e.listed) native += m.native;
  EXPECT_EQ(native, 1);
  // Detailed timings keep the block they came from: 0 is the base block, 1 the first extension.
  ASSERT_EQ(e.detailed.size(), 2u);
  EXPECT_EQ(e.detailed[1].block, 1);
  EXPECT_TRUE(e.detailed[1].mode.interlaced);
}

TEST(EdidModes, DisplayIdNamesTheNativeSizeAndItsTimings) {
  BaseBlock base;
  base.b[24] = 0;  // the preferred timing is not the native format
  base.Descriptor(0, Dtd1080());
  Bytes b(kBlockSize, 0);
  // The section length 0x26 = 38 covers 15 bytes of display parameters and 23 of timing. Sizes are
  // in tenths of a millimetre, 0x1752 = 5970 for 597.0 mm. Pixel counts here are stored as they
  // are, 0x0A00 = 2560, not one less as in the timing.
  const Bytes section = {0x70, 0x12, 0x26, 0x03, 0x00,
                         // display parameters: 597.0 x 336.0 mm, 2560x1440 pixels
                         0x01, 0x00, 0x0C, 0x52, 0x17, 0x20, 0x0D, 0x00, 0x0A, 0xA0, 0x05, 0x10,
                         0x78, 0xFF, 0x99,
                         // one type I timing: 2560x1440 at 666.25 MHz, 170 Hz
                         0x03, 0x01, 0x14, 0x40, 0x04, 0x01, 0x88, 0xFF, 0x09, 0x69, 0x00, 0x07,
                         0x80, 0x1F, 0x00, 0x9F, 0x05, 0x1D, 0x00, 0x02, 0x00, 0x04, 0x00};
  std::copy(section.begin(), section.end(), b.begin());
  const Edid e = Decode(WithExtensions(base, {b}));
  EXPECT_TRUE(e.problems.empty());
  ASSERT_TRUE(e.native);
  EXPECT_EQ(e.native->width, 2560);
  EXPECT_EQ(e.native->height, 1440);
  EXPECT_EQ(e.native->source, NativeSource::kDisplayId);
  EXPECT_THAT(Names(e), ElementsAre("1920x1080@60", "2560x1440@170"));
  EXPECT_EQ(e.preferred->mode.width, 1920);  // the base block's first timing stays preferred
}

// The preferred timing and the native size by the rules: from 1.4 on the first timing is always
// the preferred one and the flag says whether it is the native format; before, the flag makes it
// preferred (and native) or it is neither. Other blocks name a native size only where the base
// block does not.
TEST(EdidRules, PreferredAndNativeByVersionAndFlag) {
  struct Case {
    const char* what;
    uint8_t revision, features;
    Bytes first;
    std::vector<Bytes> extensions;
    const char* preferred;
    const char* native;
  };
  // The native flag sits on the second code, so taking the first one listed would wrongly give
  // 1280x720.
  const Bytes cta_native = CtaBlock({0x42, 0x04, 0x90});  // 1280x720, 1920x1080 native
  // The two DisplayID blocks differ in bit 7 alone. A preferred timing there supplies a native
  // size but does not fill the preferred timing, which comes from the base block.
  const Bytes displayid_preferred = DisplayIdBlock(DisplayIdTiming(0x88));
  const Bytes displayid_not_preferred = DisplayIdBlock(DisplayIdTiming(0x08));
  // The last case gets its rate from Dtd's default clock and blanking: 148500000 / ((1366 + 280) *
  // (768 + 45)) = 110.970 Hz.
  const Case cases[] = {
      {"1.4, flag set", 4, 0x02, Dtd1080(), {}, "1920x1080 60.000 Hz", "1920x1080"},
      {"1.4, flag clear: preferred, not native",
       4,
       0x00,
       Dtd1080(),
       {},
       "1920x1080 60.000 Hz",
       "-"},
      {"1.3, flag set", 3, 0x02, Dtd1080(), {}, "1920x1080 60.000 Hz", "1920x1080"},
      {"1.3, flag clear", 3, 0x00, Dtd1080(), {}, "-", "-"},
      {"1.0 listing 640x350 first, no flag", 0, 0x00, Dtd(640, 350, 25175, 160, 99), {}, "-", "-"},
      {"1.4, a first timing 0 pixels wide", 4, 0x02, Dtd(0, 768), {}, "-", "-"},
      {"1.3 without flag, a CTA-861 native code",
       3,
       0x00,
       Dtd1080(),
       {cta_native},
       "-",
       "1920x1080"},
      {"1.3 without flag, a DisplayID preferred timing",
       3,
       0x00,
       Dtd1080(),
       {displayid_preferred},
       "-",
       "2560x1440"},
      {"1.3 without flag, a DisplayID timing not preferred",
       3,
       0x00,
       Dtd1080(),
       {displayid_not_preferred},
       "-",
       "-"},
      {"the base block's native size before a CTA-861 one",
       4,
       0x02,
       Dtd(1366, 768),
       {cta_native},
       "1366x768 110.970 Hz",
       "1366x768"},
  };
  for (const Case& c : cases) {
    BaseBlock base;
    base.b[19] = c.revision;
    base.b[24] = c.features;
    base.Descriptor(0, c.first);
    const Edid e = Decode(WithExtensions(base, c.extensions));
    EXPECT_EQ(DescribedValue(e, "preferred"), c.preferred) << c.what;
    EXPECT_EQ(DescribedValue(e, "native"), c.native) << c.what;
  }
}

TEST(EdidRules, TimingsOfNoOrAbsurdSizeAreIgnoredAndSaid) {
  BaseBlock base;
  // A zero width and a zero height stand around a good timing, which must still be listed.
  base.Descriptor(0, Dtd(0, 768));
  base.Descriptor(1, Dtd1080());
  base.Descriptor(2, Dtd(1920, 0));
  const Edid e = Decode(base.Seal());
  EXPECT_THAT(Names(e), ElementsAre("1920x1080@60"));
  // The last two numbers of each problem are the width and height as read, the second is the
  // block.
  EXPECT_EQ(e.problems, (std::vector<Problem>{{ProblemKind::kBadTiming, 0, 0, 0, 768},
                                              {ProblemKind::kBadTiming, 0, 0, 1920, 0}}));
  EXPECT_EQ(ProblemText(e.problems[0]), "a timing of 0x768 in block 0 (ignored)");
  EXPECT_FALSE(e.preferred);  // the first timing was the rubbish one
}

// Each mode once at its rate to the hundredth, with what its listings say of it.
std::vector<std::string> Entries(const Edid& e) {
  std::vector<std::string> names;
  // ModeEntries keeps rates apart that UniqueModes merges, and combines the marks of the listings
  // of one mode.
  for (const ModeEntry& m : ModeEntries(e)) {
    char hz[16];
    std::snprintf(hz, sizeof hz, "%.2f", m.mode.refresh_hz);
    // Replaces the whole-number rate behind "@" with the two-decimal one; an "i" for interlaced
    // stands before the "@" and stays.
    names.push_back(ModeName(m.mode).substr(0, ModeName(m.mode).find('@')) + "@" + hz +
                    (m.native ? " native" : "") + (m.preferred ? " preferred" : "") +
                    (m.ycbcr420_only ? " 4:2:0" : ""));
  }
  return names;
}

TEST(EdidModes, DisplayIdCodesAndFormulaTimingsWithExactRates) {
  BaseBlock base;
  base.Descriptor(0, Dtd1080());
  base.b[38] = 0x81;  // a standard timing of 1280x1024 at "60": the standard's 60.02 Hz
  base.b[39] = 0x80;
  // CVT codes: 1080 lines, 16:9, at 60 Hz standard and reduced blanking.
  base.Descriptor(1, {0, 0, 0, 0xF8, 0, 0x01, 0x1B, 0x24, 0x29, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // In the bitmap, ID n is bit n - 1: 0x33 = 51 is bit 50, so byte 6, value 0x04. The type III
  // timing stores its width as (0xEF + 1) * 8 = 1920 and its rate as 0x3B + 1 = 60. Type V stores
  // one less as well: 0x8F + 1 = 144 Hz.
  const Bytes display_id = DisplayIdBlock(
      {// the monitor timing standard's bitmap: 0x1C 1280x800 RB, 0x33 1600x1200, 0x45 1920x1200
       0x07, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x04, 0x00, 0x10, 0x00,
       // type IV codes: its ID 0x52 (1920x1080@60); then as CTA-861 codes: 97 (3840x2160@60)
       0x06, 0x00, 0x01, 0x52, 0x06, 0x40, 0x01, 0x61,
       // type III: preferred, reduced blanking, 16:9, 1920 wide, 60 Hz
       0x05, 0x00, 0x03, 0x94, 0xEF, 0x3B,
       // type V: 2560x1440 at 144 Hz
       0x11, 0x00, 0x07, 0x00, 0x00, 0xFF, 0x09, 0x9F, 0x05, 0x8F});
  // Code 97 is called 4:2:0 only here, but the DisplayID block lists it without that limit, so the
  // entry expected below has no 4:2:0 mark.
  const Bytes cta = CtaBlock({0xE2, 0x0E, 0x61, 0x41, 0x10});  // 4:2:0 only: 97; then 16
  const Edid e = Decode(WithExtensions(base, {display_id, cta}));
  EXPECT_TRUE(e.problems.empty());
  // The 59.93 and 59.96 Hz entries are the reduced and standard blanking forms of 1920x1080. The
  // type III timing makes the first preferred; the other is native but not preferred.
  EXPECT_THAT(Entries(e), ElementsAre("1280x800@59.81", "1280x1024@60.02", "1600x1200@60.00",
                                      "1920x1080@59.93 native preferred", "1920x1080@59.96 native",
                                      "1920x1080@60.00 native preferred", "1920x1200@59.88",
                                      "2560x1440@144.00", "3840x2160@60.00"));
  // Rounded, the two 1920x1080 rates at 60 Hz are one mode.
  EXPECT_THAT(Names(e), ElementsAre("1280x800@60", "1280x1024@60", "1600x1200@60", "1920x1080@60",
                                    "1920x1200@60", "2560x1440@144", "3840x2160@60"));
}

TEST(EdidModes, AModeSentOnlyAsYcbcr420IsMarked) {
  BaseBlock base;
  base.Descriptor(0, Dtd1080());
  // 4:2:0 only: 97 (3840x2160@60) and 96 (@50); 96 is also in the video block.
  const Edid e = Decode(WithExtensions(base, {CtaBlock({0xE3, 0x0E, 0x61, 0x60, 0x41, 0x60})}));
  // The ordinary listing of code 96 lifts the mark from 3840x2160@50; code 97 has no such listing
  // and keeps it.
  EXPECT_THAT(Entries(e), ElementsAre("1920x1080@60.00 native preferred", "3840x2160@50.00",
                                      "3840x2160@60.00 4:2:0"));
}

// Names, serials and dates as the reference decoder reads them.
TEST(EdidRules, NamesSerialsCodesAndDates) {
  BaseBlock aoc;
  aoc.Descriptor(0, Dtd1080());
  // The timing area of a CTA-861 block may also hold text descriptors; the one with tag 0xFC
  // follows a real timing here.
  const Bytes cta_name = CtaBlock(
      {}, {Dtd(1280, 720),
           {0, 0, 0, 0xFC, 0, 'T', 'V', ' ', '5', '5', 0x0A, ' ', ' ', ' ', ' ', ' ', ' ', ' '}});
  struct Case {
    const char* what;
    std::function<void(BaseBlock&)> change;
    std::vector<Bytes> extensions;
    const char* key;
    const char* value;
  };
  // A serial text wins over the number unless it is all zeros; 0 and 0x01010101 count as no
  // number. Maker letters are five bits added to '@', so 0, 27 and 31 give "@[_" even though they
  // are no letters. White x is (0xFF * 4 + 3) / 1024 = 0.9990.
  const Case cases[] = {
      {"a name in a CTA-861 descriptor", [](BaseBlock&) {}, {cta_name}, "name", "TV 55"},
      {"the base block's name first",
       [](BaseBlock& b) { b.Text(1, 0xFC, "BASE"); },
       {cta_name},
       "name",
       "BASE"},
      {"a serial in a CTA-861 descriptor",
       [](BaseBlock& b) { b.b[12] = b.b[13] = b.b[14] = 0; },
       {CtaBlock({}, {{0, 0, 0, 0xFF, 0, 'S', 'N', '1', 0x0A, ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                       ' ', ' '}})},
       "serial",
       "SN1"},
      {"serial number 0x01010101",
       [](BaseBlock& b) { b.b[12] = b.b[13] = b.b[14] = b.b[15] = 0x01; },
       {},
       "serial",
       "-"},
      {"serial number 0", [](BaseBlock& b) { b.b[12] = b.b[13] = b.b[14] = 0; }, {}, "serial", "-"},
      {"a serial text of zeros before a real number",
       [](BaseBlock& b) { b.Text(1, 0xFF, "0000000000000"); },
       {},
       "serial",
       "1234567"},
      {"a real serial text before the number",
       [](BaseBlock& b) { b.Text(1, 0xFF, "GX1"); },
       {},
       "serial",
       "GX1"},
      {"letters 0, 27 and 31",
       [](BaseBlock& b) { b.b[8] = 0x03, b.b[9] = 0x7F; },
       {},
       "manufacturer",
       "@[_"},
      {"letters 28 to 30",
       [](BaseBlock& b) { b.b[8] = 0x73, b.b[9] = 0xBE; },
       {},
       "manufacturer",
       "\\]^"},
      {"a week past 54 keeps its year",
       [](BaseBlock& b) { b.b[16] = 108, b.b[17] = 33; },
       {},
       "made",
       "2023 week 108"},
      {"gamma given elsewhere", [](BaseBlock& b) { b.b[23] = 0xFF; }, {}, "gamma", "-"},
      {"analog", [](BaseBlock& b) { b.b[20] = 0x0E; }, {}, "input", "analog"},
      {"white as the 10-bit value gives it, cut to four decimals",
       [](BaseBlock& b) { b.b[26] = 0x0F, b.b[33] = 0xFF, b.b[34] = 0x50; },
       {},
       "white",
       "0.9990 0.3154"},
  };
  for (const Case& c : cases) {
    // Works on a copy, so that aoc stays unchanged for the next case.
    BaseBlock base = aoc;
    c.change(base);
    EXPECT_EQ(DescribedValue(Decode(WithExtensions(base, c.extensions)), c.key), c.value) << c.what;
  }
}

// HDR, colorimetry, adaptive sync, interface and depth, from the blocks that state them.
TEST(EdidRules, TheFactsATechnicianLooksUp) {
  // In 0x0D bits 0, 2 and 3 are set, for SDR, PQ and HLG. The luminance code 115 means 50 * 2^(115
  // / 32) = 603.6658 cd/m2.
  const Bytes hdr = {0xE6, 0x06, 0x0D, 0x01, 115, 115, 0};              // SDR, PQ, HLG
  const Bytes colorimetry = {0xE3, 0x05, 0xC0, 0x80};                   // BT.2020 YCC, RGB; P3
  // Bits 4 and 5 of 0x30 stand for 10 and 12 bits per colour, of which the larger is reported. The
  // clock is in steps of 5 MHz: 0x3C = 60 gives 300.
  const Bytes hdmi = {0x67, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x30, 0x3C};  // 10 and 12 bit, 300 MHz
  // HDMI 2.1: 600 MHz, a link of 4 lanes at 10 Gbit/s, adaptive sync at 48-144 Hz
  const Bytes hdmi_forum = {0x6A, 0xD8, 0x5D, 0xC4, 0x01, 0x78, 0, 0x50, 0, 0x30, 0x90};
  const Bytes vendor = {0x67, 0x1A, 0x00, 0x00, 0x01, 0x00, 40, 75};  // 40-75
  // Joins the data blocks into a single CTA-861 extension.
  auto cta = [](std::vector<Bytes> blocks) {
    Bytes data;
    for (const Bytes& b : blocks) data.insert(data.end(), b.begin(), b.end());
    return CtaBlock(data);
  };
  // Every case carries these limits of 48 to 170 Hz, so the adaptive sync cases show when they
  // count: only with bit 0 of byte 24 set, and after the HDMI 2.1 block's own range.
  const Bytes range = {0,  0,    0,    0xFD, 0x00, 48,   170,  30,   250,
                       66, 0x01, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
  struct Case {
    const char* what;
    uint8_t features;  // byte 24
    std::vector<Bytes> extensions;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"HDR static metadata",
       0x02,
       {cta({hdr})},
       "hdr",
       "SDR PQ HLG max 603.6658 average 603.6658 min 0.0000 cd/m2"},
      {"no HDR block", 0x02, {}, "hdr", "-"},
      {"colorimetry", 0x02, {cta({colorimetry})}, "colorimetry", "BT2020YCC BT2020RGB ST2113RGB"},
      {"the range limits of a continuous-frequency monitor", 0x03, {}, "vrr", "48-170 Hz"},
      {"range limits alone are no adaptive sync", 0x02, {}, "vrr", "-"},
      {"HDMI 2.1 before the range limits", 0x03, {cta({hdmi_forum})}, "vrr", "48-144 Hz"},
      {"the vendor block", 0x02, {cta({vendor})}, "vrr", "40-75 Hz"},
      {"the interface the base block names", 0x02, {}, "interface", "DisplayPort"},
      {"deep colour when the base block gives no depth", 0x02, {cta({hdmi})}, "bit-depth", "12"},
      {"an extension not read", 0x02, {Bytes(kBlockSize, 0)}, "blocks", "2/2 unread 1:0x00"},
  };
  for (const Case& c : cases) {
    BaseBlock base;
    base.b[24] = c.features;
    base.Descriptor(0, Dtd1080());
    base.Descriptor(3, range);
    // The base block's usual 0xA5 states 8 bits and would hide the HDMI block's depth. The
    // std::string makes this compare text, not pointers.
    if (std::string(c.key) == "bit-depth") base.b[20] = 0x80;  // 1.4 digital, depth undefined
    EXPECT_EQ(DescribedValue(Decode(WithExtensions(base, c.extensions)), c.key), c.value) << c.what;
  }
  // The clock is 0x78 * 5 = 600 MHz, and the link rate is the total over its lanes, 4 * 10 = 40.
  const Edid e = Decode(WithExtensions(BaseBlock(), {cta({hdmi_forum})}));
  EXPECT_EQ(e.hdmi_max_tmds_mhz, 600);
  EXPECT_EQ(e.hdmi_frl_gbps, 40);
}

// `problems` is the complete list in the expected order, so an extra report fails the case as
// well.
struct BrokenCase {
  const char* what;
  Bytes bytes;
  bool decoded;
  std::vector<Problem> problems;
};

TEST(EdidBroken, EveryBrokenInputGivesAClearResult) {
  BaseBlock base;
  base.Descriptor(0, Dtd1080());
  const Bytes good = base.Seal();
  Bytes bad_sum = good;
  // Flips one bit inside the first timing without resealing. Maker and header stay intact, so the
  // block is still decoded.
  bad_sum[60] ^= 0x40;
  Bytes short_base(good.begin(), good.begin() + 100);
  Bytes damaged = good;
  damaged[1] = 0x00;
  // Byte 1 dropped from 0xFF to 0, so the checksum gains 0xFF to keep the sum right; the header is
  // then the one thing wrong.
  damaged[127] = static_cast<uint8_t>(damaged[127] + 0xFF);
  Bytes garbage(300);
  // A fixed pattern, the same on each run; it starts with 11, so it has no EDID header.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  BaseBlock three;
  three.Descriptor(0, Dtd1080());
  // Three extensions are announced, but one whole block and 40 bytes of a second follow. That
  // gives two problems: the short block 2 and the missing extensions with the announced count.
  three.b[126] = 3;
  Bytes count_past_data = three.Seal();
  const Bytes cta = BaseBlock::Sealed(CtaBlock({0x42, 0x10, 0x04}));
  count_past_data.insert(count_past_data.end(), cta.begin(), cta.begin() + 128 + 0);
  count_past_data.insert(count_past_data.end(), cta.begin(), cta.begin() + 40);
  Bytes huge = good;
  // The base block announces no extensions, so everything after its 128 bytes is extra data.
  huge.resize(64 * 1024, 0xA5);
  Bytes cta_offset_past = WithExtensions(base, {CtaBlock({})});
  cta_offset_past[128 + 2] = 200;
  // Sealed again at 128, so that the offset of 200 is reported and not a wrong checksum.
  cta_offset_past = BaseBlock::Sealed(cta_offset_past, 128);
  // 0x5F announces 31 bytes, while the data area ends two bytes after it.
  const Bytes data_block_past = WithExtensions(base, {CtaBlock({0x5F, 0x10, 0x04})});
  Bytes display_id_past(kBlockSize, 0);
  // The section holds 0x20 = 32 bytes, but its data block claims 0x40 = 64.
  const Bytes section = {0x70, 0x12, 0x20, 0x03, 0x00, 0x03, 0x01, 0x40};
  std::copy(section.begin(), section.end(), display_id_past.begin());
  const Bytes display_id = WithExtensions(base, {display_id_past});

  const BrokenCase cases[] = {
      {"0 bytes", {}, false, {{ProblemKind::kEmpty, 0, 0}}},
      {"garbage", garbage, false, {{ProblemKind::kNoHeader, 0, 0}}},
      {"a short base block", short_base, false, {{ProblemKind::kShortBlock, 0, 100}}},
      {"a wrong checksum", bad_sum, true, {{ProblemKind::kBadChecksum, 0, 0}}},
      {"a header with one byte wrong", damaged, true, {{ProblemKind::kDamagedHeader, 0, 0}}},
      {"more extensions counted than there are",
       count_past_data,
       true,
       {{ProblemKind::kShortBlock, 2, 40}, {ProblemKind::kMissingExtensions, 0, 3}}},
      {"64 KiB", huge, true, {{ProblemKind::kExtraData, 0, 64 * 1024 - 128}}},
      {"CTA timings said to start past the block",
       cta_offset_past,
       true,
       {{ProblemKind::kBadDataBlock, 1, 0}}},
      {"a CTA data block longer than its area",
       data_block_past,
       true,
       {{ProblemKind::kBadDataBlock, 1, 0}}},
      {"a DisplayID data block longer than its section",
       display_id,
       true,
       {{ProblemKind::kBadDataBlock, 1, 0}}},
  };
  for (const BrokenCase& c : cases) {
    const Edid e = Decode(c.bytes);
    EXPECT_EQ(e.decoded, c.decoded) << c.what;
    EXPECT_EQ(e.problems, c.problems) << c.what;
    // Whatever else is wrong, a decoded result must still name the maker.
    if (c.decoded) {
      EXPECT_EQ(e.manufacturer, "AOC") << c.what;
    }
  }
  EXPECT_EQ(DescribedValue(Decode(bad_sum), "checksum"), "wrong in block 0");
  // What the blocks that are there say is still read.
  EXPECT_THAT(Names(Decode(count_past_data)), ElementsAre("1280x720@60", "1920x1080@60"));
}

TEST(EdidFile, BinaryOrHexText) {
  struct Case {
    const char* what;
    std::string content;
    std::optional<Bytes> bytes;
  };
  // The binary case needs an explicit length, or the string would end at its first zero byte.
  // Empty content is no error but gives no bytes. Hex reading stops after the first run of hex
  // lines, so the "00 11" of the trailer is not added. An odd digit makes the whole file fail.
  const Case cases[] = {
      {"binary", std::string("\x00\xFF\x12", 3), Bytes{0x00, 0xFF, 0x12}},
      {"empty", "", Bytes{}},
      {"spaced hex with a heading and a trailer",
       "edid-decode (hex):\n\n00 ff ff\n\nab CD\n\n----------------\n\nBlock 0 00 11\n",
       Bytes{0x00, 0xFF, 0xFF, 0xAB, 0xCD}},
      {"tab-indented runs of digits", "\tEDID:\n\t\t00ffffff\r\n\t\t0a0b\n\tother: 1\n",
       Bytes{0x00, 0xFF, 0xFF, 0xFF, 0x0A, 0x0B}},
      {"a lone digit", "00 ff f\n", std::nullopt},
      {"no hex at all", "not an EDID\n", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(EdidFileBytes(c.content, &error), c.bytes) << c.what;
    // A refusal must come with a reason.
    if (!c.bytes) {
      EXPECT_FALSE(error.empty()) << c.what;
    }
  }
}

TEST(EdidFile, MakerNamesFromThePnpList) {
  const std::string path = (testing::PrivateTempDir() / "pnp_ids_test.txt").string();
  {
    // The inner scope closes the file, so its text is written out before MakerName reads it.
    std::ofstream out(path);
    // The \r of the second line must not end up in the name, and a four-letter code must not
    // disturb the lookup of "AOC".
    out << "AAA\tAvolites Ltd\nAOC\tAOC International\r\nAOCX\tnot a code\nVQ@\tVision Quest\n";
  }
  EXPECT_EQ(MakerName("AOC", path), "AOC International");
  EXPECT_EQ(MakerName("VQ@", path), "Vision Quest");  // a code with letter 0
  EXPECT_EQ(MakerName("ZZZ", path), "");
  EXPECT_EQ(MakerName("AOC", path + ".missing"), "");
  // The optional third argument tells a missing list from one that was refused; the returned name
  // is empty in both cases.
  FileProblem missing;
  EXPECT_EQ(MakerName("AOC", path + ".missing", &missing), "");
  EXPECT_EQ(missing.refusal, FileRefusal::kMissing) << "no list is no fault";
  std::remove(path.c_str());
  for (const testing::HostileFile& f : testing::HostileFiles()) {
    // A fresh problem for each file, so that a reason left from the last one cannot pass the
    // check.
    FileProblem problem;
    EXPECT_EQ(MakerName("AOC", f.path.string(), &problem), "") << f.name;
    EXPECT_EQ(problem.refusal, f.refusal) << f.name;
  }
}

// A kernel EDID file that is there but no file to read is named with its reason, once; one that
// is not there is no monitor and says nothing.
TEST(EdidFile, KernelEdidsThatCannotBeReadAreNamed) {
  std::vector<std::string> refusals;
  EXPECT_TRUE(KernelEdid((testing::PrivateTempDir() / "no-edid").string(), &refusals).empty());
  EXPECT_TRUE(refusals.empty());
  for (const testing::HostileFile& f : testing::HostileFiles()) {
    // Cleared for each file, since exactly one refusal is expected from each call.
    refusals.clear();
    EXPECT_TRUE(KernelEdid(f.path.string(), &refusals).empty()) << f.name;
    ASSERT_EQ(refusals.size(), 1u) << f.name;
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the path.
    EXPECT_EQ(refusals[0].rfind("rastex: EDID nicht gelesen: " + f.path.string() + ": ", 0), 0u)
        << refusals[0];
    EXPECT_NE(refusals[0].find(f.why), std::string::npos) << refusals[0];
  }
}

}  // namespace
}  // namespace rastex::edid
