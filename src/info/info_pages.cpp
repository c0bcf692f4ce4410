/*
 * Draws the three information pages in one common frame. DrawInfoPage checks the page number,
 * draws the frame, puts the cursor on the page's first row and hands the window to that page's
 * writer. The writers work downwards from the cursor, which the TextWindow carries from one call
 * to the next. Where the cursor ends decides whether the hint on leaving still has room. Texts are
 * kept in German as UTF-8; Tr looks them up in the run's language, and Cp437 converts them just
 * before they are written.
 */
#include "info/info_pages.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "frame/layout.h"
#include "frame/screen.h"
#include "frame/texts.h"
#include "info/mode_list.h"
#include "info/text_window.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

// The short manual, rows 4 to 32. The odd commas and spellings are the page's own.
constexpr const char* kManual =
    N_(" Zur Beurteilung eines Monitors geht man am besten wie folgt vor: Zunächst wählt man das"
       " Gitter und\n"
       " stellt das Bild auf größte Abmessungen bei gleichzeitig geringsten Verzerrungen ein. Bei"
       " den Gitterlinien\n"
       " kann man schlechte Konvergenz besonders leicht in den Ecken anhand von Farbsäumen"
       " entlang der\n"
       " Linien erkennen. Auch Geometrie- und Linearitätsabweichung lassen sich hier am besten"
       " beobachten.\n"
       " Bessere Monitore verfügen meist über eine Möglichkeit zur statischen"
       " Konvergenzeinstellung,die man\n"
       " sich vor einer Beurteilung des Gerätes zunutze machen sollte.\n"
       "\n"
       " Das eigentliche Testbild gibt vor allem Auskunft über die Bildschärfe eines Geräts,hier"
       " vergleicht man\n"
       " am besten die verschiedenen Musterfelder. Wer sich nicht sicher fühlt,kann insbesonders"
       " im Positiv-\n"
       " modus auch die Textdarstellung an verschiedenen Punkten des Schirms überprüfen.\n"
       "\n"
       " Der Menüpunkt \"Farbfelder\" erlaubt eine schnelle Beurteilung der Farbreinheit eines"
       " Monitors. Hier\n"
       " machen sich Abweichungen in der Helligkeits- und Farbkonstanz auf einen Blick bemerkbar."
       " Außerdem\n"
       " kann man noch einmal die Linearität anhand der schwarzen Kreise überprüfen,sie sollten"
       " allesamt\n"
       " halbwegs rund erscheinen.\n"
       "\n"
       " Mit dem Pumpbild lassen sich Aussagen über die Stabilität der Hochspannung machen. Bei"
       " guter\n"
       " Stabilisierung \"wackelt\" das Bild um höchstens 2mm.\n"
       "\n"
       " Das Moirébild zeigt die Wechselwirkung von Elektronenstrahl und Loch- bzw."
       " Streifenmaske. Moiré läßt\n"
       " sich besonders bei bestimmten Bildhintergründen beobachten, es ist im allgemeinen kein"
       " Zeichen für\n"
       " eine schlechte Monitorqualität. Röhren mit Deltamaske sind meist stärker betroffen als"
       " solche mit\n"
       " Streifenmaske (Trinitron).\n"
       "\n"
       " Der Button \"Text\" gibt einen Textschirm (positiv oder negativ) aus.\n"
       "\n"
       " ACHTUNG FALLE! Schlechte Grafikkarten (alte,billige Modelle) können den besten Monitor"
       " unscharf wirken\n"
       " lassen. Magnetfelder anderer Stromverbraucher (Bahnlinien,andere"
       " Monitore,Kühlschränke,Trafos\n"
       " in unmittelbarer Umgebung) beeinträchtigen unter Umständen den gesamten Bildeindruck.");

// The program page.
constexpr std::string_view kLongGreeting =
    N_(" Fehlermeldungen,Verbesserungsvorschläge,Lob,Stellen- und unmoralische Angebote? Erst "
       "nachlesen:");
