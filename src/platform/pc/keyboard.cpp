// Host key -> BIOS keystroke code. The codes are those of an enhanced (101/102-key) keyboard as
// the BIOS reports them through INT 16h function 10h/11h: scan code high, character low; grey
// cursor keys carry E0h as their character, keys without a character carry 00h.
#include "platform/pc/keyboard.h"

#include <array>

#include "platform/text/cp437.h"

namespace rastex::pc {
namespace {

// Codes of the keys that are not characters, per modifier. 0: the BIOS stores nothing.
struct NamedKeyCodes {
  HostKey key;
  uint16_t normal, shift, ctrl, alt;
};

constexpr std::array<NamedKeyCodes, 50> kNamedKeys = {{
    {HostKey::kF1, kKeyF1, 0x5400, 0x5E00, 0x6800},
    {HostKey::kF2, kKeyF2, 0x5500, 0x5F00, 0x6900},
    {HostKey::kF3, kKeyF3, 0x5600, 0x6000, 0x6A00},
    {HostKey::kF4, kKeyF4, 0x5700, 0x6100, 0x6B00},
    {HostKey::kF5, kKeyF5, 0x5800, 0x6200, 0x6C00},
    {HostKey::kF6, kKeyF6, 0x5900, 0x6300, 0x6D00},
    {HostKey::kF7, kKeyF7, 0x5A00, 0x6400, 0x6E00},
    {HostKey::kF8, kKeyF8, 0x5B00, 0x6500, 0x6F00},
    {HostKey::kF9, kKeyF9, 0x5C00, 0x6600, 0x7000},
    {HostKey::kF10, kKeyF10, 0x5D00, 0x6700, 0x7100},
    {HostKey::kF11, kKeyF11, 0x8700, 0x8900, 0x8B00},
    {HostKey::kF12, kKeyF12, 0x8800, 0x8A00, 0x8C00},
    {HostKey::kEscape, kKeyEscape, 0x011B, 0x011B, 0x0100},
    {HostKey::kEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {HostKey::kBackspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {HostKey::kTab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    // Grey block: character E0h; with Alt the scan codes of the extended set.
    {HostKey::kUp, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {HostKey::kDown, 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {HostKey::kLeft, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {HostKey::kRight, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    {HostKey::kHome, 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {HostKey::kEnd, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {HostKey::kPageUp, 0x49E0, 0x49E0, 0x84E0, 0x9900},
    {HostKey::kPageDown, 0x51E0, 0x51E0, 0x76E0, 0xA100},
    {HostKey::kInsert, 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {HostKey::kDelete, 0x53E0, 0x53E0, 0x93E0, 0xA300},
    // Numeric pad, NumLock off: character 00h; Shift gives the digit.
    {HostKey::kKpUp, kKeyUp, 0x4838, 0x8D00, 0},
    {HostKey::kKpDown, kKeyDown, 0x5032, 0x9100, 0},
    {HostKey::kKpLeft, kKeyLeft, 0x4B34, 0x7300, 0},
    {HostKey::kKpRight, kKeyRight, 0x4D36, 0x7400, 0},
    {HostKey::kKpHome, 0x4700, 0x4737, 0x7700, 0},
    {HostKey::kKpEnd, 0x4F00, 0x4F31, 0x7500, 0},
    {HostKey::kKpPageUp, 0x4900, 0x4939, 0x8400, 0},
    {HostKey::kKpPageDown, 0x5100, 0x5133, 0x7600, 0},
    {HostKey::kKpInsert, 0x5200, 0x5230, 0x9200, 0},
    {HostKey::kKpDelete, 0x5300, 0x532E, 0x9300, 0},
    {HostKey::kKpCenter, 0x4C00, 0x4C35, 0x8F00, 0},
    // Numeric pad, NumLock on: the digit; Shift gives the cursor key.
    {HostKey::kKp0, 0x5230, 0x5200, 0x9200, 0},
    {HostKey::kKp1, 0x4F31, 0x4F00, 0x7500, 0},
    {HostKey::kKp2, 0x5032, 0x5000, 0x9100, 0},
    {HostKey::kKp3, 0x5133, 0x5100, 0x7600, 0},
    {HostKey::kKp4, 0x4B34, 0x4B00, 0x7300, 0},
    {HostKey::kKp5, 0x4C35, 0x4C00, 0x8F00, 0},
    {HostKey::kKp6, 0x4D36, 0x4D00, 0x7400, 0},
    {HostKey::kKp7, 0x4737, 0x4700, 0x7700, 0},
    {HostKey::kKp8, 0x4838, 0x4800, 0x8D00, 0},
    {HostKey::kKp9, 0x4939, 0x4900, 0x8400, 0},
    {HostKey::kKpEnter, 0xE00D, 0xE00D, 0xE00A, 0xA600},
    {HostKey::kPrintScreen, 0, 0, 0, 0},
    {HostKey::kAltRelease, 0, 0, 0, 0},
}};

// Scan codes of the printable ASCII characters on the US layout, from 20h (' ') to 7Eh ('~').
constexpr std::array<uint8_t, 95> kAsciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// Letters beyond ASCII sit where the German keyboard has them.
struct CharacterScan {
  char32_t character;
  uint8_t scan;
};
constexpr std::array<CharacterScan, 9> kGermanScan = {{
    {U'ä', 0x28},
    {U'Ä', 0x28},
    {U'ö', 0x27},
    {U'Ö', 0x27},
    {U'ü', 0x1A},
    {U'Ü', 0x1A},
    {U'ß', 0x0C},
    {U'§', 0x04},
    {U'°', 0x29},
}};

// Alt with a digit of the top row has codes of its own (Alt+1 7800h ... Alt+0 8100h).
constexpr std::array<uint16_t, 10> kAltDigit = {0x8100, 0x7800, 0x7900, 0x7A00, 0x7B00,
                                                0x7C00, 0x7D00, 0x7E00, 0x7F00, 0x8000};

// Pad keys as the digits they stand for when composing a character under Alt.
struct PadDigit {
  HostKey key;
  int digit;
};
constexpr std::array<PadDigit, 20> kPadDigits = {{
    {HostKey::kKp0, 0},      {HostKey::kKp1, 1},        {HostKey::kKp2, 2},
    {HostKey::kKp3, 3},      {HostKey::kKp4, 4},        {HostKey::kKp5, 5},
    {HostKey::kKp6, 6},      {HostKey::kKp7, 7},        {HostKey::kKp8, 8},
    {HostKey::kKp9, 9},      {HostKey::kKpInsert, 0},   {HostKey::kKpEnd, 1},
    {HostKey::kKpDown, 2},   {HostKey::kKpPageDown, 3}, {HostKey::kKpLeft, 4},
    {HostKey::kKpCenter, 5}, {HostKey::kKpRight, 6},    {HostKey::kKpHome, 7},
    {HostKey::kKpUp, 8},     {HostKey::kKpPageUp, 9},
}};

uint8_t ScanOf(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return kAsciiScan[c - 0x20];
  for (const auto& entry : kGermanScan) {
    if (entry.character == c) return entry.scan;
  }
  return 0;
}

char32_t LowerAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }
bool IsLetter(char32_t c) { return c >= U'a' && c <= U'z'; }

uint16_t Code(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

std::optional<uint16_t> CharacterCode(const KeyPress& key) {
  const char32_t c = key.text;
  if (HasMod(key.mods, KeyMods::kAlt)) {
    const char32_t lower = LowerAscii(c);
    if (lower >= U'0' && lower <= U'9') return kAltDigit[lower - U'0'];
    if (lower == U' ') return 0x3920;  // Alt+Space stays a space
    const uint8_t scan = ScanOf(lower);
    if (scan == 0) return std::nullopt;
    return Code(scan, 0);
  }
  if (HasMod(key.mods, KeyMods::kCtrl)) {
    const char32_t lower = LowerAscii(c);
    if (!IsLetter(lower)) return std::nullopt;
    return Code(ScanOf(lower), static_cast<uint8_t>(lower - U'a' + 1));
  }
  if (c < 0x20) return std::nullopt;
  const int byte = Cp437FromUnicode(c);
  if (byte < 0) return std::nullopt;
  return Code(ScanOf(c), static_cast<uint8_t>(byte));
}

std::optional<int> PadDigitOf(HostKey key) {
  for (const auto& entry : kPadDigits) {
    if (entry.key == key) return entry.digit;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> BiosKeyCode(const KeyPress& key) {
  if (key.key == HostKey::kCharacter) return CharacterCode(key);
  for (const auto& entry : kNamedKeys) {
    if (entry.key != key.key) continue;
    uint16_t code = entry.normal;
    if (HasMod(key.mods, KeyMods::kAlt)) {
      code = entry.alt;
    } else if (HasMod(key.mods, KeyMods::kCtrl)) {
      code = entry.ctrl;
    } else if (HasMod(key.mods, KeyMods::kShift)) {
      code = entry.shift;
    }
    if (code == 0) return std::nullopt;
    return code;
  }
  return std::nullopt;
}

uint16_t BiosCodeForCharacter(char32_t c) {
  switch (c) {
    case U'\r':
    case U'\n':
      return 0x1C0D;
    case 0x1B:
      return kKeyEscape;
    case 0x08:
    case 0x7F:
      return 0x0E08;
    case U'\t':
      return 0x0F09;
    default:
      break;
  }
  if (c >= 1 && c <= 26) return Code(ScanOf(c - 1 + U'a'), static_cast<uint8_t>(c));
  const int byte = Cp437FromUnicode(c);
  return Code(ScanOf(c), static_cast<uint8_t>(byte < 0 ? '?' : byte));
}

std::optional<uint16_t> StandardKeyCode(uint16_t code) {
  const uint8_t scan = static_cast<uint8_t>(code >> 8);
  const uint8_t character = static_cast<uint8_t>(code);
  if (scan == 0xE0) {  // keypad Enter and '/'
    return Code(character == 0x2F ? 0x35 : 0x1C, character);
  }
  if (scan > 0x84) return std::nullopt;
  if (character == 0xE0 && scan != 0) return Code(scan, 0);
  return code;
}

bool AltKeypadComposer::Feed(const KeyPress& key, std::optional<uint16_t>& composed) {
  composed.reset();
  if (key.key == HostKey::kAltRelease) {
    if (digits_ && value_ != 0) composed = static_cast<uint16_t>(value_);
    value_ = 0;
    digits_ = false;
    return true;
  }
  const auto digit = PadDigitOf(key.key);
  if (HasMod(key.mods, KeyMods::kAlt) && digit) {
    value_ = (value_ * 10 + *digit) % 256;
    digits_ = true;
    return true;
  }
  value_ = 0;
  digits_ = false;
  return false;
}

uint16_t KeyboardBuffer::Word(uint16_t offset) const {
  const uint32_t at = 0x400u + offset;
  return static_cast<uint16_t>(memory_[at] | memory_[at + 1] << 8);
}

void KeyboardBuffer::SetWord(uint16_t offset, uint16_t value) {
  const uint32_t at = 0x400u + offset;
  memory_[at] = static_cast<uint8_t>(value);
  memory_[at + 1] = static_cast<uint8_t>(value >> 8);
}

bool KeyboardBuffer::PointersValid() const {
  const auto valid = [](uint16_t p) { return p >= kStart && p < kEnd && (p - kStart) % 2 == 0; };
  return valid(Word(kHeadOffset)) && valid(Word(kTailOffset));
}

void KeyboardBuffer::Reset() {
  SetWord(kHeadOffset, kStart);
  SetWord(kTailOffset, kStart);
  SetWord(0x80, kStart);  // buffer start and end, as the BIOS records them
  SetWord(0x82, kEnd);
}

bool KeyboardBuffer::Push(uint16_t code) {
  if (!PointersValid()) Reset();
  const uint16_t tail = Word(kTailOffset);
  const uint16_t next = Next(tail);
  if (next == Word(kHeadOffset)) return false;
  SetWord(tail, code);
  SetWord(kTailOffset, next);
  return true;
}

std::optional<uint16_t> KeyboardBuffer::Peek() {
  if (!PointersValid()) Reset();
  const uint16_t head = Word(kHeadOffset);
  if (head == Word(kTailOffset)) return std::nullopt;
  return Word(head);
}

std::optional<uint16_t> KeyboardBuffer::Pop() {
  const auto code = Peek();
  if (code) SetWord(kHeadOffset, Next(Word(kHeadOffset)));
  return code;
}

}  // namespace rastex::pc
