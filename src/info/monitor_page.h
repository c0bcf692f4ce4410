// The monitor page: what the monitor says about itself in its EDID, and whether the mode the
// desktop sends it is the panel's own grid or one its scaler stretches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/program.h"
#include "platform/edid/edid.h"
#include "platform/host.h"
#include "platform/text/language.h"

namespace rastex {

struct DesktopMode {
  int width = 0;
  int height = 0;
  int refresh_hz = 0;  // 0 when unknown
};

// What the page is made of.
struct MonitorFacts {
  bool vesa = true;           // without a VESA BIOS there is nobody to ask
  std::vector<uint8_t> edid;  // as the BIOS read it; empty: none
  std::optional<DesktopMode> desktop;
  std::string pnp_list = "/usr/share/hwdata/pnp.ids";
  Language language = Language::kGerman;  // of the page's words
  std::vector<MonitorInfo> monitors;      // the desktop's, listed where there are several
  std::optional<int> chosen;              // which of them the frame is on
};

// The desktop mode as the emulated BIOS's OEM string ends: "...: 1920x1080 60 Hz".
std::optional<DesktopMode> DesktopModeFromOem(const std::string& oem);

// One line of the page (UTF-8): a label and its value in a column of their own, or a sentence
// `across` the page in `value`.
struct PageLine {
  std::string label;
  std::string value;
  bool across = false;
  bool operator==(const PageLine&) const = default;
};

// The page's lines; the values of the mode list wrap at `columns` characters.
std::vector<PageLine> ComposeMonitorPage(const MonitorFacts& facts, int columns);

// Asks the BIOS for the EDID and the desktop mode.
MonitorFacts ReadMonitorFacts(Program& p);
// The page in its box; lines past the window's last row are left out, the last one said so.
void DrawMonitorPage(Program& p);

}  // namespace rastex
