// The keyboard side of the BIOS: host key presses become BIOS keystroke codes (scan code in the
// high byte, character in the low byte), Alt+keypad digits compose a character, and keystrokes
// wait in the BIOS data area's ring buffer until INT 16h takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/host.h"

namespace rastex::pc {

// The codes the program asks for by name, as INT 16h hands them over: scan code high, character
// low. The grey cursor keys read as the numeric pad's once their E0h marker is dropped.
inline constexpr uint16_t kKeyEscape = 0x011B;
inline constexpr uint16_t kKeyF1 = 0x3B00;
inline constexpr uint16_t kKeyF2 = 0x3C00;
inline constexpr uint16_t kKeyF3 = 0x3D00;
inline constexpr uint16_t kKeyF4 = 0x3E00;
inline constexpr uint16_t kKeyF5 = 0x3F00;
inline constexpr uint16_t kKeyF6 = 0x4000;
inline constexpr uint16_t kKeyF7 = 0x4100;
inline constexpr uint16_t kKeyF8 = 0x4200;
inline constexpr uint16_t kKeyF9 = 0x4300;
inline constexpr uint16_t kKeyF10 = 0x4400;
inline constexpr uint16_t kKeyF11 = 0x8500;
inline constexpr uint16_t kKeyF12 = 0x8600;
inline constexpr uint16_t kKeyAltW = 0x1100;
inline constexpr uint16_t kKeyAltT = 0x1400;
inline constexpr uint16_t kKeyAltP = 0x1900;
inline constexpr uint16_t kKeyAltM = 0x3200;
inline constexpr uint16_t kKeyX = 0x2D78;  // a lower-case x
inline constexpr uint16_t kKeyUp = 0x4800;
inline constexpr uint16_t kKeyLeft = 0x4B00;
inline constexpr uint16_t kKeyRight = 0x4D00;
inline constexpr uint16_t kKeyDown = 0x5000;

// The BIOS code of one key press, or nullopt when the BIOS stores nothing for it (a modifier
// combination without a code, Print Screen, a character outside CP437).
std::optional<uint16_t> BiosKeyCode(const KeyPress& key);

// The code of a character typed on a terminal (for the text-mode yes/no read): its CP437 byte
// with the scan code of its key.
uint16_t BiosCodeForCharacter(char32_t c);

// What INT 16h functions 00h/01h make of a code from the extended keyboard: grey keys lose their
// E0h marker, codes the old keyboard never had (F11, F12, ...) are nullopt and skipped.
std::optional<uint16_t> StandardKeyCode(uint16_t code);

// Alt held and digits typed on the numeric pad give the character of that decimal value when Alt
// goes up; the digits themselves store nothing.
class AltKeypadComposer {
 public:
  // True when the press belongs to composing (a pad digit under Alt, or the Alt release) and
  // must not be stored itself. `composed` receives the finished code on the Alt release.
  bool Feed(const KeyPress& key, std::optional<uint16_t>& composed);

 private:
  int value_ = 0;
  bool digits_ = false;
};

// The ring buffer at 0040:001E-003D with its head (0040:001A) and tail (0040:001C) pointers,
// kept in real-mode memory so that the program's own pointer writes take effect.
class KeyboardBuffer {
 public:
  static constexpr uint16_t kHeadOffset = 0x1A;
  static constexpr uint16_t kTailOffset = 0x1C;
  static constexpr uint16_t kStart = 0x1E;
  static constexpr uint16_t kEnd = 0x3E;  // one past the last slot

  explicit KeyboardBuffer(std::span<uint8_t> memory) : memory_(memory) {}

  void Reset();
  // False when the buffer is full (15 keys): the key is dropped, as the BIOS does.
  bool Push(uint16_t code);
  std::optional<uint16_t> Peek();
  std::optional<uint16_t> Pop();
  bool Empty() { return !Peek(); }

 private:
  uint16_t Word(uint16_t offset) const;
  void SetWord(uint16_t offset, uint16_t value);
  bool PointersValid() const;
  static uint16_t Next(uint16_t pointer) {
    return static_cast<uint16_t>(pointer + 2 >= kEnd ? kStart : pointer + 2);
  }

  std::span<uint8_t> memory_;
};

}  // namespace rastex::pc
