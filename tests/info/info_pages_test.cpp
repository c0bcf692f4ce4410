#include "info/info_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frame/layout.h"
#include "info/text_window.h"
#include "info_fixture.h"
#include "platform/text/cp437.h"

namespace rastex {
namespace {

using testing::Differences;
using testing::FindColor;
using testing::kResolutions;
using testing::ProgramRig;
using testing::Snapshot;

constexpr uint8_t kInk = 0;
constexpr uint8_t kTitleInk = 15;
constexpr uint8_t kStrip = 9;
constexpr uint8_t kMarker = 12;

void PaintScreen(ProgramRig& g, uint8_t color) {
  g.gd.SetViewPort(0, 0, g.gd.GetMaxX(), g.gd.GetMaxY(), true);
  g.gd.SetFillStyle(1, color);
  g.gd.Bar(0, 0, g.gd.GetMaxX(), g.gd.GetMaxY());
}

TEST(InfoPages, OtherPageNumbersDrawNothing) {
  for (int16_t page : {0, 4, -1}) {
    ProgramRig g;
    g.OpenMenu(2);
    PaintScreen(g, kMarker);
    const Surface before = Snapshot(g.gd);
    const TextWindowState t = DrawInfoPage(g.p, page);
    EXPECT_TRUE(Differences(before, Snapshot(g.gd)).empty()) << "page " << page;
    EXPECT_EQ(t.text_font, g.p.frame.complex_font_id);
  }
}

TEST(InfoPages, TheBoxCoversSixteenUnitsOrFifteenAt1280) {
  struct Case {
    int16_t mode;
    int right, bottom;  // last box pixel
  };
  for (const Case& c : {Case{2, 639, 479}, Case{4, 1023, 767}, Case{6, 1277, 1022}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    ProgramRig g;
    g.OpenMenu(c.mode);
    PaintScreen(g, kMarker);
    DrawInfoPage(g.p, 1);
    const Surface s = Snapshot(g.gd);
    const int mid_y = s.height() / 2;
    EXPECT_EQ(s.At(c.right, mid_y), 7);
    EXPECT_EQ(s.At(c.right / 2, c.bottom), 7);
    EXPECT_EQ(s.At(0, mid_y), 7);
    if (c.right + 1 < s.width()) {
      EXPECT_EQ(s.At(c.right + 1, mid_y), kMarker);
    }
    if (c.bottom + 1 < s.height()) {
      EXPECT_EQ(s.At(c.right / 2, c.bottom + 1), kMarker);
    }
    // The window is left in force.
    EXPECT_EQ(g.gd.GetViewSettings().x1, c.mode == 6 ? 50 : c.mode == 4 ? 22 : 5);
  }
}

// Page 2's first row depends on the moment it is drawn.
TEST(ProgramPage, GreetingDependsOnTheDate) {
  const std::string long_greeting = Cp437(
      " Fehlermeldungen,Verbesserungsvorschläge,Lob,Stellen- und unmoralische Angebote? Erst "
      "nachlesen:");
  const std::string short_greeting =
      Cp437(" Bedienung, alle Tasten und Schalter, Hinweise bei Fehlern:");
  struct Case {
    CivilTime when;
    bool long_one;
  };
  const Case cases[] = {
      {{1995, 3, 31, 5, 12, 0, 0, 42}, true},  {{1995, 3, 31, 5, 12, 0, 0, 43}, false},
      {{1995, 1, 2, 1, 23, 59, 59, 0}, true},  {{1995, 4, 1, 6, 12, 0, 0, 42}, false},
      {{1996, 2, 14, 3, 9, 30, 0, 42}, false}, {{1994, 12, 31, 6, 12, 0, 0, 42}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.when.year) + "-" + std::to_string(c.when.month) + "-" +
                 std::to_string(c.when.day) + " ." + std::to_string(c.when.hundredths));
    ScriptedHostConfig config;
    config.wall_clock_start = c.when;
    ProgramRig g("", config);
    g.OpenMenu(2);
    ASSERT_EQ(g.pc.GetDateTime().hundredths, c.when.hundredths);
    const TextWindowState t = DrawInfoPage(g.p, 2);
    const Surface page = Snapshot(g.gd);

    // Rows 4 and 5 drawn again from scratch with the expected text must change nothing.
    const int cw = t.cell_width;
    const int ch = t.cell_height;
    const ViewPortType v = g.gd.GetViewSettings();
    g.gd.SetFillStyle(1, 7);
    g.gd.Bar(1, 3 * ch + 1, v.x2 - v.x1, 5 * ch);
    g.gd.OutTextXY(cw, 4 * ch, c.long_one ? long_greeting : short_greeting);
    EXPECT_EQ(Differences(page, Snapshot(g.gd)), std::vector<std::string>{});
  }
}

// Redraws `lines` (row, column, text) over rows `from_row` to `to_row` of the window, cleared,
// with the window's own font and justification, and gives the pixels that changed: none when
// the page put exactly these texts at these cells.
struct CellLine {
  uint8_t row;
  uint8_t column;
  std::string text;  // CP437
};

std::vector<std::string> RedrawnDifferences(ProgramRig& g, const TextWindowState& t,
                                            const Surface& page, uint8_t from_row, uint8_t to_row,
                                            const std::vector<CellLine>& lines) {
  const int cw = t.cell_width;
  const int ch = t.cell_height;
  const ViewPortType v = g.gd.GetViewSettings();
  g.gd.SetFillStyle(1, 7);
  g.gd.Bar(1, (from_row - 1) * ch + 1, v.x2 - v.x1, std::min(to_row * ch, v.y2 - v.y1));
  for (const CellLine& l : lines) g.gd.OutTextXY(l.column * cw, l.row * ch, l.text);
  // Only the rows redrawn (and the next, where descenders reach) are compared, so that one
  // check does not see what an earlier one redrew.
  const Surface now = Snapshot(g.gd);
  std::vector<std::string> out;
  const int last_y = std::min(v.y1 + (to_row + 1) * ch, now.height() - 1);
  for (int y = v.y1 + (from_row - 1) * ch + 1; y <= last_y && out.size() < 5; ++y) {
    for (int x = 0; x < now.width() && out.size() < 5; ++x) {
      if (page.At(x, y) != now.At(x, y)) {
        out.push_back("(" + std::to_string(x) + "," + std::to_string(y) + ")");
      }
    }
  }
  return out;
}

constexpr const char* kLeaveHint = " Esc: zurück zum Menü";

// The row of the pages' last line at each classic size.
uint8_t LeaveHintRow(int16_t mode) {
  constexpr std::pair<int16_t, uint8_t> kRows[] = {{2, 36}, {3, 39}, {4, 39}, {6, 42}};
  for (const auto& [m, row] : kRows) {
    if (m == mode) return row;
  }
  return 0;
}

// The manual on rows 4 to 32: its 23 text lines (the six empty rows hold nothing).
const std::pair<uint8_t, const char*> kManualRows[] = {
    {4,
     " Zur Beurteilung eines Monitors geht man am besten wie folgt vor: Zunächst wählt man das "
     "Gitter und"},
    {5,
     " stellt das Bild auf größte Abmessungen bei gleichzeitig geringsten Verzerrungen ein. Bei "
     "den Gitterlinien"},
    {6,
     " kann man schlechte Konvergenz besonders leicht in den Ecken anhand von Farbsäumen entlang "
     "der"},
    {7,
     " Linien erkennen. Auch Geometrie- und Linearitätsabweichung lassen sich hier am besten "
     "beobachten."},
    {8,
     " Bessere Monitore verfügen meist über eine Möglichkeit zur statischen "
     "Konvergenzeinstellung,die man"},
    {9, " sich vor einer Beurteilung des Gerätes zunutze machen sollte."},
    {11,
     " Das eigentliche Testbild gibt vor allem Auskunft über die Bildschärfe eines Geräts,hier "
     "vergleicht man"},
    {12,
     " am besten die verschiedenen Musterfelder. Wer sich nicht sicher fühlt,kann insbesonders "
     "im Positiv-"},
    {13, " modus auch die Textdarstellung an verschiedenen Punkten des Schirms überprüfen."},
    {15,
     " Der Menüpunkt \"Farbfelder\" erlaubt eine schnelle Beurteilung der Farbreinheit eines "
     "Monitors. Hier"},
    {16,
     " machen sich Abweichungen in der Helligkeits- und Farbkonstanz auf einen Blick bemerkbar. "
     "Außerdem"},
    {17,
     " kann man noch einmal die Linearität anhand der schwarzen Kreise überprüfen,sie sollten "
     "allesamt"},
    {18, " halbwegs rund erscheinen."},
    {20,
     " Mit dem Pumpbild lassen sich Aussagen über die Stabilität der Hochspannung machen. Bei "
     "guter"},
    {21, " Stabilisierung \"wackelt\" das Bild um höchstens 2mm."},
    {23,
     " Das Moirébild zeigt die Wechselwirkung von Elektronenstrahl und Loch- bzw. "
     "Streifenmaske. Moiré läßt"},
    {24,
     " sich besonders bei bestimmten Bildhintergründen beobachten, es ist im allgemeinen kein "
     "Zeichen für"},
    {25,
     " eine schlechte Monitorqualität. Röhren mit Deltamaske sind meist stärker betroffen als "
     "solche mit"},
    {26, " Streifenmaske (Trinitron)."},
    {28, " Der Button \"Text\" gibt einen Textschirm (positiv oder negativ) aus."},
    {30,
     " ACHTUNG FALLE! Schlechte Grafikkarten (alte,billige Modelle) können den besten Monitor "
     "unscharf wirken"},
    {31,
     " lassen. Magnetfelder anderer Stromverbraucher (Bahnlinien,andere Monitore,Kühlschränke,"
     "Trafos"},
    {32, " in unmittelbarer Umgebung) beeinträchtigen unter Umständen den gesamten Bildeindruck."},
};

TEST(ManualPage, TheManualStandsOnRowsFourToThirtyTwo) {
  for (const auto& r : kResolutions) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    ProgramRig g;
    g.OpenMenu(r.mode);
    const TextWindowState t = DrawInfoPage(g.p, 1);
    const Surface page = Snapshot(g.gd);
    std::vector<CellLine> lines;
    for (const auto& [row, text] : kManualRows) lines.push_back({row, 1, Cp437(text)});
    lines.push_back({LeaveHintRow(r.mode), 1, Cp437(kLeaveHint)});
    EXPECT_EQ(RedrawnDifferences(g, t, page, 4, 40, lines), std::vector<std::string>{});
  }
}

// Every page tells on its last row, one above the window's edge, how to leave it.
TEST(InfoPages, TheLastRowSaysEscLeaves) {
  for (const auto& r : kResolutions) {
    for (int16_t page = 1; page <= 3; ++page) {
      SCOPED_TRACE("mode " + std::to_string(r.mode) + " page " + std::to_string(page));
      ProgramRig g;
      g.OpenMenu(r.mode);
      const TextWindowState t = DrawInfoPage(g.p, page);
      const Surface drawn = Snapshot(g.gd);
      const uint8_t row = LeaveHintRow(r.mode);
      EXPECT_EQ(RedrawnDifferences(g, t, drawn, row, row, {{row, 1, Cp437(kLeaveHint)}}),
                std::vector<std::string>{});
    }
  }
}

// The fixed lines of the program page between empty rows: the address left of the middle on
// row 7, the plea on row 13 and the literature heading on row 16.
TEST(ProgramPage, FixedLinesStandOnTheirRows) {
  for (const auto& r : kResolutions) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    ScriptedHostConfig config;
    config.wall_clock_start = CivilTime{1996, 5, 6, 1, 10, 0, 0, 0};
    ProgramRig g("", config);
    g.OpenMenu(r.mode);
    const TextWindowState t = DrawInfoPage(g.p, 2);
    const Surface page = Snapshot(g.gd);
    const auto address_column = static_cast<uint8_t>(t.text_columns / 2 - 4);
    const std::vector<std::string> address_row =
        RedrawnDifferences(g, t, page, 7, 7, {{7, address_column, " man rastex "}});
    EXPECT_EQ(address_row, std::vector<std::string>{});
    const std::vector<std::string> plea_row = RedrawnDifferences(
        g, t, page, 13, 13, {{13, 1, " BITTE keine tel. Anfragen in der lux-Lesersprechstunde!"}});
    EXPECT_EQ(plea_row, std::vector<std::string>{});
    // Nothing but the heading on row 16; the trailing spaces leave no ink.
    EXPECT_EQ(RedrawnDifferences(g, t, page, 16, 16, {{16, 1, " Literatur:  "}}),
              std::vector<std::string>{});
  }
}

