/*
 * Draws the list of keys from a single table and gives the same table to callers through KeyLines.
 * An entry without keys is a group's heading; the others put their keys in one column and the
 * meaning in another. DrawKeyList draws the common page frame, asks FreeRows how many blank rows
 * the window can spare, then walks the table once, counting the rows itself and placing each text
 * by column and row.
 */
#include "info/key_list.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "frame/texts.h"
#include "info/info_pages.h"
#include "info/text_window.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

// One table for the whole list, in the order a user meets the keys; a new key is one line here.
constexpr KeyLine kKeyLines[] = {
    {nullptr, N_("Im Menü (die Knöpfe auch zum Anklicken)")},
    {"F1 F2 F3 F4", N_("Auflösung 640x480, 800x600, 1024x768, 1280x1024")},
    {"F12", N_("nativ: die eigene Auflösung des Bildschirms")},
    {"F5", N_("Testbild: Schärfe in der Mitte und in den Ecken")},
    {"F6", N_("Gitter: Geometrie, Linearität, Konvergenz")},
    {"F7", N_("Farbflächen: weiß, hellrot, hellgrün, hellblau")},
    {"F8", N_("Pumpbild: Stabilität; blinkt etwa zehnmal in der Sekunde!")},
    {"F9", N_("Moirébild")},
    {"F10", N_("Text: ein Textschirm, positiv oder negativ")},
    {"F11", N_("Info: Anleitung, Programm, VESA-Info")},
    {"Alt+T", N_("mit Text: der Textschirm hinter dem Testbild")},
    {"Alt+P", N_("pos./neg.: dunkel auf hell statt hell auf dunkel")},
    {"Alt+W", N_("Mehr: Muster für Flachbildschirme")},
    {"Alt+M", N_("Monitor: was der Bildschirm über sich meldet")},
    {"m", N_("nächster Monitor, wo mehrere angeschlossen sind")},
    {N_("? oder h"), N_("diese Tastenliste")},
    {"x", N_("Ende")},
    {nullptr, N_("Im Menü Mehr (Alt+W)")},
    {"F1 F2 F3", N_("Reine Farben, Graustufen, Schwarz/Weiß")},
    {"F4 F5 F6",
     N_("Gamma, Takt/Phase (Pfeiltasten: Linien 1 bis 8 Pixel breit), Sicherer Bereich")},
    {"F7 > F1 .. F4",
     N_("Weitere: Inversion, Gleichmäßigkeit (Wolken?), Stufen je Kanal, Videopegel")},
    {"F7 > F5 .. F8", N_("Verläufe (Stufen?), Blickwinkel (seitlich gleich?), Schärfe, Subpixel")},
    {"F7 > F9 F10 F11", N_("Gamma je Kanal, sRGB; Dimmen (Lichthof? Pfeile, + -); Chroma 4:4:4")},
    {"F8 > F1 .. F6", N_("Bewegung: Objekt, Nachziehen, Verfolgung, Bildfolge, Zähler, Raster")},
    {"F9", N_("nächster Monitor, wie m im Menü")},
    {"Esc", N_("zurück zum Menü (aus Weitere Muster: zu Mehr)")},
    {nullptr, N_("In den Mustern und in dieser Liste")},
    {N_("jede Taste, Klick"), N_("zurück zum Menü (Farbflächen: eine Taste je Fläche)")},
    {"x", N_("im Testbild, Gitter und Moirébild: Programmende")},
    {nullptr, N_("Auf den Info-Seiten")},
    {"<-  ->", N_("blättern, gehalten weiter; vor Seite 1 und nach Seite 3 zurück zum Menü")},
    {nullptr, N_("Immer")},
    {N_("Druck oder Strg+S"), N_("Bildschirm als PNG-Datei speichern (im Bilderordner)")},
    {N_("Strg+C"), N_("im Terminal: Programmende, wie das Schließen des Fensters")},
};

constexpr uint8_t kFirstRow = 3;
constexpr uint8_t kHeadingColumn = 1;
constexpr uint8_t kKeyColumn = 3;
// Keys start in column 3, so a key text, translated or not, may take 18 cells and still leave one
// free before its meaning.
constexpr uint8_t kMeaningColumn = 22;

// Keys and meanings both pass through Tr and Cp437 here, so callers hand over the table's German
// UTF-8 text unconverted.
void WriteAt(TextWindow& w, uint8_t column, uint8_t row, const char* german) {
  GotoCell(w, column, row);
  w.p.gd.OutText(Cp437(Tr(w.p, german)));
}

// How many groups after the first get a free row before them: all where the page has the rows,
// else as many as it has, from the first on.
int FreeRows(const TextWindow& w) {
  const int lines = static_cast<int>(std::size(kKeyLines));
  const int groups = static_cast<int>(std::count_if(std::begin(kKeyLines), std::end(kKeyLines),
                                                    [](const KeyLine& l) { return !l.keys; }));
  // The table has 34 lines, 5 of them headings. With 38 text rows, 38 - 3 + 1 - 34 leaves 2 free
  // rows, which go before the second and third groups; from 40 rows on all four later groups get
  // one. A negative result counts as 0.
  const int spare = w.text_rows - kFirstRow + 1 - lines;
  return std::clamp(spare, 0, groups - 1);
}

}  // namespace

// The table lives as long as the program, so the span stays valid. Headings have null keys: test
// `keys` before using it as text.
std::span<const KeyLine> KeyLines() { return kKeyLines; }

void DrawKeyList(Program& p) {
  TextWindow w(p, p.frame.complex_font_id);
  DrawTextPageFrame(w, Cp437(Tr(p, "Tasten")));
  // Called after the frame has set up the text cells, since the result depends on w.text_rows.
  int free_rows = FreeRows(w);
  uint8_t row = kFirstRow;
  for (const KeyLine& line : kKeyLines) {
    if (line.keys == nullptr) {
      // The first heading stands on kFirstRow and takes no free row. Later groups use them up in
      // order, so if they run short the last groups go without.
      if (row != kFirstRow && free_rows > 0) {
        ++row;  // a free row before the group
        --free_rows;
      }
      WriteAt(w, kHeadingColumn, row, line.what);
    } else {
      WriteAt(w, kKeyColumn, row, line.keys);
      WriteAt(w, kMeaningColumn, row, line.what);
    }
    ++row;
  }
}

}  // namespace rastex
