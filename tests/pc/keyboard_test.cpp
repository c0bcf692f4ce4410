/*
 * Checks how host key presses turn into the 16-bit words a BIOS stores, with the scan code in the
 * high byte and the character in the low one. Key and Char build the presses for the table tests
 * of BiosKeyCode. Compose runs whole sequences through AltKeypadComposer first and BiosKeyCode
 * second. The buffer tests work on a 1 MiB memory image in which the ring and its two pointers are
 * ordinary bytes.
 */
#include "platform/pc/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace rastex::pc {
namespace {

KeyPress Key(HostKey key, KeyMods mods = KeyMods::kNone) { return KeyPress{key, 0, mods}; }
KeyPress Char(char32_t c, KeyMods mods = KeyMods::kNone) {
  return KeyPress{HostKey::kCharacter, c, mods};
}

struct KeyCase {
  const char* what;
  KeyPress press;
  uint16_t code;
};

// The low byte is the CP437 character, so ä is scan code 0x28 with 0x84. Case leaves the scan code
// alone: x and X differ just in 0x78 and 0x58. Under Alt the low byte is 0. Grey cursor keys carry
// 0xE0 there, while the pad's carry 0.
TEST(BiosKeyCodeTest, HostKeysGiveTheirBiosCodes) {
  const KeyCase cases[] = {
      {"F1", Key(HostKey::kF1), 0x3B00},
      {"F10", Key(HostKey::kF10), 0x4400},
      {"F11", Key(HostKey::kF11), 0x8500},
      {"F12", Key(HostKey::kF12), 0x8600},
      {"Shift+F1", Key(HostKey::kF1, KeyMods::kShift), 0x5400},
      {"x", Char(U'x'), 0x2D78},
      {"X", Char(U'X'), 0x2D58},
      {"j", Char(U'j'), 0x246A},
      {"space", Char(U' '), 0x3920},
      {"1", Char(U'1'), 0x0231},
      {"ä", Char(U'ä'), 0x2884},
      {"ö", Char(U'ö'), 0x2794},
      {"ü", Char(U'ü'), 0x1A81},
      {"ß", Char(U'ß'), 0x0CE1},
      {"Alt+T", Char(U't', KeyMods::kAlt), 0x1400},
      {"Alt+P", Char(U'p', KeyMods::kAlt), 0x1900},
      {"Alt+Shift+T", Char(U'T', KeyMods::kAlt | KeyMods::kShift), 0x1400},
      {"Alt+1 (top row)", Char(U'1', KeyMods::kAlt), 0x7800},
      {"Ctrl+C", Char(U'c', KeyMods::kCtrl), 0x2E03},
      {"grey right", Key(HostKey::kRight), 0x4DE0},
      {"grey left", Key(HostKey::kLeft), 0x4BE0},
      {"grey Del", Key(HostKey::kDelete), 0x53E0},
      {"pad right", Key(HostKey::kKpRight), 0x4D00},
      {"pad left", Key(HostKey::kKpLeft), 0x4B00},
      {"pad 4 with NumLock", Key(HostKey::kKp4), 0x4B34},
      {"Escape", Key(HostKey::kEscape), 0x011B},
      {"Enter", Key(HostKey::kEnter), 0x1C0D},
      {"Backspace", Key(HostKey::kBackspace), 0x0E08},
      {"Tab", Key(HostKey::kTab), 0x0F09},
      {"pad Enter", Key(HostKey::kKpEnter), 0xE00D},
  };
  for (const auto& c : cases) {
    const auto code = BiosKeyCode(c.press);
    ASSERT_TRUE(code.has_value()) << c.what;
    EXPECT_EQ(*code, c.code) << c.what << std::hex << " got " << *code;
  }
}

TEST(BiosKeyCodeTest, KeysWithoutBiosCodeStoreNothing) {
  EXPECT_FALSE(BiosKeyCode(Key(HostKey::kPrintScreen)));
  EXPECT_FALSE(BiosKeyCode(Char(U'€')));  // no CP437 form
  EXPECT_FALSE(BiosKeyCode(Char(U'\x01')));
  EXPECT_FALSE(BiosKeyCode(Key(HostKey::kKpLeft, KeyMods::kAlt)));  // Alt+pad composes instead
}

TEST(StandardKeyCodeTest, OldFunctionsSeeGreyKeysAsPadKeysAndSkipNewKeys) {
  EXPECT_EQ(StandardKeyCode(0x4DE0), 0x4D00);
  EXPECT_EQ(StandardKeyCode(0x2D78), 0x2D78);
  // Pad Enter has its E0 in the high byte, unlike the grey cursor keys, and must come out as the
  // main Enter's 0x1C0D.
  EXPECT_EQ(StandardKeyCode(0xE00D), 0x1C0D);
  EXPECT_EQ(StandardKeyCode(0x00E0), 0x00E0);  // Alt+224 is a character, not a grey key
  EXPECT_FALSE(StandardKeyCode(0x8500));       // F11
  EXPECT_FALSE(StandardKeyCode(0x8600));       // F12
}

TEST(BiosCodeForCharacterTest, TerminalBytesBecomeKeystrokes) {
  EXPECT_EQ(BiosCodeForCharacter(U'j'), 0x246A);
  EXPECT_EQ(BiosCodeForCharacter(U'J'), 0x244A);
  EXPECT_EQ(BiosCodeForCharacter(U'\n'), 0x1C0D);
  EXPECT_EQ(BiosCodeForCharacter(U'\r'), 0x1C0D);
  EXPECT_EQ(BiosCodeForCharacter(0x1B), 0x011B);
  EXPECT_EQ(BiosCodeForCharacter(U'ä'), 0x2884);
}

std::vector<uint16_t> Compose(const std::vector<KeyPress>& presses) {
  AltKeypadComposer composer;
  std::vector<uint16_t> stored;
  for (const auto& p : presses) {
    std::optional<uint16_t> composed;
    // True means the press is used up, whether or not it finished a character, so composed needs
    // its own check. A refused press goes on to BiosKeyCode.
    if (composer.Feed(p, composed)) {
      if (composed) stored.push_back(*composed);
    } else if (auto code = BiosKeyCode(p)) {
      stored.push_back(*code);
    }
  }
  return stored;
}

// The digits form a decimal number whose low byte is stored with scan code 0: 1, 2, 0 give 120 =
// 0x78. In the last case Alt+T passes through as 0x1400 and discards the first 6, so 6 and 5 give
// 65 = 0x41. Had that 6 stayed, 665 would wrap to 153.
TEST(AltKeypadComposerTest, DigitsUnderAltGiveOneCharacterOnRelease) {
  const KeyPress release{HostKey::kAltRelease, 0, KeyMods::kNone};
  EXPECT_EQ(Compose({Key(HostKey::kKp1, KeyMods::kAlt), Key(HostKey::kKp2, KeyMods::kAlt),
                     Key(HostKey::kKp0, KeyMods::kAlt), release}),
            std::vector<uint16_t>{0x0078});
  // NumLock off: the pad's cursor keys are the same digits.
  EXPECT_EQ(Compose({Key(HostKey::kKpEnd, KeyMods::kAlt), Key(HostKey::kKpDown, KeyMods::kAlt),
                     Key(HostKey::kKpInsert, KeyMods::kAlt), release}),
            std::vector<uint16_t>{0x0078});
  // Values wrap at 256: 376 = 120 + 256.
  EXPECT_EQ(Compose({Key(HostKey::kKp3, KeyMods::kAlt), Key(HostKey::kKp7, KeyMods::kAlt),
                     Key(HostKey::kKp6, KeyMods::kAlt), release}),
            std::vector<uint16_t>{0x0078});
  // An Alt tap without digits, and Alt+0, store nothing.
  EXPECT_TRUE(Compose({release}).empty());
  EXPECT_TRUE(Compose({Key(HostKey::kKp0, KeyMods::kAlt), release}).empty());
  // Another key in between starts over.
  EXPECT_EQ(
      Compose({Key(HostKey::kKp6, KeyMods::kAlt), Char(U't', KeyMods::kAlt),
               Key(HostKey::kKp6, KeyMods::kAlt), Key(HostKey::kKp5, KeyMods::kAlt), release}),
      (std::vector<uint16_t>{0x1400, 0x0041}));
}

// The ring has 16 words, one of them kept free so that equal pointers can mean empty. The refused
// push must leave the older keys alone, which the 15 pops in order confirm.
TEST(KeyboardBufferTest, HoldsFifteenKeysInOrderAndDropsTheSixteenth) {
  std::vector<uint8_t> memory(1 << 20);
  KeyboardBuffer buffer(memory);
  buffer.Reset();
  for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(buffer.Push(0x1E61 + i)) << i;
  EXPECT_FALSE(buffer.Push(0x2D78));
  for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(buffer.Pop(), 0x1E61 + i) << i;
  EXPECT_FALSE(buffer.Pop());
  // Wrapped around the end of the ring, it still works.
  EXPECT_TRUE(buffer.Push(0x2D78));
  EXPECT_EQ(buffer.Peek(), 0x2D78);
}

// The pointers are offsets from segment 0x40, so head 0x1E names the word at 0x41E. Two pushes of
// two bytes each move the tail from 0x1E to 0x22 and leave the head where it was.
TEST(KeyboardBufferTest, LivesInTheBiosDataAreaAndStoringTailIntoHeadEmptiesIt) {
  std::vector<uint8_t> memory(1 << 20);
  KeyboardBuffer buffer(memory);
  buffer.Reset();
  buffer.Push(0x3B00);
  buffer.Push(0x2D78);
  const auto word = [&](uint32_t at) { return memory[at] | memory[at + 1] << 8; };
  EXPECT_EQ(word(0x41A), 0x1E);
  EXPECT_EQ(word(0x41C), 0x22);
  EXPECT_EQ(word(0x41E), 0x3B00);
  EXPECT_EQ(word(0x420), 0x2D78);
  memory[0x41A] = memory[0x41C];
  memory[0x41B] = memory[0x41D];
  EXPECT_TRUE(buffer.Empty());
  // Garbage pointers are repaired rather than followed.
  memory[0x41A] = 0x99;
  // 0x99 lies beyond the ring, whose last word starts at 0x3C. The key pushed now must still be
  // the next one popped.
  EXPECT_TRUE(buffer.Push(0x011B));
  EXPECT_EQ(buffer.Pop(), 0x011B);
}

}  // namespace
}  // namespace rastex::pc