// Every line of every page stays inside the text window and every title inside its strip, in
// all four resolutions. Judged from the drawn frame: a line that runs past the window is cut at
// its right edge, so ink there (or close enough that a space could straddle the edge) means
// the text does not fit; the same for the window's bottom row.
TEST(InfoPages, EveryLineFitsItsWindowAndEveryTitleItsStrip) {
  for (const auto& r : kResolutions) {
    for (int16_t page = 1; page <= 3; ++page) {
      SCOPED_TRACE("mode " + std::to_string(r.mode) + " page " + std::to_string(page));
      ProgramRig g;
      g.OpenMenu(r.mode);
      DrawInfoPage(g.p, page);
      const Surface s = Snapshot(g.gd);
      const ViewPortType v = g.gd.GetViewSettings();
      const int space = g.gd.TextWidth(" ");
      // The box's black frame line runs along the window's top row at 640x480; rows below it
      // hold only text.

      const auto right_ink = FindColor(s, v.x2 - space, v.y1 + 1, v.x2, v.y2, kInk);
      EXPECT_FALSE(right_ink) << "ink at the right edge of the window at (" << right_ink->first
                              << "," << right_ink->second << "), window right " << v.x2;
      const auto bottom_ink = FindColor(s, v.x1 + 1, v.y2, v.x2, v.y2, kInk);
      EXPECT_FALSE(bottom_ink) << "ink on the window's bottom row at x " << bottom_ink->first;
      // Something was written at all.
      EXPECT_TRUE(FindColor(s, v.x1 + 1, v.y1 + 1, v.x2, v.y2, kInk));

      // The title: all white in the area above the window's text lies on the light-blue strip.
      const int width_units = r.mode == 6 ? 15 : 16;
      const int mid = ScaleToPixels(g.p, width_units) / 2;
      const int unit = ScaleToPixels(g.p, 1.0);
      const int x1 = mid - 2 * unit, x2 = mid + 2 * unit, y1 = 6, y2 = unit;
      int sx1 = s.width(), sy1 = s.height(), sx2 = -1, sy2 = -1, white = 0;
      for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
          if (s.At(x, y) == kStrip) {
            sx1 = std::min(sx1, x), sx2 = std::max(sx2, x);
            sy1 = std::min(sy1, y), sy2 = std::max(sy2, y);
          }
        }
      }
      ASSERT_GE(sx2, 0) << "no title strip";
      std::string outside;
      for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
          if (s.At(x, y) != kTitleInk) continue;
          ++white;
          const bool inside = x >= sx1 && x <= sx2 && y >= sy1 && y <= sy2;
          if (!inside && outside.empty()) {
            outside = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
          }
        }
      }
      EXPECT_EQ(outside, "") << "title ink outside the strip (" << sx1 << "," << sy1 << ")-(" << sx2
                             << "," << sy2 << ")";
      EXPECT_GT(white, 0) << "no title drawn";
    }
  }
}

}  // namespace
}  // namespace rastex
