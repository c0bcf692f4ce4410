// The body of the VESA page: version, manufacturer and the graphics modes up to 8 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/program.h"
#include "frame/vesa_query.h"
#include "info/text_window.h"

namespace rastex {

void WriteModeList(TextWindow& w);
// The OEM string a controller block points to.
std::string ReadOemString(Program& p, const VbeBlock& controller);
std::string HexByte(uint8_t b);
std::string HexWord(uint16_t w);
std::string IntToStr(int32_t n);

// The two VBE queries the page asks. The page's own use goes to the BIOS; tests hand in
// scripted answers (blocks in real-mode memory the BIOS of a real card could give).
struct VbeQueries {
  std::function<std::optional<VbeBlock>(Program&)> controller = QueryVbeInfo;
  std::function<std::optional<VbeBlock>(Program&, uint16_t)> mode = QueryModeInfo;
};

// One text-window call of the page body, in order: a WriteLine ends a row on screen.
enum class WindowWrite { kLine, kWrapped };
struct WindowText {
  WindowWrite write = WindowWrite::kLine;
  std::string cp437;
  bool operator==(const WindowText&) const = default;
};

// What WriteModeList writes, without writing it.
std::vector<WindowText> ComposeModeList(Program& p, const VbeQueries& bios = {});
void WriteModeList(TextWindow& w, const VbeQueries& bios);

}  // namespace rastex
