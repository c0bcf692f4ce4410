// The text chunks a PNG of one of rastex's screens carries, whoever writes it (rastex-shot's
// export, Print Screen in the window), so every such file says the same things about itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/image/png_writer.h"

namespace rastex {

// program "rastex", version, screen (e.g. "grid", or "screen" for whatever is shown), mode
// ("800x600, 256 colours"). Callers append what else they know (keys, switches).
inline std::vector<PngText> ScreenPngText(std::string_view screen, int width, int height,
                                          std::string_view depth = "256 colours") {
  return {
      {"program", "rastex"},
      {"version", RASTEX_VERSION},
      {"screen", std::string(screen)},
      {"mode", std::to_string(width) + "x" + std::to_string(height) + ", " + std::string(depth)},
  };
}

}  // namespace rastex
