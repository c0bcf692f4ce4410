// The VBE/DDC call: the monitor's EDID block by block through real-mode memory.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/scripted_host.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_bios.h"
#include "support/panel_edid.h"

namespace rastex {
namespace {

using testing::PanelEdid;

// Both tests pass this segment in ES and leave DI alone, so the BIOS must write at offset 0:
// linear address 0x7060 * 16 = 0x70600.
constexpr uint16_t kSegment = 0x7060;

struct Answer {
  uint16_t ax, bx;
  std::vector<uint8_t> block;  // the 128 bytes at ES:DI afterwards
};

// Builds a fresh host and PC for each call, so no row of the table can see memory or registers
// left by another.
Answer Ddc(std::vector<uint8_t> edid, bool vesa, uint16_t bx, uint16_t dx) {
  ScriptedHostConfig config;
  config.edid = std::move(edid);
  config.vesa = vesa;
  ScriptedHost host(config);
  Pc pc(host);
  const uint32_t at = Pc::Linear(kSegment, 0);
  // Marks the buffer beforehand, so that a call that writes nothing can be told from one that
  // writes zeros or 0xFF.
  std::fill_n(pc.Memory().begin() + at, 128, uint8_t{0x5A});
  Registers r;
  r.ax = 0x4F15;
  r.bx = bx;
  r.dx = dx;
  r.es = kSegment;
  pc.Intr(0x10, r);
  return {r.ax, r.bx, {pc.Memory().begin() + at, pc.Memory().begin() + at + 128}};
}

TEST(VbeDdc, ReportsAndReadsTheBlocksTheMonitorHas) {
  // 200 bytes make one full block and 72 bytes of a second. The values 0 to 199 all differ, so a
  // block read from the wrong offset cannot match.
  std::vector<uint8_t> edid(200);
  for (size_t i = 0; i < edid.size(); ++i) edid[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> untouched(128, 0x5A);
  std::vector<uint8_t> second(edid.begin() + 128, edid.end());
  // Bytes 128 to 199 are followed by 56 bytes of 0xFF to fill the block.
  second.resize(128, 0xFF);  // the monitor stopped sending: the bus reads high

  struct Case {
    const char* what;
    std::vector<uint8_t> edid;
    bool vesa;
    // BL selects the subfunction (0 capabilities, 1 read EDID) and DX the block number.
    uint16_t bx, dx;
    uint16_t ax, bx_after;
    std::vector<uint8_t> block;
  };
  // In AX, 0x004F means supported and successful, 0x014F supported but failed. Without a VESA BIOS
  // nothing answers, so AX keeps the 0x4F15 it was called with.
  const Case cases[] = {
      {"capabilities", edid, true, 0x0000, 0, 0x004F, 0x0002, untouched},
      {"capabilities without a monitor's EDID", {}, true, 0x0000, 0, 0x014F, 0x0000, untouched},
      {"block 0", edid, true, 0x0001, 0, 0x004F, 0x0001, {edid.begin(), edid.begin() + 128}},
      {"a block cut short", edid, true, 0x0001, 1, 0x004F, 0x0001, second},
      {"a block past the data", edid, true, 0x0001, 2, 0x014F, 0x0001, untouched},
      {"a block of a far-off number", edid, true, 0x0001, 0xFFFF, 0x014F, 0x0001, untouched},
      {"no EDID", {}, true, 0x0001, 0, 0x014F, 0x0001, untouched},
      {"an unknown subfunction", edid, true, 0x0007, 0, 0x014F, 0x0007, untouched},
      {"no VESA BIOS", edid, false, 0x0001, 0, 0x4F15, 0x0001, untouched},
  };
  for (const Case& c : cases) {
    const Answer a = Ddc(c.edid, c.vesa, c.bx, c.dx);
    EXPECT_EQ(a.ax, c.ax) << c.what;
    EXPECT_EQ(a.bx, c.bx_after) << c.what;
    EXPECT_EQ(a.block, c.block) << c.what;
  }
}

TEST(NativeDisplaySize, ThePanelsOwnSizeWhereTheDisplayShowsIt) {
  // 1280x1024 is listed but smaller than the 1920x1080 desktop, and 3840x2160 is absent, so the
  // two rows that fall back to the desktop do so for different reasons.
  const std::vector<DisplaySize> modes = {{1280, 1024}, {1920, 1080}, {2560, 1440}};
  struct Case {
    const char* what;
    bool desktop_frame;
    std::vector<uint8_t> edid;
    std::optional<DisplaySize> native;
  };
  const Case cases[] = {
      {"no EDID: the desktop", true, {}, DisplaySize{1920, 1080}},
      {"the desktop is the panel's size", true, PanelEdid(1920, 1080), DisplaySize{1920, 1080}},
      {"a larger exact mode of the panel's size", true, PanelEdid(2560, 1440),
       DisplaySize{2560, 1440}},
      {"a panel size the display has no mode for", true, PanelEdid(3840, 2160),
       DisplaySize{1920, 1080}},
      {"a smaller panel size may only fit centred", true, PanelEdid(1280, 1024),
       DisplaySize{1920, 1080}},
      {"an EDID that is none", true, std::vector<uint8_t>(128, 0x41), DisplaySize{1920, 1080}},
      {"no desktop frame, no native size", false, PanelEdid(1920, 1080), std::nullopt},
  };
  for (const Case& c : cases) {
    DisplayInfo display{"x11", "display 0", 1920, 1080, 60};
    // Without a desktop frame the result is empty even when the EDID matches a listed mode.
    display.desktop_frame = c.desktop_frame;
    EXPECT_EQ(pc::NativeDisplaySize(display, modes, c.edid), c.native) << c.what;
  }

  // What the BIOS offers as the native mode follows.
  ScriptedHostConfig config;
  config.display = {"x11", "display 0", 1920, 1080, 60};
  config.display.desktop_frame = true;
  config.display_modes = modes;
  // Differs from the 1920x1080 desktop, so the sizes read below can only come from the panel.
  config.edid = PanelEdid(2560, 1440);
  ScriptedHost host(config);
  Pc pc(host);
  Registers r;
  r.ax = 0x4F01;
  r.cx = pc::kNativeVesaMode;
  r.es = kSegment;
  pc.Intr(0x10, r);
  EXPECT_EQ(r.ax, 0x004F);
  // Offsets 0x12 and 0x14 of the VBE mode information block hold the width and height in pixels.
  EXPECT_EQ(pc.PeekWord(kSegment, 0x12), 2560);
  EXPECT_EQ(pc.PeekWord(kSegment, 0x14), 1440);
}

}  // namespace
}  // namespace rastex
