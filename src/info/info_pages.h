// The three information pages: manual, program page, VESA information.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/program.h"
#include "info/text_window.h"

namespace rastex {

// The box with its title strip that every text page stands in, and the text window inside it
// with the cursor at its first cell, ink black.
void DrawTextPageFrame(TextWindow& w, std::string_view title_cp437);
// Draws page 1, 2 or 3 (any other number draws nothing); answers its window as the page left it.
TextWindowState DrawInfoPage(Program& p, int16_t page);

}  // namespace rastex
