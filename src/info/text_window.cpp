#include "info/text_window.h"

#include <algorithm>
#include <optional>

#include "frame/input.h"
#include "frame/layout.h"

namespace rastex {
namespace {

// Where the window sits at each classic size and how large its body type is; other sizes
// scale the metrics of their reference size. The margins are subtracted from the screen's
// largest coordinates; 800x600 keeps only 5 pixels at the bottom so one more row fits. The
// factors are multiplier/divisor pairs for SetUserCharSize.
struct WindowMetrics {
  ClassicSize size;
  int left, top, right, bottom;
  int x_mult, x_div, y_mult, y_div;
};

constexpr WindowMetrics kWindowMetrics[] = {
    {ClassicSize::k640x480, 5, 5, 5, 5, 1, 3, 3, 8},
    {ClassicSize::k800x600, 10, 10, 10, 5, 5, 12, 6, 13},
    {ClassicSize::k1024x768, 22, 22, 22, 22, 6, 12, 7, 12},
    {ClassicSize::k1280x1024, 50, 50, 50, 50, 13, 21, 14, 21},
};

std::optional<WindowMetrics> MetricsFor(const Program& p) {
  for (const WindowMetrics& m : kWindowMetrics) {
    if (m.size == p.layout.reference) return m;
  }
  return std::nullopt;
}

// A degenerate font can measure 0 (or a multiple of 256, which the byte-sized cell keeps as 0);
// a cell of one pixel keeps the division below and the cursor arithmetic defined.
uint8_t CellSize(int measured) {
  const auto cell = static_cast<uint8_t>(measured);
  return cell == 0 ? 1 : cell;
}

// (screen max - 2 cells) div cell, in 16-bit unsigned arithmetic with the quotient cut to a byte:
// a cell wider than half the screen wraps the subtraction around instead of going negative.
// A screen far wider than any line (32:9) holds more than a byte's count: it is held at 255.
uint8_t CellsAcross(int16_t screen_max, uint8_t cell) {
  const auto span = static_cast<uint16_t>(static_cast<uint16_t>(screen_max) - 2u * cell);
  const bool wrapped = static_cast<uint16_t>(screen_max) < 2u * cell;
  return static_cast<uint8_t>(wrapped ? span / cell : std::min(span / cell, 255));
}

enum Justify : int { kLeft = 0, kCentre = 1 };
enum VerticalJustify : int { kBottom = 0 };

void WriteCharacter(TextWindow& t, char c) {
  Program& p = t.p;
  const auto byte = static_cast<uint8_t>(c);
  if (byte >= 0x20) {
    p.gd.OutText(std::string_view(&c, 1));
    GotoCell(t, static_cast<uint8_t>(t.cursor_column + 1), t.cursor_row);
    return;
  }
  switch (byte) {
    case 0x07:
      Beep(p);
      break;
    case 0x08: {
      GotoCell(t, static_cast<uint8_t>(t.cursor_column - 1), t.cursor_row);
      // The bar is drawn even when the move was refused: it blanks the cell at the position the
      // graphics cursor holds, in the caller's fill style.
      const int x = p.gd.GetX();
      const int y = p.gd.GetY();
      p.gd.Bar(x - 1, y - 1, x + t.cell_width, y - t.cell_height - 1);
      break;
    }
    case 0x0A:
      GotoCell(t, t.cursor_column, static_cast<uint8_t>(t.cursor_row + 1));
      break;
    case 0x0D:
      GotoCell(t, 1, t.cursor_row);
      break;
    default:
      break;
  }
}

void WriteCharacters(TextWindow& t, std::string_view s) {
  for (char c : s) WriteCharacter(t, c);
}

}  // namespace

void SetTextViewport(Program& p) {
  const auto m = MetricsFor(p);
  if (!m) return;
  p.gd.SetViewPort(ScaledPixels(p, m->left), ScaledPixels(p, m->top),
                   p.layout.screen_max_x - ScaledPixels(p, m->right),
                   p.layout.screen_max_y - ScaledPixels(p, m->bottom), true);
}

void SetupTextCells(TextWindow& t) {
  Program& p = t.p;
  const auto m = MetricsFor(p);
  if (!m) return;
  SetScaledCharSize(p, m->x_mult, m->x_div, m->y_mult, m->y_div);
  p.gd.SetTextStyle(t.text_font, 0, 0);
  p.gd.SetTextJustify(kLeft, kBottom);
  t.cell_width = CellSize(p.gd.TextWidth("M"));
  t.cell_height = CellSize(p.gd.TextHeight("H"));
  t.text_columns = CellsAcross(p.layout.screen_max_x, t.cell_width);
  t.text_rows = CellsAcross(p.layout.screen_max_y, t.cell_height);
}

void GotoCell(TextWindow& t, uint8_t column, uint8_t row) {
  if (column > t.text_columns || row > t.text_rows) return;
  t.cursor_column = column;
  t.cursor_row = row;
  t.p.gd.MoveTo(t.cell_width * column, t.cell_height * row);
}

void WriteLine(TextWindow& t, std::string_view cp437) {
  t.p.gd.OutText(cp437);
  GotoCell(t, 1, static_cast<uint8_t>(t.cursor_row + 1));
}

void WriteWrapped(TextWindow& t, std::string_view cp437) {
  Program& p = t.p;
  const TextSettingsType text = p.gd.GetTextSettings();
  const FillSettingsType fill = p.gd.GetFillSettings();
  const FillPatternType user_pattern = p.gd.GetFillPattern();

  GotoCell(t, t.cursor_column, t.cursor_row);
  p.gd.SetTextJustify(kCentre, kBottom);
  if (t.cursor_column + cp437.size() > t.text_columns) {
    // One break only: what is left after the first row goes on the next row unbroken.
    const size_t first =
        std::min<size_t>(static_cast<uint8_t>(t.text_columns - t.cursor_column), cp437.size());
    WriteCharacters(t, cp437.substr(0, first));
    GotoCell(t, 1, static_cast<uint8_t>(t.cursor_row + 1));
    WriteCharacters(t, cp437.substr(first));
  } else {
    WriteCharacters(t, cp437);
  }

  p.gd.SetTextStyle(text.font, text.direction, text.char_size);
  p.gd.SetTextJustify(text.horiz, text.vert);
  if (fill.pattern == 12) {
    p.gd.SetFillPattern(user_pattern, fill.color);
  } else {
    p.gd.SetFillStyle(fill.pattern, fill.color);
  }
}

}  // namespace rastex