constexpr std::string_view kShortGreeting =
    N_(" Bedienung, alle Tasten und Schalter, Hinweise bei Fehlern:");
// Has no N_ mark and is written without Tr, so it reads the same in every language.
constexpr std::string_view kContactAddress = " man rastex ";
constexpr std::string_view kSecondContact =
    N_(" und die README in /usr/share/doc/rastex; im Menü zeigt ? (oder h) die Tastenliste");
constexpr std::string_view kNoPhoneCalls =
    N_(" BITTE keine tel. Anfragen in der lux-Lesersprechstunde!");
constexpr std::string_view kLiteratureHeading = N_(" Literatur:  ");
// Written as they stand, without Tr. The leading spaces indent them below the heading, which has a
// line to itself.
constexpr std::string_view kLiterature[] = {
    "             VESA BIOS Extension (VBE) Core Functions Standard, Version 2.0, VESA 1994",
    "             VESA and Industry Standards and Guidelines for Computer Display Monitor Timing "
    "(DMT)",
    "             EBU Tech 3325: Methods for the Measurement of the Performance of Studio "
    "Monitors",
    "             Information Display Measurements Standard (IDMS), ICDM",
};
constexpr std::string_view kThanks =
    N_(" Dank an alle, die Fehler gemeldet, Monitore verglichen und Verbesserungen vorgeschlagen "
       "haben.");
constexpr std::string_view kQuotation =
    N_(" \"Grau, teurer Freund, ist alle Theorie, und grün des Lebens goldner Baum.\"");
constexpr std::string_view kQuotationSource =
    N_(" [Johann Wolfgang von Goethe, Faust. Der Tragödie erster Teil]");
// The {} is the place of the version, filled in when the page is drawn.
constexpr std::string_view kSignature =
    N_(" rastex {}, 2026 - freier Testbildgenerator zur Beurteilung von Monitoren");

// The pages' last row: how to leave them without leafing off an end.
constexpr std::string_view kLeaveHint = N_(" Esc: zurück zum Menü");

// The title is translated when the page is drawn. first_row is where DrawInfoPage puts the cursor
// before the writer starts, so the manual and program writers set no starting row of their own.
struct PageFrame {
  std::string_view title;
  uint8_t first_row;
};

// Indexed by page number.
constexpr PageFrame kPageFrames[] = {
    {"", 0},
    {N_("Anleitung"), 4},
    {"RASTEX", 4},
    {"VESA-INFO", 5},
};

void Line(TextWindow& w, std::string_view utf8) { WriteLine(w, Cp437(utf8)); }

void EmptyLines(TextWindow& w, int count) {
  for (int i = 0; i < count; ++i) WriteLine(w, "");
}

// The long greeting only shows in the first quarter of 1995, and only on even hundredths.
bool LongGreeting(const DateTime& now) {
  // Within that quarter, 38 hundredths gives the long greeting and 37 the short one.
  return now.year == 1995 && now.month >= 1 && now.month <= 3 && now.hundredths % 2 == 0;
}

void WriteManualPage(TextWindow& w) {
  // The manual is looked up as one text and split afterwards, so a translation may break its lines
  // elsewhere or have another number of them.
  for (std::string_view line : LinesOf(Tr(w.p, kManual))) Line(w, line);
}

