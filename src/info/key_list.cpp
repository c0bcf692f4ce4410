/*
 * Holds the key help as a table of headings and keys and draws it as one text page. Drawing walks
 * the table once from top to bottom with a running row number, so an entry's place in the table
 * decides its row on screen. The strings stay UTF-8 until they are converted to CP437 for output.
 */
#include "info/key_list.h"

#include <cstdint>

#include "info/info_pages.h"
#include "info/text_window.h"
#include "platform/cp437.h"

namespace rastex {
namespace {

// One table for the whole list, in the order a user meets the keys; a new key is one line here.
constexpr KeyLine kKeyLines[] = {
    {nullptr, "Im Menü (die Knöpfe auch zum Anklicken)"},
    {"F1 F2 F3 F4", "Auflösung 640x480, 800x600, 1024x768, 1280x1024"},
    {"F12", "nativ: die eigene Auflösung des Bildschirms"},
    {"F5", "Testbild: Schärfe in der Mitte und in den Ecken"},
    {"F6", "Gitter: Geometrie, Linearität, Konvergenz"},
    {"F7", "Farbflächen: weiß, hellrot, hellgrün, hellblau"},
    {"F8", "Pumpbild: Stabilität; blinkt etwa zehnmal in der Sekunde!"},
    {"F9", "Moirébild"},
    {"F10", "Text: ein Textschirm, positiv oder negativ"},
    {"F11", "Info: Anleitung, Programm, VESA-Info"},
    {"Alt+T", "mit Text: der Textschirm hinter dem Testbild"},
    {"Alt+P", "pos./neg.: dunkel auf hell statt hell auf dunkel"},
    {"Alt+W", "Mehr: Muster für Flachbildschirme"},
    {"Alt+M", "Monitor: was der Bildschirm über sich meldet"},
    {"? oder h", "diese Tastenliste"},
    {"x", "Ende"},
    {nullptr, "Im Menü Mehr (Alt+W)"},
    {"F1 F2 F3", "Reine Farben, Graustufen, Schwarz/Weiß"},
    {"F4 F5 F6", "Gamma, Takt/Phase (Pfeiltasten: Linien 1 bis 8 Pixel breit), Sicherer Bereich"},
    {"Esc", "zurück zum Menü"},
    {nullptr, "In den Mustern und in dieser Liste"},
    {"jede Taste, Klick", "zurück zum Menü (Farbflächen: eine Taste je Fläche)"},
    {"x", "im Testbild, Gitter und Moirébild: Programmende"},
    {nullptr, "Auf den Info-Seiten"},
    {"<-  ->", "blättern, gehalten weiter; vor Seite 1 und nach Seite 3 zurück zum Menü"},
    {nullptr, "Immer"},
    {"Druck oder Strg+S", "Bildschirm als PNG-Datei speichern (im Bilderordner)"},
    {"Strg+C", "im Terminal: Programmende, wie das Schließen des Fensters"},
};

// Cells, not pixels. Keys start at column 3 and meanings at 22, so 18 characters still leave a
// free cell; "Druck oder Strg+S" has 17.
constexpr uint8_t kFirstRow = 3;
constexpr uint8_t kHeadingColumn = 1;
constexpr uint8_t kKeyColumn = 3;
constexpr uint8_t kMeaningColumn = 22;

// The cell must lie inside the window: GotoCell ignores one outside it and the text would start
// wherever the cursor stood.
void WriteAt(Program& p, uint8_t column, uint8_t row, const char* utf8) {
  GotoCell(p, column, row);
  p.gd.OutText(Cp437(utf8));
}

}  // namespace

std::span<const KeyLine> KeyLines() { return kKeyLines; }

void DrawKeyList(Program& p) {
  // Set before the frame, since SetupTextCells measures the cells in this font.
  p.text.text_font = p.frame.complex_font_id;
  DrawTextPageFrame(p, Cp437("Tasten"));
  // The 28 entries and 4 free rows fill rows 3 to 34.
  uint8_t row = kFirstRow;
  for (const KeyLine& line : kKeyLines) {
    if (line.keys == nullptr) {
      if (row != kFirstRow) ++row;  // a free row before every group but the first
      WriteAt(p, kHeadingColumn, row, line.what);
    } else {
      WriteAt(p, kKeyColumn, row, line.keys);
      WriteAt(p, kMeaningColumn, row, line.what);
    }
    ++row;
  }
}

}  // namespace rastex
