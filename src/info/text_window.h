// A character-cell text window drawn in graphics mode with a scaled stroked font.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/program.h"

namespace rastex {

// The window's font, its cells and where its cursor stands (columns and rows from 1).
struct TextWindowState {
  int16_t text_font = 0;
  uint8_t cell_width = 0;
  uint8_t cell_height = 0;
  uint8_t text_columns = 0;
  uint8_t text_rows = 0;
  uint8_t cursor_column = 0;
  uint8_t cursor_row = 0;
};

// One page's window: its state and the program it draws with.
struct TextWindow : TextWindowState {
  TextWindow(Program& program, int16_t font) : p(program) { text_font = font; }
  Program& p;
};

void SetTextViewport(Program& p);
void SetupTextCells(TextWindow& w);
void GotoCell(TextWindow& w, uint8_t column, uint8_t row);
void WriteLine(TextWindow& w, std::string_view cp437);
void WriteWrapped(TextWindow& w, std::string_view cp437);

}  // namespace rastex