// Rows follow from the cursor, so a line added or removed here moves everything below it. With
// first row 4 and one row per written line, the address stands on row 7, the heading of the
// literature on 16 and the signature on 34.
void WriteProgramPage(TextWindow& t, const DateTime& now) {
  const Program& p = t.p;
  if (LongGreeting(now)) {
    Line(t, Tr(p, kLongGreeting));
    Line(t, " ");
  } else {
    // Both branches write two lines, the greeting and a blank one, so the address below does not
    // depend on which was chosen.
    Line(t, Tr(p, kShortGreeting));
    EmptyLines(t, 1);
  }
  // The address starts a little left of the middle, one row lower.
  GotoCell(t, static_cast<uint8_t>(t.text_columns / 2 - 4), static_cast<uint8_t>(t.cursor_row + 1));
  // With 100 text columns the address starts in column 46 (100 / 2 - 4).
  Line(t, kContactAddress);
  EmptyLines(t, 2);
  Line(t, Tr(p, kSecondContact));
  EmptyLines(t, 2);
  Line(t, Tr(p, kNoPhoneCalls));
  EmptyLines(t, 2);
  Line(t, Tr(p, kLiteratureHeading));
  for (std::string_view reference : kLiterature) Line(t, reference);
  // Moves three rows down in the same column; the five empty lines then start from there.
  GotoCell(t, t.cursor_column, static_cast<uint8_t>(t.cursor_row + 3));
  EmptyLines(t, 5);
  Line(t, Tr(p, kThanks));
  EmptyLines(t, 1);
  Line(t, Tr(p, kQuotation));
  Line(t, Tr(p, kQuotationSource));
  EmptyLines(t, 1);
  // Filled in after the lookup, because Tr needs the German text with its {} still in place.
  Line(t, FillIn(Tr(p, kSignature), {RASTEX_VERSION}));
}

}  // namespace

void DrawTextPageFrame(TextWindow& w, std::string_view title_cp437) {
  Program& p = w.p;
  // The page covers the screen; the wide canvas of 1280x1024 ends a line short of its edges.
  const Layout& l = p.layout;
  const int right = l.wide ? ScaleToPixels(p, 15.0) : l.screen_max_x;
  const int bottom = l.wide ? ScaleToPixels(p, 12.0) : l.screen_max_y;
  // The box's corners are screen coordinates, so the viewport must be the full screen first; a
  // smaller one left by an earlier screen would shift and clip the box.
  FullViewport(p);
  TitledBox(p, 0, 0, right, bottom, title_cp437);
  SetTextViewport(p);
  SetupTextCells(w);
  // TitledBox ends with white as the drawing colour, so the ink has to be set after it.
  p.gd.SetColor(kBlack);
  w.cursor_column = 1;
  w.cursor_row = 1;
}

TextWindowState DrawInfoPage(Program& p, int16_t page) {
  TextWindow w(p, p.frame.complex_font_id);
  // Also keeps the index into kPageFrames within the table, whose entry 0 only fills the place
  // before page 1.
  if (page < 1 || page > 3) return w;
  const PageFrame& frame = kPageFrames[page];
  // Read first, so the greeting reflects the moment the page was asked for.
  const DateTime now = page == 2 ? p.pc.GetDateTime() : DateTime{};

  DrawTextPageFrame(w, Cp437(Tr(p, frame.title)));
  GotoCell(w, 1, frame.first_row);

  switch (page) {
    case 1:
      WriteManualPage(w);
      break;
    case 2:
      WriteProgramPage(w, now);
      break;
    // Only page 3 gets here, as the check at the top has turned away all other numbers.
    default:
      WriteModeList(w);
      break;
  }
  // One row above the window's bottom (the rows counted on the screen's height run past the
  // window at some sizes); a page that fills the rest keeps it.
  const ViewPortType window = p.gd.GetViewSettings();
  const int rows_inside = (window.y2 - window.y1) / w.cell_height;
  // A window 400 pixels high with cells of 16 holds 25 rows; if text_rows says 28, the smaller 25
  // counts and the hint goes on row 24.
  const int last_row = std::min<int>(w.text_rows, rows_inside) - 1;
  // A cursor already on that row or below it means the page needs the space, so the hint is left
  // out and does not overwrite text.
  if (w.cursor_row >= last_row) return w;
  GotoCell(w, 1, static_cast<uint8_t>(last_row));
  Line(w, Tr(p, kLeaveHint));
  return w;
}

}  // namespace rastex
