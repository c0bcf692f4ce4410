/*
 * Answers the program's INT 10h calls, chosen by the whole of AX: palette access goes to the
 * emulated card, while the VBE calls describe the host's display through blocks written into
 * real-mode memory. Results go back in the caller's registers, and a function outside the switch
 * leaves them all as they were. The VBE handlers first ask the host for VESA support; without it
 * they return with AX still holding the function number, so AL lacks the 4Fh that marks a
 * supported call.
 */
#include "platform/pc/video_services.h"

#include <algorithm>

namespace rastex::pc {

void VideoServices::Call(Registers& r) {
  switch (r.ax) {
    case 0x1010:
      card_.SetDacRegister(r.bx & 0xFF, static_cast<uint8_t>(r.dx >> 8),
                           static_cast<uint8_t>(r.cx >> 8), static_cast<uint8_t>(r.cx));
      break;
    case 0x1012:
      DacBlockWrite(r);
      break;
    case 0x1015: {
      const uint8_t* e = card_.Dac().Entry(r.bx & 0xFF);
      r.dx = static_cast<uint16_t>((r.dx & 0x00FF) | e[0] << 8);
      r.cx = static_cast<uint16_t>(e[1] << 8 | e[2]);
      break;
    }
    case 0x1017:
      DacBlockRead(r);
      break;
    case 0x4F00:
      VbeInfo(r);
      break;
    case 0x4F01:
      VbeModeInfo(r);
      break;
    case 0x4F08:
      VbeDacFormat(r);
      break;
    case 0x4F15:
      VbeDdc(r);
      break;
    default:
      break;
  }
}

// Limits a block to the 256 DAC registers: BX=250 with CX=10 gives 6, and a start above 255 gives
// 0, so the loops do nothing.
int VideoServices::BlockCount(const Registers& r) const {
  if (r.bx > 255) return 0;
  return std::min<int>(r.cx, 256 - r.bx);
}

void VideoServices::DacBlockWrite(const Registers& r) {
  const int count = BlockCount(r);
  for (int i = 0; i < count; ++i) {
    // The cast wraps each entry's offset at 64 KiB, so the address stays based on ES.
    const uint32_t at = Pc::Linear(r.es, static_cast<uint16_t>(r.dx + 3 * i));
    card_.SetDacRegister(r.bx + i, memory_[at], memory_[(at + 1) & 0xFFFFF],
                         memory_[(at + 2) & 0xFFFFF]);
  }
}

void VideoServices::DacBlockRead(const Registers& r) {
  const int count = BlockCount(r);
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = card_.Dac().Entry(r.bx + i);
    for (int c = 0; c < 3; ++c) {
      memory_[Pc::Linear(r.es, static_cast<uint16_t>(r.dx + 3 * i + c))] = e[c];
    }
  }
}

void VideoServices::VbeInfo(Registers& r) {
  if (!host_.HasVesa()) return;
  const DisplayInfo display = host_.Display();
  const std::vector<DisplaySize> modes = host_.DisplayModes();
  WriteVbeInfo(memory_, Pc::Linear(r.es, r.di),
               VesaModeList(modes, NativeDisplaySize(display, modes, host_.MonitorEdid())),
               OemString(display));
  r.ax = 0x004F;
}

void VideoServices::VbeModeInfo(Registers& r) {
  if (!host_.HasVesa()) return;
  const std::vector<DisplaySize> modes = host_.DisplayModes();
  // Built from the same host answers as the list in VbeInfo, so both calls agree on which modes
  // are offered.
  const std::optional<DisplaySize> native =
      NativeDisplaySize(host_.Display(), modes, host_.MonitorEdid());
  const bool known =
      WriteModeInfo(memory_, Pc::Linear(r.es, r.di), r.cx, VesaModeList(modes, native), native);
  r.ax = known ? 0x004F : 0x014F;
}

void VideoServices::VbeDacFormat(Registers& r) {
  if (!host_.HasVesa()) return;
  const uint8_t subfunction = static_cast<uint8_t>(r.bx);
  const uint8_t width = static_cast<uint8_t>(r.bx >> 8);
  const bool set = subfunction == 0 && (width == 6 || width == 8);
  if (set) card_.SetDacBits(width);
  r.ax = set || subfunction == 1 ? 0x004F : 0x014F;
  // Read back from the card after any change: a refused width of 7 returns AX=014Fh with the width
  // still in force in BH.
  r.bx = static_cast<uint16_t>(card_.Dac().bits << 8 | subfunction);
}

void VideoServices::VbeDdc(Registers& r) {
  if (!host_.HasVesa()) return;
  constexpr size_t kEdidBlock = 128;
  // A monitor that stops sending mid-block leaves the bus high: the rest reads as FFh.
  constexpr uint8_t kIdleBus = 0xFF;
  const std::vector<uint8_t> edid = host_.MonitorEdid();
  const uint8_t subfunction = static_cast<uint8_t>(r.bx);
  if (subfunction == 0) {
    r.ax = edid.empty() ? 0x014F : 0x004F;
    r.bx = edid.empty() ? 0 : 0x0002;
    return;
  }
  const size_t start = size_t{r.dx} * kEdidBlock;
  // Only a block starting past the data fails. With 200 bytes, block 1 starts at 128 and gets 72
  // bytes plus 56 of FFh; block 2 starts at 256 and is refused.
  if (subfunction != 1 || start >= edid.size()) {
    r.ax = 0x014F;
    return;
  }
  for (size_t i = 0; i < kEdidBlock; ++i) {
    memory_[Pc::Linear(r.es, static_cast<uint16_t>(r.di + i))] =
        start + i < edid.size() ? edid[start + i] : kIdleBus;
  }
  r.ax = 0x004F;
}

}  // namespace rastex::pc
