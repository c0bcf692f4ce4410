#include "info/mode_list.h"

#include <span>

#include "frame/texts.h"
#include "info/text_window.h"
#include "platform/pc/pc.h"

namespace rastex {
namespace {

// Fields of the controller block (VbeInfoBlock).
constexpr size_t kVersionMinor = 0x04;
constexpr size_t kVersionMajor = 0x05;
constexpr size_t kOemStringPtr = 0x06;
constexpr size_t kVideoModePtr = 0x0E;
// Fields of the mode block (ModeInfoBlock).
constexpr size_t kModeAttributes = 0x00;
constexpr size_t kXResolution = 0x12;
constexpr size_t kYResolution = 0x14;
constexpr size_t kBitsPerPixel = 0x19;

constexpr uint16_t kAttrOptionalInfo = 0x02;
constexpr uint16_t kAttrGraphics = 0x10;
constexpr uint8_t kMaxBitsPerPixel = 8;

constexpr uint16_t kListEnd = 0xFFFF;
// The BIOS's list is read only this far: a list that is never ended must not run the page
// through all of memory.
constexpr size_t kMaxBiosModes = 1024;
constexpr size_t kMaxOemBytes = 255;

// Standard VGA modes the page asks about behind the BIOS's own list, in this order.
constexpr uint16_t kStandardVgaModes[] = {
    0x10,  // 640x350, 16 colours
    0x12,  // 640x480, 16 colours
    0x13,  // 320x200, 256 colours
};

uint16_t WordAt(std::span<const uint8_t> block, size_t offset) {
  return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

// A far pointer taken apart without the 1 MiB wrap-around: data that starts or runs past the
// end of real-mode memory is cut there instead of continuing at address 0.
size_t FarPointerAt(std::span<const uint8_t> block, size_t offset) {
  const size_t off = WordAt(block, offset);
  const size_t seg = WordAt(block, offset + 2);
  return (seg << 4) + off;
}

}  // namespace

std::string ReadOemString(Program& p, const VbeBlock& controller) {
  const std::span<const uint8_t> memory = p.pc.Memory();
  std::string text;
  for (size_t a = FarPointerAt(controller, kOemStringPtr);
       a < memory.size() && memory[a] != 0 && text.size() < kMaxOemBytes; ++a) {
    text.push_back(static_cast<char>(memory[a]));
  }
  return text;
}

namespace {

std::vector<uint16_t> ReadBiosModeList(Program& p, const VbeBlock& controller) {
  const std::span<const uint8_t> memory = p.pc.Memory();
  std::vector<uint16_t> modes;
  for (size_t a = FarPointerAt(controller, kVideoModePtr);
       a + 1 < memory.size() && modes.size() < kMaxBiosModes; a += 2) {
    const uint16_t mode = WordAt(memory, a);
    if (mode == kListEnd) break;
    modes.push_back(mode);
  }
  return modes;
}

// The BIOS's list (copied, never extended in place) plus the standard VGA modes that answer.
std::vector<uint16_t> BuildModeList(Program& p, const VbeBlock& controller,
                                    const VbeQueries& bios) {
  std::vector<uint16_t> modes = ReadBiosModeList(p, controller);
  for (uint16_t mode : kStandardVgaModes) {
    if (bios.mode(p, mode)) modes.push_back(mode);
  }
  return modes;
}

void AddModeRow(Program& p, const VbeQueries& bios, uint16_t mode, std::vector<WindowText>& out) {
  const std::optional<VbeBlock> block = bios.mode(p, mode);
  if (!block) {
    out.push_back({WindowWrite::kLine, "ERROR"});
    return;
  }
  const std::span<const uint8_t> info = *block;
  const uint16_t attributes = WordAt(info, kModeAttributes);
  const uint8_t bits = info[kBitsPerPixel];
  const bool listed =
      (attributes & kAttrGraphics) && (attributes & kAttrOptionalInfo) && bits <= kMaxBitsPerPixel;
  if (!listed) return;
  out.push_back({WindowWrite::kWrapped, std::string(Tr(p, " Modus $")) + HexWord(mode) + " = "});
  out.push_back({WindowWrite::kWrapped, std::string(Tr(p, "Grafik"))});
  out.push_back({WindowWrite::kWrapped, "  " + IntToStr(WordAt(info, kXResolution)) + "x" +
                                            IntToStr(WordAt(info, kYResolution)) + ", " +
                                            IntToStr(bits) +
                                            std::string(Tr(p, " Bit Farbtiefe, "))});
  out.push_back({WindowWrite::kLine, ""});
}

}  // namespace

std::string HexByte(uint8_t b) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

std::string HexWord(uint16_t w) {
  return HexByte(static_cast<uint8_t>(w >> 8)) + HexByte(static_cast<uint8_t>(w));
}

std::string IntToStr(int32_t n) { return std::to_string(n); }

std::vector<WindowText> ComposeModeList(Program& p, const VbeQueries& bios) {
  const std::optional<VbeBlock> controller = bios.controller(p);
  if (!controller) return {{WindowWrite::kLine, "No VESA driver found"}};
  // Both far pointers are followed before the first mode query: a BIOS may keep its strings
  // and list in memory the mode buffer overwrites.
  const std::string oem = ReadOemString(p, *controller);
  const std::vector<uint16_t> modes = BuildModeList(p, *controller, bios);

  const std::span<const uint8_t> info = *controller;
  const std::string signature(info.begin(), info.begin() + 4);
  std::vector<WindowText> out = {
      {WindowWrite::kLine, " " + signature + std::string(Tr(p, "-Treiber")) + " Version " +
                               HexByte(info[kVersionMajor]) + "." + HexByte(info[kVersionMinor])},
      {WindowWrite::kLine, std::string(Tr(p, " Hersteller: ")) + oem},
      {WindowWrite::kLine,
       std::string(Tr(
           p,
           " Diese Grafikkarten/Treiberkombination kennt folgende Grafikmodi (bis 256 Farben):"))},
  };
  for (uint16_t mode : modes) AddModeRow(p, bios, mode, out);
  return out;
}

void WriteModeList(TextWindow& w, const VbeQueries& bios) {
  for (const WindowText& text : ComposeModeList(w.p, bios)) {
    if (text.write == WindowWrite::kLine) {
      WriteLine(w, text.cp437);
    } else {
      WriteWrapped(w, text.cp437);
    }
  }
}

void WriteModeList(TextWindow& w) { WriteModeList(w, VbeQueries{}); }

}  // namespace rastex
