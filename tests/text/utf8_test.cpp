#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace rastex {
namespace {

TEST(Utf8Test, DecodesWellFormedAndMeasuresBrokenSequencesOnce) {
  struct Case {
    std::string bytes;
    char32_t code_point;
    size_t length;
    bool well_formed;
  };
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xA4rger", U'ä', 2, true},
      {"\xE2\x82\xAC", U'€', 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"\xED\x9F\xBF", 0xD7FF, 3, true},       // just below the surrogates
      {"\x80", 0xFFFD, 1, false},              // a continuation byte alone
      {"\xC0\xAF", 0xFFFD, 1, false},          // overlong '/': C0 and C1 start nothing
      {"\xE0\x80\xAF", 0xFFFD, 1, false},      // overlong in three bytes
      {"\xED\xA0\x80", 0xFFFD, 1, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0xFFFD, 1, false},
      {"\xFF", 0xFFFD, 1, false},
      {"\xE2\x82", 0xFFFD, 2, false},   // cut short: both bytes are one broken character
      {"\xE2\x82Z", 0xFFFD, 2, false},  // broken by an ASCII byte, which stays for later
      {"\xF0\x9F\x98\xC3\xA4", 0xFFFD, 3, false},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.code_point, c.code_point) << c.bytes;
    EXPECT_EQ(got.length, c.length) << c.bytes;
    EXPECT_EQ(got.well_formed, c.well_formed) << c.bytes;
  }
}

TEST(Utf8Test, EveryScalarValueEncodesAndDecodesBackInTheLengthItsLeadAnnounces) {
  for (char32_t u = 0; u <= 0x10FFFF; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    std::string bytes;
    AppendUtf8(bytes, u);
    const Utf8Char got = DecodeUtf8(bytes);
    ASSERT_TRUE(got.well_formed) << std::hex << static_cast<uint32_t>(u);
    ASSERT_EQ(got.code_point, u);
    ASSERT_EQ(got.length, bytes.size());
    ASSERT_EQ(Utf8SequenceLength(static_cast<uint8_t>(bytes[0])), static_cast<int>(bytes.size()));
    ASSERT_EQ(bytes.size(), u < 0x80 ? 1u : u < 0x800 ? 2u : u < 0x10000 ? 3u : 4u);
  }
}

}  // namespace
}  // namespace rastex
