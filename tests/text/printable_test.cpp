#include "platform/text/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace rastex {
namespace {

struct EscapeCase {
  std::string in;
  std::string out;
};

TEST(EscapeControlsTest, ControlCharactersAndBrokenUtf8BecomeVisibleText) {
  const EscapeCase cases[] = {
      {":0", ":0"},
      {"/home/jürgen/Bilder €𝄞", "/home/jürgen/Bilder €𝄞"},  // 2-, 3- and 4-byte UTF-8 stay
      {"a\\b", "a\\b"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // retitles a terminal
      {"x\ry\nz\t", "x\\x0dy\\x0az\\x09"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},  // C1 CSI written in UTF-8
      {"\x9b"
       "31m",
       "\\x9b31m"},                         // C1 CSI as a lone byte (a Latin-1 terminal's CSI)
      {"\xc3", "\\xc3"},                    // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},           // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const EscapeCase& c : cases) {
    const std::string once = EscapeControls(c.in);
    EXPECT_EQ(once, c.out) << c.in;
    EXPECT_EQ(EscapeControls(once), once) << c.in;
  }
}

}  // namespace
}  // namespace rastex
