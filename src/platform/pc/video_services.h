// INT 10h as the emulated PC serves it, over its card and the host's display:
//
//   AX=1010h  set one DAC register      BX=register, DH=red, CH=green, CL=blue
//   AX=1012h  set a block of registers  BX=first, CX=count, ES:DX -> count*3 bytes
//   AX=1015h  read one DAC register     BX=register -> DH, CH, CL
//   AX=1017h  read a block of registers BX=first, CX=count, ES:DX <- count*3 bytes
//   AX=4F00h  VBE controller info       ES:DI -> 256 bytes, AX=004Fh
//   AX=4F01h  VBE mode info             CX=mode, ES:DI -> 256 bytes, AX=004Fh/014Fh
//   AX=4F08h  VBE DAC palette format    BL=0 set (BH=6 or 8), BL=1 get; BH=width,
//                                       AX=004Fh, or 014Fh (width kept) for another
//                                       width or subfunction. A mode set makes it 6.
//   AX=4F15h  VBE/DDC                   BL=0: BX=0002h (DDC2) and AX=004Fh when the
//                                       monitor has an EDID, else AX=014Fh; BL=1: EDID
//                                       block DX to ES:DI (128 bytes), AX=004Fh, or
//                                       014Fh for a block it does not have
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/pc/emulated_card.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_bios.h"

namespace rastex::pc {

class VideoServices {
 public:
  VideoServices(std::vector<uint8_t>& memory, Host& host, EmulatedCard& card)
      : memory_(memory), host_(host), card_(card) {}

  // Serves the call in `r`; unknown functions leave the registers.
  void Call(Registers& r);

 private:
  int BlockCount(const Registers& r) const;
  void DacBlockWrite(const Registers& r);
  void DacBlockRead(const Registers& r);
  void VbeInfo(Registers& r);
  void VbeModeInfo(Registers& r);
  void VbeDacFormat(Registers& r);
  void VbeDdc(Registers& r);

  std::vector<uint8_t>& memory_;
  Host& host_;
  EmulatedCard& card_;
};

}  // namespace rastex::pc
